#include "host/type_ahead.h"

#include "pc/bios_data.h"
#include "pc/machine.h"

namespace host {

std::uint8_t ShiftFlagsAfterKey(std::uint16_t word, bool repeat, std::uint8_t flags) {
  // Ins (alone or with Shift) switches the insert state, once for each press.
  if (word == 0x5200 && !repeat) flags ^= pc::shift::kInsert;
  return flags;
}

bool TypeAhead::Feed(pc::Machine& machine, pc::PollKind kind) {
  pc::Keyboard& ring = machine.keyboard();
  if (alt_key_fed_) {
    if (!ring.Empty()) return false;  // not read yet
    ring.SetShiftBit(pc::shift::kAlt, host_alt_);
    alt_held_ = alt_key_fed_ = false;
    return true;  // the program gets a poll to see Alt let go before the next key
  }
  if (keys_.empty() || kind == pc::PollKind::kClock || !ring.Empty()) return false;
  const Key key = keys_.front();
  if (key.alt && !alt_held_) {
    // Taken over even when the host's Alt is down already: a quick finger lets go of it
    // before the program has read the key, and the program may not have looked at it yet.
    ring.SetShiftBit(pc::shift::kAlt, true);
    alt_held_ = true;
    return true;  // a program that looks at Alt before the key sees it held
  }
  ring.Push(key.word);
  // Switched as the key enters the ring, so that the keys before it are read in the old state.
  ring.SetShiftFlags(ShiftFlagsAfterKey(key.word, key.repeat, ring.ShiftFlags()));
  keys_.pop_front();
  alt_key_fed_ = alt_held_;
  return true;
}

void TypeAhead::SetHostAlt(pc::Machine& machine, bool down) {
  host_alt_ = down;
  machine.keyboard().SetShiftBit(pc::shift::kAlt, down || alt_held_);
}

}  // namespace host
