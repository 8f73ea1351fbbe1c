// A PNG of what the screen shows, in any mode.
#pragma once

#include <cstdio>
#include <string>

namespace pc {
class Machine;
struct Frame;
}  // namespace pc

namespace host {

// Writes the screen as a PNG (the renderer's frame: cursor shown, blink phase on); returns an
// error text or "".
std::string WriteScreenPng(pc::Machine& machine, const std::string& path);
// Writes any rendered frame as a PNG; returns an error text or "".
std::string WritePng(const pc::Frame& frame, const std::string& path);
// The same into a file open for writing, which `name` names in a message.
std::string WritePng(const pc::Frame& frame, std::FILE* file, const std::string& name);

}  // namespace host
