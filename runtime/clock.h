// The time functions, all from the machine's one clock, read as a program polls it (so waiting
// loops cost nothing and stay deterministic).
#pragma once

#include <string>

namespace pc {
class Machine;
}

namespace runtime {

class Clock {
 public:
  explicit Clock(pc::Machine& machine) : machine_(machine) {}

  // TIMER: seconds since midnight, advancing with the tick counter.
  float Timer();
  // TIME$: "hh:mm:ss".
  std::string TimeText();
  // DATE$: "mm-dd-yyyy".
  std::string DateText();
  // Waits until TIMER has moved on by at least `seconds`, polling the clock.
  void WaitSeconds(float seconds);

 private:
  pc::Machine& machine_;
};

}  // namespace runtime
