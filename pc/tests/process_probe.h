// Processes found by their command line, for the tests of print commands.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace pc::testing {

// Whether a process runs whose command line (its arguments joined by blanks) begins with
// `command`; a shell that runs it only names it among its own arguments.
inline bool ProcessRunning(const std::string& command) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.rfind(command, 0) == 0) return true;
  }
  return false;
}

// Whether no such process runs within a few seconds: one killed a moment ago may still be on
// its way out.
inline bool ProcessEnds(const std::string& command) {
  for (int i = 0; i < 500; ++i) {
    if (!ProcessRunning(command)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace pc::testing
