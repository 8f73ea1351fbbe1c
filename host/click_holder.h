// Holds a host's release of a mouse button until the program has seen the press: read by one
// status read and then by a second or for a tick. A program polling a PC's driver in a tight
// loop sees every click, however short; one on virtual time looks only a few times a tick and
// may heed only one of its reads, so a short click would otherwise slip between its looks.
#pragma once

#include <array>
#include <cstdint>

#include "pc/host_link.h"

namespace pc {
class Machine;
}

namespace host {

class ClickHolder {
 public:
  static constexpr int kButtons = 3;
  // The front end's press or release (0 left, 1 right, 2 middle).
  void Set(pc::Machine& machine, int button, bool down);
  // At every poll, before the program looks.
  void OnPoll(pc::Machine& machine, pc::PollKind kind);
  bool release_waiting() const;

 private:
  struct Press {
    bool down = false;             // as the program is shown it
    bool release_waiting = false;  // the host let go already
    int reads = 0;                 // status reads that saw it down
    std::uint64_t at = 0;          // cycle of the press
  };
  bool Seen(const pc::Machine& machine, const Press& p) const;
  std::array<Press, kButtons> presses_{};
};

}  // namespace host
