// The host link of the window and the terminal: holds virtual time to wall time, lets the
// device handle host input at the machine's polls, and presents the screen at most once a
// frame when it changed. A program waiting for a key makes the process sleep until input
// arrives or the next tick is due.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "host/click_holder.h"
#include "host/type_ahead.h"
#include "pc/host_link.h"

namespace host {

// The blink phases of the display: the cursor and blinking characters.
struct BlinkPhase {
  bool cursor_on = true;
  bool attribute_on = true;
};

// What a front end does for the interactive host.
class FrontEndDevice {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~FrontEndDevice() = default;
  // Handles the host events that have arrived, waiting up to `timeout` for the first one.
  // Returns true when something reached the machine (a key, a pointer move, a halt).
  virtual bool Pump(pc::Machine& machine, Clock::duration timeout) = 0;
  virtual void Present(pc::Machine& machine, const BlinkPhase& phase) = 0;
  // A hash of everything the device shows besides the machine's own screen state (the
  // pointer, for instance), so that a change of it is presented too.
  virtual std::uint64_t ExtraSignature(pc::Machine&) { return 0; }
  // Whether the picture depends on the blink phases (a terminal blinks by itself).
  virtual bool UsesBlinkPhase(pc::Machine& machine);
  virtual Clock::time_point Now() { return Clock::now(); }
  // Tells the user something for a few seconds (a print job that was lost, say).
  virtual void ShowNotice(const std::string&) {}
  // The host's keys wait here until the program finds the BIOS ring empty.
  TypeAhead& keys() { return keys_; }
  // The host's mouse buttons go to the machine through this.
  ClickHolder& buttons() { return buttons_; }

 private:
  TypeAhead keys_;
  ClickHolder buttons_;
};

class InteractiveHost : public pc::HostLink {
 public:
  using Clock = FrontEndDevice::Clock;
  static constexpr Clock::duration kFrame = std::chrono::microseconds(16667);
  // How often the device is asked for input while the program keeps busy.
  static constexpr Clock::duration kPumpInterval = std::chrono::milliseconds(1);
  // When the program falls this far behind wall time, the pace starts again from now rather
  // than letting the program race to catch up.
  static constexpr Clock::duration kMaxLag = std::chrono::milliseconds(200);
  // How often a busy program's screen is looked at for changes.
  static constexpr Clock::duration kCheckInterval = std::chrono::milliseconds(4);

  explicit InteractiveHost(FrontEndDevice& device) : device_(device) {}

  void OnPoll(pc::Machine& machine, pc::PollKind kind) override;
  std::uint64_t OnIdle(pc::Machine& machine, std::uint64_t until_cycle) override;

  // Presents now if the screen changed since the last present (at the run's end, say).
  void PresentIfChanged(pc::Machine& machine);
  static BlinkPhase PhaseAt(Clock::duration since_start);
  static constexpr Clock::duration kCursorBlink = std::chrono::milliseconds(114);
  // Both come from one frame counter on the VGA, so their changes fall together.
  static constexpr Clock::duration kAttributeBlink = 2 * kCursorBlink;

 private:
  Clock::time_point DueAt(std::uint64_t cycle) const;
  std::uint64_t CycleAt(Clock::time_point wall) const;
  void Anchor(std::uint64_t cycle, Clock::time_point now);
  // Presents when the screen changed and a frame has passed since the last present; returns
  // true when a change waits for the next frame.
  bool MaybePresent(pc::Machine& machine, Clock::time_point now, bool force_due = false);
  // The next moment a blink phase changes.
  Clock::time_point NextBlinkChange(Clock::time_point now) const;
  // Sleeps until `target` or until input arrives; presents at frame boundaries meanwhile.
  // Returns true when input ended the sleep.
  bool SleepUntil(pc::Machine& machine, Clock::time_point target);

  FrontEndDevice& device_;
  bool anchored_ = false;
  Clock::time_point start_;
  Clock::time_point anchor_wall_;
  std::uint64_t anchor_cycle_ = 0;
  Clock::time_point next_pump_;
  Clock::time_point last_present_;
  Clock::time_point last_check_;
  bool presented_ = false;
  std::uint64_t presented_signature_ = 0;
};

// A hash of the state every cell of the display depends on: mode, page, cursor shape, blink,
// palette, DAC and its pel mask.
std::uint64_t ScreenWideSignature(pc::Machine& machine);
// A hash of what the display shows: that state, video memory changes and the cursor.
std::uint64_t ScreenSignature(pc::Machine& machine);
// Whether the screen shows something that blinks: a text cursor or blinking characters.
bool ScreenBlinks(pc::Machine& machine);

}  // namespace host
