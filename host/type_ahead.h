// Keys waiting for the program: each enters the BIOS ring only when the program finds the ring
// empty, so that nothing typed, pasted or scripted is lost to the ring's fifteen places or
// reordered. An Alt combination holds Alt from a poll before its key until the program has
// read the key, as a person's finger on Alt does.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/host_link.h"

namespace pc {
class Machine;
}

namespace host {

// The BIOS shift flags after a key word entered the ring (Ins switches the insert state).
std::uint8_t ShiftFlagsAfterKey(std::uint16_t word, bool repeat, std::uint8_t flags);

class TypeAhead {
 public:
  // `repeat`: the key is held down and repeats (a held Ins switches the insert state once).
  void Push(std::uint16_t key, bool alt = false, bool repeat = false) {
    keys_.push_back({key, alt, repeat});
  }
  // At a poll: moves the next key into an empty ring at an input poll, or sets or lets go of
  // Alt for an Alt combination. Returns true when it changed something the program sees.
  bool Feed(pc::Machine& machine, pc::PollKind kind);
  // The front end's own Alt (a finger on the key, a script's hold): Alt is down while either
  // holds it, and goes back to this when a key typed with Alt has been read.
  void SetHostAlt(pc::Machine& machine, bool down);
  // Nothing waits and Alt is not held for a key.
  bool idle() const { return keys_.empty() && !alt_held_; }
  bool holding_alt() const { return alt_held_; }

 private:
  struct Key {
    std::uint16_t word;
    bool alt;
    bool repeat;
  };
  std::deque<Key> keys_;
  bool alt_held_ = false;     // Alt set here for the key at the front or the key just fed
  bool alt_key_fed_ = false;  // that key is in the ring
  bool host_alt_ = false;
};

}  // namespace host
