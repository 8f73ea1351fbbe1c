// The terminal front end (ncurses): the text screen in the terminal's colours, graphics as
// half blocks, keys and the xterm mouse decoded, the terminal restored however the run ends.
#pragma once

#include <functional>
#include <string>

namespace pc {
class Machine;
}

namespace host {

// Runs `run` with the terminal on standard input and output as the machine's front end.
// Returns "" or the reason the terminal could not be used.
std::string RunTerminalFrontEnd(pc::Machine& machine, const std::function<void()>& run);

}  // namespace host
