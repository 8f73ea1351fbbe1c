/*
 * Formats each event as one text line, with its tick right-aligned in ten columns to two decimals,
 * and joins the lines on request.
 */
#include "pc/event_log.h"

#include <cstdio>

namespace pc {

void EventLog::Add(double ticks, const std::string& kind, const std::string& detail) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%10.2f ", ticks);
  lines_.push_back(std::string(stamp) + kind + (detail.empty() ? "" : " " + detail));
}

std::string EventLog::Text() const {
  std::string out;
  for (const auto& line : lines_) out += line + "\n";
  return out;
}

}  // namespace pc
