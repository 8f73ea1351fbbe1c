/*
 * Drives the sound and printer code against a bench machine and judges it by what that machine
 * recorded: the speaker's list of tones and the text printed. Times are counted in virtual clock
 * ticks, so the tune tests read the clock before Play and compare differences. Each test builds
 * its bench first, since the sound or printer object works on that bench's machine.
 */
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/printer.h"
#include "runtime/sound.h"
#include "runtime/tests/bench.h"

namespace {

constexpr double kTicksPerSecond = pc::VirtualClock::kTicksPerSecond;

TEST(Sound, TheJingleIsThreeSixteenthNotes) {
  runtime_test::Bench bench;
  runtime::Sound sound(bench.machine);
  const double start = bench.machine.TicksNow();
  sound.Play("L16O4ceg");
  const auto& tones = bench.machine.speaker().tones();
  ASSERT_EQ(tones.size(), 3u);
  // A sixteenth at 120 quarters a minute is 0.125 s, of which 7/8 sound.
  const double note = 0.125 * kTicksPerSecond;
  const double expected[] = {1046.5, 1318.5, 1568.0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(tones[i].frequency(), expected[i], 0.6) << i;
    EXPECT_NEAR(tones[i].length_ticks, note * 7 / 8, 0.01) << i;
    // The second note starts 0.125 s in, although the first tone falls silent after 0.109375 s:
    // the gap belongs to the note before it.
    EXPECT_NEAR(tones[i].start_ticks - start, i * note, 0.01) << i;
  }
  // The program goes on only when the tune has ended, silence included.
  EXPECT_NEAR(bench.machine.TicksNow() - start, 3 * note, 0.01);
}

TEST(Sound, TheFanfareAcceptsSmallLettersAndLastsItsLength) {
  runtime_test::Bench bench;
  runtime::Sound sound(bench.machine);
  const double start = bench.machine.TicksNow();
  sound.Play("L16O3EcGcegcl32o2cdefgabcdefgabc");
  const auto& tones = bench.machine.speaker().tones();
  // Seven sixteenths and fifteen thirty-seconds make 22 tones, and 7 * 0.125 + 15 * 0.0625 gives
  // the 1.8125 s checked below.
  ASSERT_EQ(tones.size(), 22u);
  EXPECT_NEAR(tones[0].frequency(), 659.25, 0.5);
  EXPECT_NEAR(tones[2].frequency(), 784.0, 0.5);
  EXPECT_NEAR(tones[7].frequency(), 261.63, 0.2);  // middle C begins octave 2
  EXPECT_NEAR(tones[20].frequency(), 493.88, 0.2);
  EXPECT_NEAR(tones[7].length_ticks, 0.0625 * kTicksPerSecond * 7 / 8, 0.01);
  EXPECT_NEAR((bench.machine.TicksNow() - start) / kTicksPerSecond, 1.8125, 0.002);
}

TEST(Sound, TonesOfFractionalTicksAndWrongArguments) {
  runtime_test::Bench bench;
  runtime::Sound sound(bench.machine);
  for (double ticks : {0.1, 0.5, 0.75, 1.0, 2.0}) sound.Tone(1800, ticks);
  const auto& tones = bench.machine.speaker().tones();
  ASSERT_EQ(tones.size(), 5u);
  const double expected[] = {0.1, 0.5, 0.75, 1.0, 2.0};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(tones[i].length_ticks, expected[i], 0.002);
  // Notes with sharps, octave steps, tempo and pauses; a wrong string is error 5.
  sound.Play("T240 O6 b> c#8 P8 N1");
  // The reference taken before Play has to show the new tones too: five from the loop plus b, c#
  // and N1, as the pause adds none.
  ASSERT_EQ(tones.size(), 8u);
  EXPECT_NEAR(tones[5].frequency(), 7902, 3);
  EXPECT_NEAR(tones[6].frequency(), 4435, 2);  // > stops at octave 6
  // N1 is a c six octaves under the 4186 Hz c of octave 6, hence the division by 2^6.
  EXPECT_NEAR(tones[7].frequency(), 4186 / 64.0, 0.2);
  for (const char* bad : {"O7", "L0", "X", "T10", "MQ"}) {
    EXPECT_THROW(sound.Play(bad), runtime::RuntimeError) << bad;
  }
  // A length of one tick was accepted above, so it is the frequency that is refused here.
  EXPECT_THROW(sound.Tone(20, 1), runtime::RuntimeError);
}

TEST(Printer, LinesGoToLpt1AndFailuresAreRunTimeErrors) {
  runtime_test::Bench bench;
  runtime::Printer printer(bench.machine);
  bench.machine.printers().SetState(0, pc::PrinterState::kReady);
  printer.PrintLine("Seite 1");
  EXPECT_EQ(bench.machine.printers().printed(0), "Seite 1\r\n");
  struct Case {
    pc::PrinterState state;
    int error;
  } cases[] = {{pc::PrinterState::kPaperOut, 27},
               {pc::PrinterState::kOffline, 25},
               {pc::PrinterState::kTimeout, 24}};
  for (const Case& c : cases) {
    bench.machine.printers().SetState(0, c.state);
    try {
      printer.PrintLine("x");
      // Reached only if PrintLine returns; unlike FAIL, ADD_FAILURE lets the loop go on to the
      // remaining states.
      ADD_FAILURE() << "no error for state " << static_cast<int>(c.state);
    } catch (const runtime::RuntimeError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
}

}  // namespace
