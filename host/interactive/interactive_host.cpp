#include "host/interactive/interactive_host.h"

#include <algorithm>

#include "pc/bios_data.h"
#include "pc/machine.h"

namespace host {

namespace {
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}
}  // namespace

std::uint64_t ScreenWideSignature(pc::Machine& machine) {
  const pc::Video& video = machine.video();
  std::uint64_t h = video.mode().mode;
  h = Mix(h, static_cast<std::uint64_t>(video.active_page()));
  h = Mix(h, video.cursor_shape());
  h = Mix(h, video.blink_enabled());
  h = Mix(h, video.cga_palette_register());
  h = Mix(h, machine.graphics().pel_mask());
  for (std::uint8_t p : video.palette()) h = Mix(h, p);
  std::uint64_t dac = 0;
  for (const auto& c : video.dac()) dac = dac * 1099511628211ull + (c[0] << 16 | c[1] << 8 | c[2]);
  return Mix(h, dac);
}

std::uint64_t ScreenSignature(pc::Machine& machine) {
  const pc::Video& video = machine.video();
  std::uint64_t h = Mix(machine.memory().video_changes(), ScreenWideSignature(machine));
  int row = 0, col = 0;
  video.CursorPosition(video.active_page(), row, col);
  h = Mix(h, static_cast<std::uint64_t>(row * 256 + col));
  h = Mix(h, video.cursor_hidden());
  return Mix(h, video.border_colour());
}

bool ScreenBlinks(pc::Machine& machine) {
  const pc::Video& video = machine.video();
  const pc::ModeInfo& mode = video.mode();
  if (!mode.text) return false;
  const int page = video.active_page();
  int row = 0, col = 0;
  video.CursorPosition(page, row, col);
  const std::uint16_t shape = video.cursor_shape();
  if (!video.cursor_hidden() && !(shape & 0x2000) && (shape >> 8 & 0x1F) <= (shape & 0x1F) &&
      row < mode.rows && col < mode.columns)
    return true;
  if (!video.blink_enabled()) return false;
  const std::uint32_t base = pc::Memory::Linear(video.PageSegment(page), 0);
  for (int i = 0; i < mode.rows * mode.columns; ++i)
    if (machine.memory().Raw(base + static_cast<std::uint32_t>(i * 2 + 1)) & 0x80) return true;
  return false;
}

bool FrontEndDevice::UsesBlinkPhase(pc::Machine& machine) {
  return ScreenBlinks(machine);
}

BlinkPhase InteractiveHost::PhaseAt(Clock::duration since_start) {
  // The VGA blinks the cursor every 8 frames and blinking characters every 16 (at 70 Hz).
  return BlinkPhase{(since_start / kCursorBlink) % 2 == 0,
                    (since_start / kAttributeBlink) % 2 == 0};
}

InteractiveHost::Clock::time_point InteractiveHost::NextBlinkChange(Clock::time_point now) const {
  const Clock::duration t = now - start_;
  const Clock::duration cursor = (t / kCursorBlink + 1) * kCursorBlink;
  const Clock::duration attribute = (t / kAttributeBlink + 1) * kAttributeBlink;
  return start_ + std::min(cursor, attribute);
}

InteractiveHost::Clock::time_point InteractiveHost::DueAt(std::uint64_t cycle) const {
  const auto delta = static_cast<std::int64_t>(cycle - anchor_cycle_);
  return anchor_wall_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            double(delta) / pc::VirtualClock::kCyclesPerSecond));
}

std::uint64_t InteractiveHost::CycleAt(Clock::time_point wall) const {
  if (wall <= anchor_wall_) return anchor_cycle_;
  return anchor_cycle_ +
         static_cast<std::uint64_t>(std::chrono::duration<double>(wall - anchor_wall_).count() *
                                    pc::VirtualClock::kCyclesPerSecond);
}

void InteractiveHost::Anchor(std::uint64_t cycle, Clock::time_point now) {
  anchor_cycle_ = cycle;
  anchor_wall_ = now;
}

bool InteractiveHost::MaybePresent(pc::Machine& machine, Clock::time_point now, bool force_due) {
  const BlinkPhase phase = PhaseAt(now - start_);
  std::uint64_t sig = ScreenSignature(machine);
  sig = Mix(sig, device_.ExtraSignature(machine));
  if (device_.UsesBlinkPhase(machine)) sig = Mix(sig, phase.cursor_on * 2 + phase.attribute_on);
  if (presented_ && sig == presented_signature_) return false;
  if (!force_due && presented_ && now - last_present_ < kFrame) return true;
  device_.Present(machine, phase);
  presented_ = true;
  presented_signature_ = sig;
  last_present_ = now;
  return false;
}

void InteractiveHost::PresentIfChanged(pc::Machine& machine) {
  MaybePresent(machine, device_.Now(), true);
}

bool InteractiveHost::SleepUntil(pc::Machine& machine, Clock::time_point target) {
  for (;;) {
    const Clock::time_point now = device_.Now();
    const bool pending = MaybePresent(machine, now);
    if (now >= target || machine.halt_requested()) return false;
    // Wake early only for a change that waits for its frame, or for the blink.
    Clock::time_point wake = target;
    if (pending) wake = std::min(wake, last_present_ + kFrame);
    if (device_.UsesBlinkPhase(machine)) wake = std::min(wake, NextBlinkChange(now));
    if (device_.Pump(machine, std::max(wake - now, Clock::duration::zero()))) {
      next_pump_ = device_.Now() + kPumpInterval;
      return true;
    }
  }
}

void InteractiveHost::OnPoll(pc::Machine& machine, pc::PollKind kind) {
  Clock::time_point now = device_.Now();
  const std::uint64_t cycle = machine.clock().cycles();
  if (!anchored_) {
    anchored_ = true;
    start_ = now;
    Anchor(cycle, now);
  }
  if (now >= next_pump_) {
    device_.Pump(machine, Clock::duration::zero());
    now = device_.Now();
    next_pump_ = now + kPumpInterval;
  }
  device_.buttons().OnPoll(machine, kind);
  for (const std::string& notice : machine.printers().TakeNotices()) device_.ShowNotice(notice);
  TypeAhead& keys = device_.keys();
  keys.Feed(machine, kind);
  // A front end that sets the shift flags from the host's keys must not let go of Alt while
  // a key typed with it waits to be read.
  if (keys.holding_alt()) machine.keyboard().SetShiftBit(pc::shift::kAlt, true);
  if (now - last_check_ >= kCheckInterval) {
    last_check_ = now;
    MaybePresent(machine, now);
  }
  const Clock::time_point due = DueAt(cycle);
  if (now - due > kMaxLag) {
    Anchor(cycle, now);  // too slow to keep up: go on from here at wall pace
  } else if (due > now + std::chrono::milliseconds(1)) {
    // Ahead of wall time: wait, whatever keys are waiting (they must not hurry the program).
    SleepUntil(machine, due);
  }
}

std::uint64_t InteractiveHost::OnIdle(pc::Machine& machine, std::uint64_t until_cycle) {
  if (!anchored_) return until_cycle;
  if (!SleepUntil(machine, DueAt(until_cycle))) return until_cycle;
  // Input came before the tick: time goes on from the moment it came, not from the tick, or
  // what the program does about the input would run ahead of wall time.
  return std::clamp(CycleAt(device_.Now()), machine.clock().cycles(), until_cycle);
}

}  // namespace host
