// Holding virtual time to wall time, on a wall clock of the test's own: the device's waits
// move that clock on, so the runs are exact and take no real time.
#include "host/interactive/interactive_host.h"

#include <gtest/gtest.h>

#include <optional>

#include "pc/machine.h"

namespace {

using Clock = host::FrontEndDevice::Clock;
using std::chrono::milliseconds;

class FakeClockDevice : public host::FrontEndDevice {
 public:
  Clock::time_point Now() override { return now_; }
  bool Pump(pc::Machine& machine, Clock::duration timeout) override {
    if (timeout > Clock::duration::zero()) ++sleeps_;
    if (key_at_ && *key_at_ <= now_ + timeout) {
      now_ = std::max(now_, *key_at_);
      key_at_.reset();
      machine.keyboard().Push(0x1C0D);
      return true;
    }
    now_ += timeout;
    return false;
  }
  void Present(pc::Machine&, const host::BlinkPhase&) override { presents_.push_back(now_); }

  double Seconds() const {
    return std::chrono::duration<double>(now_ - Clock::time_point{}).count();
  }

  Clock::time_point now_{};
  std::optional<Clock::time_point> key_at_;
  int sleeps_ = 0;
  std::vector<Clock::time_point> presents_;
};

struct PacedMachine {
  pc::Machine machine{pc::Settings()};
  FakeClockDevice device;
  host::InteractiveHost host{device};
  PacedMachine() { machine.SetHost(&host); }
  ~PacedMachine() { machine.SetHost(nullptr); }
};

TEST(InteractiveHost, WaitsLastTheirWallTimeAndSleepInsteadOfSpinning) {
  PacedMachine run;
  run.machine.WaitTicks(91);  // five seconds
  EXPECT_NEAR(run.device.Seconds(), 91 / pc::VirtualClock::kTicksPerSecond, 0.06);
  // One sleep a tick and one for each change of a blink phase (the cursor blinks about 9
  // times a second, characters about 4): a busy loop would need thousands.
  EXPECT_LT(run.device.sleeps_, 91 + 44 + 22 + 25);
}

TEST(InteractiveHost, AKeyEndsTheSleepAndReachesTheScreenWithinAFrame) {
  PacedMachine run;
  run.device.key_at_ = Clock::time_point{} + milliseconds(1234);
  std::optional<Clock::time_point> read_at;
  while (!read_at) {
    run.machine.Poll(pc::PollKind::kKeyboard);
    const auto key = run.machine.keyboard().Pop();
    run.machine.AfterPoll(!key);
    if (key) {
      read_at = run.device.now_;
      run.machine.memory().Write8(0xB800, 0, 'K');
    }
  }
  EXPECT_EQ(*read_at, Clock::time_point{} + milliseconds(1234));
  run.machine.WaitTicks(2);
  bool shown = false;
  for (Clock::time_point t : run.device.presents_)
    if (t >= *read_at) {
      EXPECT_LE(t - *read_at, host::InteractiveHost::kFrame);
      shown = true;
      break;
    }
  EXPECT_TRUE(shown);
}

TEST(InteractiveHost, ABusyProgramRunsAtWallPaceAndPresentsAtMostOnceAFrame) {
  PacedMachine run;
  // Draws at every poll for one virtual second.
  std::uint8_t c = 0;
  while (run.machine.clock().seconds_elapsed() < 1.0) {
    run.machine.memory().Write8(0xB800, 0, ++c);
    run.machine.Charge(200);
    run.machine.Poll(pc::PollKind::kKeyboard);
    run.machine.AfterPoll(true);
  }
  EXPECT_NEAR(run.device.Seconds(), 1.0, 0.01);
  EXPECT_LE(run.device.presents_.size(), 61u);
  EXPECT_GE(run.device.presents_.size(), 50u);
  for (std::size_t i = 1; i < run.device.presents_.size(); ++i)
    EXPECT_GE(run.device.presents_[i] - run.device.presents_[i - 1], host::InteractiveHost::kFrame);
}

}  // namespace
