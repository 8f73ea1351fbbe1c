// An Alt combination holds Alt from a poll before its key until the program has read the key,
// whatever the host's own Alt does meanwhile; then Alt is as the host has it.
#include <gtest/gtest.h>

#include <string>

#include "host/type_ahead.h"
#include "pc/bios_data.h"
#include "pc/machine.h"

namespace {

// Steps: 'D' / 'U' the host's Alt down / up, 'P' a keyboard poll, 'R' the program reads a key
// if there is one. Returns what the program sees after each step: '-' Alt up, 'A' Alt down,
// 'K' Alt down and the key in the ring, 'k' the key without Alt.
std::string Seen(const std::string& steps) {
  pc::Machine machine{pc::Settings()};
  pc::Keyboard& ring = machine.keyboard();
  host::TypeAhead keys;
  std::string seen;
  for (char step : steps) {
    if (step == 'D' || step == 'U') keys.SetHostAlt(machine, step == 'D');
    if (step == 'D') keys.Push(0x1400, true);  // Alt+T comes with the finger on Alt
    if (step == 'P') keys.Feed(machine, pc::PollKind::kKeyboard);
    if (step == 'R') ring.Pop();
    const bool alt = ring.ShiftFlags() & pc::shift::kAlt;
    seen += ring.Empty() ? (alt ? 'A' : '-') : (alt ? 'K' : 'k');
  }
  return seen;
}

TEST(TypeAhead, AnAltKeyHoldsAltUntilItIsReadWhateverTheHostsAltDoes) {
  struct Case {
    std::string steps, seen;
  };
  const Case cases[] = {
      // A quick finger: Alt let go before the key entered the ring, or before it was read.
      {"DUPPRP", "A-AKA-"},
      {"DPUPRP", "AAAKA-"},
      {"DPPURP", "AAKKA-"},
      // A slow one: Alt still down when the key has been read, and up when the host says.
      {"DPPRPU", "AAKAA-"},
  };
  for (const Case& c : cases) EXPECT_EQ(Seen(c.steps), c.seen) << c.steps;
}

}  // namespace
