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
// The exit status of the last terminal run when a signal or Ctrl+C ended it (128 and the
// signal's number: 130 Ctrl+C, 129 SIGHUP, 131 SIGQUIT, 143 SIGTERM), 0 otherwise.
int TerminalSignalExitStatus();

}  // namespace host
