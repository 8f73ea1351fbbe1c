// Holds a host's release of a mouse button until the program has seen the press. A program
// polling a PC's driver in a tight loop sees every click, however short; one on virtual time
// looks only a few times a tick and may heed only one of its reads (a menu loop reads the
// presses, then the state), so a short click would otherwise slip between its looks. A short
// click is therefore shown to two status reads (or to one and then for a loop's round); a
// longer one is let go after its first.
#pragma once

#include <array>
#include <cstdint>

#include "pc/clock.h"
#include "pc/host_link.h"

namespace pc {
class Machine;
}

namespace host {

class ClickHolder {
 public:
  static constexpr int kButtons = 3;
  // Longer than a menu loop's round of idle polls (a tick each): a person's click.
  static constexpr std::uint64_t kShortClickCycles = 4 * pc::VirtualClock::kCyclesPerTick;

  // A press held shorter than `short_click` (virtual cycles) is a short click.
  explicit ClickHolder(std::uint64_t short_click = kShortClickCycles) : short_(short_click) {}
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
    bool short_click = false;      // released before `short_` had passed
  };
  bool Seen(const pc::Machine& machine, const Press& p) const;
  std::uint64_t short_;
  std::array<Press, kButtons> presses_{};
};

}  // namespace host
