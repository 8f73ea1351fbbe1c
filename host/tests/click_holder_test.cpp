// A host's short click held until the program has seen it, as the driver's status reads
// report it.
#include "host/click_holder.h"

#include <gtest/gtest.h>

#include "pc/machine.h"

namespace {

struct Mouse {
  pc::Machine machine{[] {
    pc::Settings s;
    EXPECT_EQ(s.Set("mouse", "1"), std::nullopt);
    return s;
  }()};
  host::ClickHolder holder;
  // A status read (INT 33h service 3) as a program makes it: the poll, then the look.
  int Read() {
    holder.OnPoll(machine, pc::PollKind::kMouse);
    pc::Regs r;
    r.ax = 3;
    machine.Int(0x33, r);
    return r.bx;
  }
  void Ticks(int n) {
    machine.clock().Advance(static_cast<std::uint64_t>(n) * pc::VirtualClock::kCyclesPerTick);
    holder.OnPoll(machine, pc::PollKind::kClock);
  }
};

TEST(ClickHolder, AShortClickIsSeenByTwoReadsOrByOneAndALoopsRound) {
  {
    Mouse m;
    m.holder.Set(m.machine, 0, true);
    m.holder.Set(m.machine, 0, false);
    EXPECT_EQ(m.Read(), 1);
    EXPECT_EQ(m.Read(), 1);
    EXPECT_EQ(m.Read(), 0);
  }
  {
    Mouse m;
    m.holder.Set(m.machine, 0, true);
    m.holder.Set(m.machine, 0, false);
    m.Ticks(5);
    EXPECT_EQ(m.Read(), 1) << "unseen: still down";
    m.Ticks(5);
    EXPECT_EQ(m.Read(), 0) << "seen once, a round ago";
  }
  {
    // Held longer than a short click: let go as soon as it has been read.
    Mouse m;
    m.holder.Set(m.machine, 0, true);
    EXPECT_EQ(m.Read(), 1);
    m.Ticks(5);
    m.holder.Set(m.machine, 0, false);
    EXPECT_EQ(m.Read(), 0);
  }
  {
    // Right, then left at once: the right click ends as the left press comes.
    Mouse m;
    m.holder.Set(m.machine, 1, true);
    m.holder.Set(m.machine, 1, false);
    EXPECT_EQ(m.Read(), 2);
    m.holder.Set(m.machine, 0, true);
    m.holder.Set(m.machine, 0, false);
    EXPECT_EQ(m.Read(), 1);
    EXPECT_EQ(m.Read(), 1);
    EXPECT_EQ(m.Read(), 0);
  }
}

}  // namespace
