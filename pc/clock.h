// The machine's one clock. It counts PIT input cycles (1 193 182 per second); the BIOS tick
// (65 536 cycles, about 18.2 per second), the time of day and the date all derive from it.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

class VirtualClock {
 public:
  static constexpr std::uint64_t kCyclesPerSecond = 1193182;
  static constexpr std::uint64_t kCyclesPerTick = 65536;
  static constexpr double kTicksPerSecond = double(kCyclesPerSecond) / double(kCyclesPerTick);

  // Starts the clock at a time of day (seconds since midnight) on a date.
  void Start(double seconds_since_midnight, int month, int day, int year);

  std::uint64_t cycles() const { return cycles_; }
  void Advance(std::uint64_t cycles) { cycles_ += cycles; }
  void AdvanceTo(std::uint64_t cycle) {
    if (cycle > cycles_) cycles_ = cycle;
  }

  // Ticks since the clock started, and as fractional ticks.
  std::uint64_t ticks_elapsed() const { return (start_phase_ + cycles_) / kCyclesPerTick; }
  double ticks_elapsed_exact() const { return double(start_phase_ + cycles_) / kCyclesPerTick; }
  // The BIOS tick count since midnight (wraps at midnight) and how many midnights passed.
  std::uint32_t ticks_since_midnight() const;
  std::uint32_t days_elapsed() const;
  double seconds_elapsed() const { return double(cycles_) / kCyclesPerSecond; }
  std::uint64_t CycleOfTick(std::uint64_t tick) const {
    return tick * kCyclesPerTick > start_phase_ ? tick * kCyclesPerTick - start_phase_ : 0;
  }

  // The date now, after any midnights.
  void Date(int& month, int& day, int& year) const;

 private:
  std::uint64_t cycles_ = 0;
  std::uint64_t start_phase_ = 0;  // cycles since midnight at the start, in ticks' units
  int month_ = 1, day_ = 1, year_ = 1994;
};

}  // namespace pc
