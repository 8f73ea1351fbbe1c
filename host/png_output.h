// A PNG of what the screen shows, in any mode.
#pragma once

#include <string>

namespace pc {
class Machine;
}

namespace host {

// Writes the screen as a PNG; returns an error text or "".
std::string WriteScreenPng(pc::Machine& machine, const std::string& path);

}  // namespace host
