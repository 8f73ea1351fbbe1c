#include "pc/clock.h"

#include "pc/bios_data.h"

namespace pc {

void VirtualClock::Start(double seconds_since_midnight, int month, int day, int year) {
  cycles_ = 0;
  // Start on the first tick boundary at or after the time, so that the time of day read back
  // from the tick count is the time that was set, not a hundredth of a second before it.
  const auto cycles = static_cast<std::uint64_t>(seconds_since_midnight * kCyclesPerSecond);
  start_phase_ = (cycles + kCyclesPerTick - 1) / kCyclesPerTick * kCyclesPerTick;
  month_ = month;
  day_ = day;
  year_ = year;
}

std::uint32_t VirtualClock::ticks_since_midnight() const {
  return static_cast<std::uint32_t>(ticks_elapsed() % bda::kTicksPerDay);
}

std::uint32_t VirtualClock::days_elapsed() const {
  return static_cast<std::uint32_t>(ticks_elapsed() / bda::kTicksPerDay);
}

namespace {
bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int DaysIn(int m, int y) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && IsLeap(y)) ? 29 : kDays[(m - 1) % 12];
}
}  // namespace

void VirtualClock::Date(int& month, int& day, int& year) const {
  month = month_;
  day = day_;
  year = year_;
  for (std::uint32_t d = days_elapsed(); d > 0; --d) {
    if (++day > DaysIn(month, year)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
}

}  // namespace pc
