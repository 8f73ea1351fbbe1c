// The machine's event log: tones, printer bytes, mode sets, batch lines, program starts and
// ends, run-time errors. One event a line, stamped with the tick it happened at.
#pragma once

#include <string>
#include <vector>

namespace pc {

class EventLog {
 public:
  void Add(double ticks, const std::string& kind, const std::string& detail);
  const std::vector<std::string>& lines() const { return lines_; }
  std::string Text() const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace pc
