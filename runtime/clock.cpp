/*
 * Polls the machine's ticks on every call, then gives seconds, time text or date text, or repeats
 * the poll to wait.
 */
#include "runtime/clock.h"

#include <cstdio>

#include "pc/machine.h"

namespace runtime {

float Clock::Timer() {
  const std::uint32_t ticks = machine_.ReadTicks();
  return static_cast<float>(ticks / pc::VirtualClock::kTicksPerSecond);
}

std::string Clock::TimeText() {
  const std::uint32_t ticks = machine_.ReadTicks();
  // Drops the fraction and wraps at a day, so hours stay below 24: 3725 seconds gives 01:02:05.
  const long seconds = static_cast<long>(ticks / pc::VirtualClock::kTicksPerSecond) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

std::string Clock::DateText() {
  machine_.ReadTicks();
  int month = 1, day = 1, year = 1980;
  machine_.clock().Date(month, day, year);
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month % 100, day % 100, year % 10000);
  return text;
}

// The loop body can stay empty because each Timer() call polls the clock again.
void Clock::WaitSeconds(float seconds) {
  const float start = Timer();
  while (Timer() < start + seconds) {
  }
}

}  // namespace runtime
