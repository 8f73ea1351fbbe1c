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

std::uint64_t ScreenSignature(pc::Machine& machine) {
  const pc::Video& video = machine.video();
  std::uint64_t h = machine.memory().video_changes();
  h = Mix(h, video.mode().mode);
  h = Mix(h, static_cast<std::uint64_t>(video.active_page()));
  int row = 0, col = 0;
  video.CursorPosition(video.active_page(), row, col);
  h = Mix(h, static_cast<std::uint64_t>(row * 256 + col));
  h = Mix(h, video.cursor_shape());
  h = Mix(h, video.cursor_hidden());
  h = Mix(h, video.border_colour());
  h = Mix(h, video.blink_enabled());
  h = Mix(h, video.cga_palette_register());
  for (std::uint8_t p : video.palette()) h = Mix(h, p);
  std::uint64_t dac = 0;
  for (const auto& c : video.dac()) dac = dac * 1099511628211ull + (c[0] << 16 | c[1] << 8 | c[2]);
  return Mix(h, dac);
}

BlinkPhase InteractiveHost::PhaseAt(Clock::duration since_start) {
  // The VGA blinks the cursor every 8 frames and blinking characters every 16 (at 70 Hz).
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
  return BlinkPhase{(ms / 114) % 2 == 0, (ms / 229) % 2 == 0};
}

InteractiveHost::Clock::time_point InteractiveHost::DueAt(std::uint64_t cycle) const {
  const auto delta = static_cast<std::int64_t>(cycle - anchor_cycle_);
  return anchor_wall_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            double(delta) / pc::VirtualClock::kCyclesPerSecond));
}

void InteractiveHost::Anchor(std::uint64_t cycle, Clock::time_point now) {
  anchor_cycle_ = cycle;
  anchor_wall_ = now;
}

void InteractiveHost::MaybePresent(pc::Machine& machine, Clock::time_point now, bool force_due) {
  if (!force_due && presented_ && now - last_present_ < kFrame) return;
  const BlinkPhase phase = PhaseAt(now - start_);
  std::uint64_t sig = ScreenSignature(machine);
  sig = Mix(sig, device_.ExtraSignature(machine));
  sig = Mix(sig, phase.cursor_on * 2 + phase.attribute_on);
  if (presented_ && sig == presented_signature_) return;
  device_.Present(machine, phase);
  presented_ = true;
  presented_signature_ = sig;
  last_present_ = now;
}

void InteractiveHost::PresentIfChanged(pc::Machine& machine) {
  MaybePresent(machine, device_.Now(), true);
}

void InteractiveHost::SleepUntil(pc::Machine& machine, Clock::time_point target) {
  for (;;) {
    const Clock::time_point now = device_.Now();
    MaybePresent(machine, now);
    if (now >= target || machine.halt_requested()) return;
    // Wake at the next frame too, for the blink and for a screen that changed meanwhile.
    const Clock::time_point wake = std::min(target, std::max(last_present_ + kFrame, now));
    if (device_.Pump(machine, std::max(wake - now, Clock::duration::zero()))) {
      next_pump_ = device_.Now() + kPumpInterval;
      return;
    }
  }
}

void InteractiveHost::OnPoll(pc::Machine& machine, pc::PollKind) {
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
  MaybePresent(machine, now);
  const Clock::time_point due = DueAt(cycle);
  if (now - due > kMaxLag) {
    Anchor(cycle, now);  // too slow to keep up: go on from here at wall pace
  } else if (due > now + std::chrono::milliseconds(1) && machine.keyboard().Empty()) {
    // Ahead of wall time: wait, unless a key is waiting to be read (so it shows at once).
    SleepUntil(machine, due);
  }
}

void InteractiveHost::OnIdle(pc::Machine& machine, std::uint64_t until_cycle) {
  if (!anchored_) return;
  if (!machine.keyboard().Empty()) return;
  SleepUntil(machine, DueAt(until_cycle));
}

}  // namespace host
