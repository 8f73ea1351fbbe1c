/*
 * Runs the system helpers on simulated PCs and checks both what they return and what they leave in
 * the machine: BIOS data words, elapsed ticks, recorded tones and printed bytes. Each test builds
 * its own machine, with settings where the hardware matters, so nothing carries over between
 * tests. Within a test the state does carry over, and several checks build on the calls before
 * them. Time is read from the machine's own tick count, so the limits do not depend on the speed
 * of the host. Helpers that answer yes or no return -1 for yes and 0 for no.
 */
#include "lib/system/system_helpers.h"

#include <gtest/gtest.h>

#include <climits>

#include "lib/system/display_detection.h"
#include "lib/system/tests/test_machine.h"
#include "pc/bios_data.h"

namespace sys {
namespace {

using testing::LibraryOnMachine;
namespace bda = pc::bda;

// Head and tail are offsets within segment 0x40, not slot numbers. The ring starts at 0x1E, and
// equal values mean that it is empty.
std::uint16_t Head(pc::Machine& m) {
  return m.memory().Read16(0x40, bda::kKeyHead);
}
std::uint16_t Tail(pc::Machine& m) {
  return m.memory().Read16(0x40, bda::kKeyTail);
}
// The index counts slots from the start of the ring, not from the head, so keys already taken can
// still be read here.
std::uint16_t KeyWord(pc::Machine& m, int index) {
  return m.memory().Read16(0x40, static_cast<std::uint16_t>(bda::kKeyBufferStart + 2 * index));
}

TEST(KeyBuffer, StuffAndCount) {
  LibraryOnMachine pc;
  pc::Machine& m = *pc.machine;
  // This key is waiting before the text is stuffed. It must be gone afterwards: the count is 3,
  // and the first slot holds the A.
  m.keyboard().Push(0x1C0D);
  StuffKeyBuffer(*pc.lib, "AB\r");
  EXPECT_EQ(Head(m), 0x1E);
  // Three keys of two bytes each: 0x1E + 6 = 0x24.
  EXPECT_EQ(Tail(m), 0x24);
  EXPECT_EQ(KeyWord(m, 0), 0x0041);
  EXPECT_EQ(KeyWord(m, 1), 0x0042);
  EXPECT_EQ(KeyWord(m, 2), 0x000D);
  EXPECT_EQ(KeyBufferCount(*pc.lib), 3);

  // A zero byte joins with the byte after it into one key that has a scan code and no character.
  // The three bytes therefore make two keys, 0x0078 and 0x3B00, and the tail stops at 0x22.
  StuffKeyBuffer(*pc.lib, std::string("x\0\x3B", 3));
  EXPECT_EQ(Tail(m), 0x22);
  EXPECT_EQ(KeyWord(m, 1), 0x3B00);
  pc::Regs r;
  // Function 0 of interrupt 0x16 removes a key and returns it in AX. The two calls empty the ring
  // and move the head to 0x22, the value checked after the empty string.
  r.ax = 0x0000;
  m.Int(0x16, r);
  EXPECT_EQ(r.ax, 0x0078);
  m.Int(0x16, r);
  EXPECT_EQ(r.ax, 0x3B00);

  StuffKeyBuffer(*pc.lib, "");  // changes nothing
  EXPECT_EQ(Head(m), 0x22);

  // The ring holds 15 keys; a lone 0 at the end has no scan code to make a key of.
  StuffKeyBuffer(*pc.lib, std::string(20, 'k'));
  EXPECT_EQ(KeyBufferCount(*pc.lib), 15);
  StuffKeyBuffer(*pc.lib, std::string("ab\0", 3));
  EXPECT_EQ(KeyBufferCount(*pc.lib), 2);

  // A ring that wraps: the slots end at 0x3E, so the two waiting keys are at 0x3C and 0x1E.
  // Subtracting head from tail alone would give a negative count.
  m.memory().Write16(0x40, bda::kKeyHead, 0x3C);
  m.memory().Write16(0x40, bda::kKeyTail, 0x20);
  EXPECT_EQ(KeyBufferCount(*pc.lib), 2);
  ClearKeyBuffer(*pc.lib);
  EXPECT_EQ(Head(m), 0x1E);
  EXPECT_EQ(Tail(m), 0x1E);
  EXPECT_EQ(KeyBufferCount(*pc.lib), 0);
  // Stuffing and clearing must leave interrupts enabled for the program that goes on.
  EXPECT_TRUE(m.interrupts_enabled());
}

// Holds Alt down for the first `held_polls` keyboard polls.
class AltForPolls : public pc::HostLink {
 public:
  explicit AltForPolls(int held_polls) : held_polls_(held_polls) {}
  void OnPoll(pc::Machine& machine, pc::PollKind kind) override {
    if (kind != pc::PollKind::kKeyboard) return;
    // The count goes up after the comparison and only for keyboard polls. With held_polls 2, polls
    // 0 and 1 see Alt down, and from poll 2 on it is up.
    machine.keyboard().SetShiftBit(pc::shift::kAlt, polls_++ < held_polls_);
  }
  std::uint64_t OnIdle(pc::Machine&, std::uint64_t until) override { return until; }

 private:
  int held_polls_;
  int polls_ = 0;
};

TEST(ShiftFlags, EachLookIsAPollTheFrontEndCanChangeBetween) {
  LibraryOnMachine pc;
  pc.machine->keyboard().SetShiftBit(pc::shift::kNumLock, true);
  AltForPolls host(2);
  pc.machine->SetHost(&host);
  EXPECT_EQ(AltKeyDown(*pc.lib), -1);
  EXPECT_EQ(AltKeyDown(*pc.lib), -1);
  EXPECT_EQ(AltKeyDown(*pc.lib), 0);
  EXPECT_EQ(NumLockOn(*pc.lib), -1);
  EXPECT_EQ(CapsLockOn(*pc.lib), 0);
  pc.machine->keyboard().SetShiftBit(pc::shift::kCapsLock, true);
  pc.machine->keyboard().SetShiftBit(pc::shift::kScrollLock, true);
  EXPECT_EQ(CapsLockOn(*pc.lib), -1);
  EXPECT_EQ(ScrollLockOn(*pc.lib), -1);
  // The host is declared after the machine and so is destroyed first. Detaching it keeps the
  // machine from holding a pointer to a dead object.
  pc.machine->SetHost(nullptr);
}

TEST(Timer, WaitsAndTicks) {
  LibraryOnMachine pc;
  pc::Machine& m = *pc.machine;
  const double start = m.TicksNow();
  WaitTicks(*pc.lib, 0);
  WaitTicks(*pc.lib, -5);
  EXPECT_LT(m.TicksNow() - start, 0.01);

  const double before = m.TicksNow();
  WaitTicks(*pc.lib, 3);
  // The wait begins somewhere inside a tick, so the first of the three may be almost over. That
  // makes anything from just over 2 to 3 ticks correct.
  EXPECT_GE(m.TicksNow() - before, 2.0);
  EXPECT_LE(m.TicksNow() - before, 3.01);

  const std::int32_t t = GetTicks(*pc.lib);
  EXPECT_EQ(static_cast<std::uint32_t>(t), m.memory().Read32(0x40, bda::kTicks));
  // A program that busy-reads the counter with PeekWord sees it move.
  const std::int16_t low = PeekWord(*pc.lib, 0x40, bda::kTicks);
  std::int16_t now = low;
  // Each PeekWord has to let machine time pass, or a program looping on the counter would hang.
  // The limit of five reads turns such a hang into a failed check.
  for (int i = 0; i < 5 && now == low; ++i) now = PeekWord(*pc.lib, 0x40, bda::kTicks);
  EXPECT_NE(now, low);
}

TEST(Timer, LoopsPerTickFollowsTheProcessor) {
  LibraryOnMachine slow({{"cpu", "286"}}), fast({{"cpu", "486"}});
  const std::int32_t slow_loops = LoopsPerTick(*slow.lib);
  const std::int32_t fast_loops = LoopsPerTick(*fast.lib);
  // Only a lower limit and the order of the two machines are checked, not exact loop counts.
  EXPECT_GT(slow_loops, 2000);
  EXPECT_GT(fast_loops, slow_loops);
  EXPECT_EQ(CpuType(*slow.lib), 286);
  EXPECT_EQ(CpuType(*fast.lib), 486);
  LibraryOnMachine xt({{"cpu", "86"}});
  EXPECT_EQ(CpuType(*xt.lib), 86);
}

TEST(Speaker, ToneLimitsAndDivisor) {
  LibraryOnMachine pc;
  pc::Machine& m = *pc.machine;
  const double start = m.TicksNow();
  // 36 Hz is refused without a sound or a delay, and 37 Hz is the lowest tone that plays. The
  // divisor is 1190000 divided by the frequency, without the fraction: 1190000 / 37 = 32162.
  Tone(*pc.lib, 36, 5);
  EXPECT_TRUE(m.speaker().tones().empty());
  EXPECT_LT(m.TicksNow() - start, 0.01);

  Tone(*pc.lib, 37, 2);
  ASSERT_EQ(m.speaker().tones().size(), 1u);
  EXPECT_EQ(m.speaker().tones()[0].divisor, 32162);
  EXPECT_GE(m.speaker().tones()[0].length_ticks, 1.0);
  EXPECT_LE(m.speaker().tones()[0].length_ticks, 2.01);
  EXPECT_FALSE(m.speaker().sounding());

  // The 16 bits of -1 read as 65535, which leaves a divisor of 18.
  Tone(*pc.lib, -1, 1);  // 65535 Hz taken unsigned
  EXPECT_EQ(m.speaker().tones().back().divisor, 1190000 / 65535);
}

TEST(Speaker, PlayTune) {
  LibraryOnMachine pc;
  pc::Machine& m = *pc.machine;
  // The numbers on either side of the tunes: both stay silent and return within about a tick.
  for (std::int16_t n : {0, 11}) {
    const double start = m.TicksNow();
    PlayTune(*pc.lib, n);
    EXPECT_LE(m.TicksNow() - start, 1.01);
    EXPECT_TRUE(m.speaker().tones().empty());
  }
  PlayTune(*pc.lib, 6);
  const auto& tones = m.speaker().tones();
  ASSERT_EQ(tones.size(), 4u);
  // 1190000 / 659 gives 1805 and 1190000 / 523 gives 2275, both rounded down.
  EXPECT_EQ(tones[0].divisor, 1190000 / 659);
  EXPECT_EQ(tones[1].divisor, 1190000 / 523);
  // The notes join without a gap.
  EXPECT_NEAR(tones[1].start_ticks, tones[0].start_ticks + tones[0].length_ticks, 1e-9);
  EXPECT_FALSE(m.speaker().sounding());
  PlayTune(*pc.lib, 10);
  EXPECT_EQ(m.speaker().tones().back().divisor, 1190000 / 1760);
  // The machine keeps all tones played so far: 4 from tune 6 and 7 from tune 10.
  EXPECT_EQ(m.speaker().tones().size(), 11u);
}

TEST(Printer, ReadyTakesASpaceAndABackspace) {
  struct Case {
    const char* state;
    std::int16_t ready;
    int calls;
  };
  // A ready printer gets two BIOS calls, one for the space and one for the backspace that takes it
  // back. In the other states the first call already reports the trouble, and a second would be a
  // mistake.
  for (const Case& c : {Case{"ready", -1, 2}, Case{"paper-out", 0, 1}, Case{"offline", 0, 1},
                        Case{"timeout", 0, 1}}) {
    LibraryOnMachine pc({{"printer1", c.state}});
    pc::Machine& m = *pc.machine;
    int calls = 0;
    // Counts the calls and passes each on to the simulated printers, so the answers stay those of
    // the configured state.
    m.SetBiosHandler(0x17, [&](pc::Regs& r) {
      ++calls;
      m.printers().Bios(r);
    });
    EXPECT_EQ(PrinterReady(*pc.lib, 1), c.ready) << c.state;
    EXPECT_EQ(calls, c.calls) << c.state;
    if (c.ready) {
      // PrinterReady counts printers from 1, the machine's list from 0.
      EXPECT_EQ(m.printers().printed(0), " \b");
    }
  }
  LibraryOnMachine pc;
  EXPECT_EQ(PrinterReady(*pc.lib, 2), 0);  // printer 2 is off-line, LPT2 absent
  EXPECT_EQ(PrinterReady(*pc.lib, 0), 0);
}

TEST(Machine, EquipmentMemoryAndDos) {
  LibraryOnMachine pc({{"floppies", "1"}, {"com2", "0"}, {"dos_version", "6.22"}});
  std::int16_t floppies = 0, printers = 0, serial = 0;
  GetEquipment(*pc.lib, floppies, printers, serial);
  EXPECT_EQ(floppies, 1);
  EXPECT_EQ(printers, 1);
  EXPECT_EQ(serial, 1);

  PokeWord(*pc.lib, 0x40, bda::kDisplayMailbox, 0x0303);
  EXPECT_EQ(PeekWord(*pc.lib, 0x40, bda::kDisplayMailbox), 0x0303);
  // -2 is 0xFFFE: the low byte FE goes to offset 0xFFFF and the high byte FF to offset 0 of the
  // same segment.
  PokeWord(*pc.lib, 0x1000, 0xFFFF, -2);  // the word wraps inside its segment
  EXPECT_EQ(pc.machine->memory().Read8(0x1000, 0), 0xFF);
  EXPECT_EQ(PeekWord(*pc.lib, 0x1000, 0xFFFF), -2);

  // An old error number is planted to show that a successful call clears it. The version comes
  // back as major * 100 + minor, so 6.22 is 622.
  pc.lib->LibraryErrorNumber = 53;
  EXPECT_EQ(DosVersion(*pc.lib), 622);
  EXPECT_EQ(pc.lib->LibraryErrorNumber, 0);
}

TEST(Helpers, StringsAndNumbers) {
  LibraryOnMachine pc;
  Library& lib = *pc.lib;
  EXPECT_EQ(FirstCharCode(lib, ""), -1);
  EXPECT_EQ(FirstCharCode(lib, "A"), 65);
  // Codes above 127 must come back positive: 0x84 is 132, not -124, and so cannot be confused with
  // the -1 for an empty string.
  EXPECT_EQ(FirstCharCode(lib, "\x84x"), 0x84);
  std::string s = "Abz\x84\x8E";
  UpperCaseInPlace(lib, s);
  // Only the ASCII letters change case; the bytes 0x84 and 0x8E pass through both ways.
  EXPECT_EQ(s, "ABZ\x84\x8E");
  LowerCaseInPlace(lib, s);
  EXPECT_EQ(s, "abz\x84\x8E");

  EXPECT_EQ(LongToText(lib, 0), "0");
  EXPECT_EQ(LongToText(lib, -1), "-1");
  // The one value whose positive counterpart does not fit into 32 bits, so a conversion that
  // merely negates it would overflow.
  EXPECT_EQ(LongToText(lib, INT32_MIN), "-2147483648");
  EXPECT_EQ(IntToText(lib, -32768), "-32768");
  EXPECT_EQ(IntToText(lib, 705), "705");

  EXPECT_EQ(MinInt(lib, 3, -2), -2);
  EXPECT_EQ(MinInt(lib, 4, 4), 4);

  const std::vector<std::string> a = {"a", "", ""}, empty = {"", "", ""};
  // The arguments are the last index and the number of elements. Counting runs down from the last
  // index and drops empty strings until a used one turns up: here 3 loses elements 2 and 1 and
  // leaves 1. Empty strings below a used one still count.
  EXPECT_EQ(CountUsed(lib, a, 2, 3), 1);
  EXPECT_EQ(CountUsed(lib, empty, 2, 3), 0);
  EXPECT_EQ(CountUsed(lib, a, 2, 0), 0);
  const std::vector<std::string> b = {"x", "y", "", "z", ""};
  EXPECT_EQ(CountUsed(lib, b, 4, 4), 3);  // elements 1..4: "y", "", "z", ""
  // Starts at 9, loses one for the empty element 2 and stops at "y", which gives 8.
  EXPECT_EQ(CountUsed(lib, b, 2, 9), 8);  // more than there are: reads nothing below element 0
  EXPECT_EQ(TextLength(lib, "abc"), 3);
}

}  // namespace
}  // namespace sys
