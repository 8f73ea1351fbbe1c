/*
 * Passes a press to the machine's pointer at once but delays its release until the counted mouse
 * polls show the program has had its look. Set records the press and either sends the release or
 * marks it waiting. OnPoll must run before the program reads, because it sends the waiting
 * releases and counts the coming look.
 */
#include "host/click_holder.h"

#include "pc/machine.h"

namespace host {

namespace {
void Send(pc::Machine& machine, int button, bool down) {
  if (pc::PointerInput* pointer = machine.pointer_input()) pointer->SetButton(button, down);
}
}  // namespace

bool ClickHolder::Seen(const pc::Machine& machine, const Press& p) const {
  if (p.reads >= 2) return true;
  return p.reads >= 1 && (!p.short_click || machine.clock().cycles() - p.at >= short_);
}

void ClickHolder::Set(pc::Machine& machine, int button, bool down) {
  if (button < 0 || button >= kButtons) return;
  Press& p = presses_[button];
  if (down) {
    // A click still held ends here, of this button or another (the right click of a
    // right-then-left gesture is over when the left press comes).
    for (int b = 0; b < kButtons; ++b)
      if (presses_[b].release_waiting) {
        Send(machine, b, false);
        presses_[b] = Press{};
      }
    p = Press{true, false, 0, machine.clock().cycles(), false};
    Send(machine, button, true);
    return;
  }
  p.short_click = machine.clock().cycles() - p.at < short_;
  // A release with no press on record has nothing to wait for and goes straight through.
  if (!p.down) {
    Send(machine, button, false);
  } else if (Seen(machine, p)) {
    Send(machine, button, false);
    p = Press{};
  } else {
    p.release_waiting = true;
  }
}

void ClickHolder::OnPoll(pc::Machine& machine, pc::PollKind kind) {
  for (int b = 0; b < kButtons; ++b) {
    Press& p = presses_[b];
    // Tested before this poll is counted, since the program looks only after OnPoll returns: a
    // short click counted at two mouse polls is let go at the next poll of whatever kind.
    if (p.release_waiting && Seen(machine, p)) {
      Send(machine, b, false);
      p = Press{};
    }
    if (p.down && kind == pc::PollKind::kMouse) ++p.reads;
  }
}

bool ClickHolder::release_waiting() const {
  for (const Press& p : presses_)
    if (p.release_waiting) return true;
  return false;
}

}  // namespace host
