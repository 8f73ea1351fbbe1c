#include "host/headless/headless_host.h"

#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace host {

// A script's click releases at once; a press held for a tick or more is a deliberate hold.
HeadlessHost::HeadlessHost(std::vector<ScriptStep> steps)
    : steps_(std::move(steps)), buttons_(pc::VirtualClock::kCyclesPerTick) {
  AddStandardCommands(*this);
}

bool HeadlessHost::FeedKey(pc::Machine& machine, pc::PollKind kind) {
  if (!keys_.Feed(machine, kind)) return false;
  key_deadline_ =
      machine.clock().cycles() + kPointerPatienceTicks * pc::VirtualClock::kCyclesPerTick;
  return true;
}

void HeadlessHost::Advance(pc::Machine& machine, pc::PollKind kind) {
  const bool input_poll = kind != pc::PollKind::kClock;
  // A key goes ahead of every later step, and the program gets a poll to see each change.
  if (FeedKey(machine, kind) || !keys_.idle()) return;
  while (next_ < steps_.size()) {
    if (machine.clock().cycles() < wait_until_) return;
    const ScriptStep& step = steps_[next_];
    // After a pointer change the script waits until the program has looked at the mouse (or a
    // while has passed), so that a click's press is seen before its release, and the release
    // before the next key. A release need not be seen before a move or the other button's
    // press, only made (the left click of a right-then-left gesture follows at once).
    auto other_press = [&](std::size_t i) {
      return i < steps_.size() && steps_[i].kind == ScriptStep::Kind::kButton && steps_[i].down &&
             steps_[i].button != released_button_;
    };
    const bool goes_on =
        released_button_ >= 0 && !buttons_.release_waiting() &&
        (other_press(next_) || (step.kind == ScriptStep::Kind::kMouseTo && other_press(next_ + 1)));
    if (pointer_unseen_ && machine.clock().cycles() < pointer_deadline_ && !goes_on) return;
    switch (step.kind) {
      case ScriptStep::Kind::kKey:
        keys_.Push(step.key, step.alt);
        ++next_;
        FeedKey(machine, kind);
        return;
      case ScriptStep::Kind::kWait:
        wait_until_ = machine.clock().CycleOfTick(machine.clock().ticks_elapsed() + step.ticks);
        ++next_;
        continue;
      case ScriptStep::Kind::kAltDown:
      case ScriptStep::Kind::kAltUp:
        keys_.SetHostAlt(machine, step.kind == ScriptStep::Kind::kAltDown);
        ++next_;
        return;  // the program gets a poll to see the change
      case ScriptStep::Kind::kMouseTo:
      case ScriptStep::Kind::kButton:
        if (!input_poll || !machine.keyboard().Empty()) return;
        // After a key the program reads it and looks at the keyboard again before the mouse
        // changes, as a hand goes from the keys to the mouse (unless it never looks there).
        if (kind != pc::PollKind::kKeyboard && machine.clock().cycles() < key_deadline_) return;
        if (pc::PointerInput* pointer = machine.pointer_input()) {
          pointer_unseen_ = true;
          pointer_deadline_ =
              machine.clock().cycles() + kPointerPatienceTicks * pc::VirtualClock::kCyclesPerTick;
          if (step.kind == ScriptStep::Kind::kMouseTo) {
            if (!goes_on) released_button_ = -1;
            pointer->MoveToCell(step.row, step.col);
          } else {
            buttons_.Set(machine, step.button, step.down);
            released_button_ = step.down ? -1 : step.button;
          }
        }
        ++next_;
        return;
      case ScriptStep::Kind::kCommand: {
        auto it = commands_.find(step.name);
        std::string err = it == commands_.end() ? "unknown script command {" + step.name + "}"
                                                : it->second(machine, step.words);
        if (!err.empty() && error_.empty()) error_ = err;
        ++next_;
        continue;
      }
    }
  }
}

void HeadlessHost::OnPoll(pc::Machine& machine, pc::PollKind kind) {
  // The program looked at the mouse after the previous poll if that one was a mouse poll.
  if (last_poll_was_mouse_ && !release_waited_) pointer_unseen_ = false;
  buttons_.OnPoll(machine, kind);
  release_waited_ = buttons_.release_waiting();
  last_poll_was_mouse_ = kind == pc::PollKind::kMouse;
  if (poll_observer_) poll_observer_(machine, kind);
  Advance(machine, kind);
  if (!script_done() || machine.clock().cycles() < wait_until_) {
    quiet_since_.reset();
    return;
  }
  if (kind == pc::PollKind::kPrompt && machine.keyboard().Empty()) {
    machine.RequestHalt("prompt");
    return;
  }
  if (kind == pc::PollKind::kKeyboard || kind == pc::PollKind::kMouse) {
    if (!machine.keyboard().Empty()) {
      quiet_since_.reset();
      return;
    }
    const std::uint64_t now = machine.clock().cycles();
    if (!quiet_since_) quiet_since_ = now;
    if (double(now - *quiet_since_) / pc::VirtualClock::kCyclesPerSecond >= kQuietSeconds) {
      machine.RequestHalt("input used up");
    }
  }
}

std::uint64_t HeadlessHost::OnIdle(pc::Machine&, std::uint64_t until_cycle) {
  return until_cycle;
}

void AddStandardCommands(HeadlessHost& host) {
  host.AddCommand("printer", [](pc::Machine& m, const std::vector<std::string>& w) -> std::string {
    pc::PrinterState state;
    if (w.size() != 2 || w[0].size() != 1 || w[0][0] < '1' || w[0][0] > '3' ||
        !pc::ParsePrinterState(w[1], state))
      return "{printer N STATE} needs 1..3 and ready, paper-out, offline or timeout";
    m.printers().SetState(w[0][0] - '1', state);
    return "";
  });
  // {door A open} / {door A close}: an open door makes the drive not ready.
  host.AddCommand("door", [](pc::Machine& m, const std::vector<std::string>& w) -> std::string {
    pc::Dos* dos = m.Attachment<pc::Dos>();
    if (w.size() != 2 || w[0].size() != 1 || (w[1] != "open" && w[1] != "close"))
      return "{door L open} or {door L close} needs a drive letter";
    if (!dos || !dos->SetDoorOpen(w[0][0], w[1] == "open")) return "{door}: no drive " + w[0];
    return "";
  });
  // {disk A DIR}: another disk (host folder) in the drive; {disk A} takes the disk out;
  // {disk A DIR LABEL...}: the new disk carries that volume label (words joined by blanks).
  host.AddCommand("disk", [](pc::Machine& m, const std::vector<std::string>& w) -> std::string {
    pc::Dos* dos = m.Attachment<pc::Dos>();
    if (w.empty() || w[0].size() != 1) return "{disk L DIR [LABEL]} needs a drive letter";
    std::optional<std::string> label;
    for (std::size_t i = 2; i < w.size(); ++i) label = (label ? *label + " " : "") + w[i];
    if (!dos || !dos->InsertDisk(w[0][0], w.size() >= 2 ? w[1] : "", label))
      return "{disk}: no drive " + w[0] + " or no folder " + (w.size() == 2 ? w[1] : "");
    return "";
  });
}

}  // namespace host
