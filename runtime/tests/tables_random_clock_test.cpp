#include <gtest/gtest.h>

#include "runtime/clock.h"
#include "runtime/constant_table.h"
#include "runtime/errors.h"
#include "runtime/random.h"
#include "runtime/tests/bench.h"

namespace {

TEST(ConstantTable, ReadsItemByItemAndRestores) {
  runtime::ConstantTable table{"H, 1.008, \"WASSER, STOFF\"", "  He ,4.003", "\"\""};
  EXPECT_EQ(table.size(), 6u);
  EXPECT_EQ(table.ReadString(), "H");
  EXPECT_DOUBLE_EQ(table.ReadNumber(), 1.008);
  EXPECT_EQ(table.ReadString(), "WASSER, STOFF");
  EXPECT_EQ(table.ReadString(), "He");
  table.Restore();
  EXPECT_EQ(table.ReadString(), "H");
  table.RestoreToLine(1);
  EXPECT_EQ(table.ReadString(), "He");
  EXPECT_DOUBLE_EQ(table.ReadNumber(), 4.003);
  EXPECT_EQ(table.ReadString(), "");
  try {
    table.ReadString();
    FAIL() << "read past the last item";
  } catch (const runtime::RuntimeError& e) {
    EXPECT_EQ(e.number(), 4);
  }
  table.Restore();
  EXPECT_THROW(table.ReadNumber(), runtime::RuntimeError);  // "H" is not a number
}

TEST(Random, EveryStateGivesANumberBelowOne) {
  // The generator runs through all 2^24 states before it repeats, each below 1.0 as a float.
  runtime::Random random;
  const std::uint32_t first = random.state();
  float largest = 0;
  std::uint32_t period = 0;
  do {
    const float x = random.Next();
    ASSERT_GE(x, 0.0f);
    largest = std::max(largest, x);
    ++period;
  } while (random.state() != first && period <= (1u << 24));
  EXPECT_EQ(period, 1u << 24);
  EXPECT_LT(largest, 1.0f);
}

TEST(Random, UnseededRunsRepeatAndReseedingKeepsPartOfTheState) {
  runtime::Random a, b;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Next(), b.Next());
  // Seeding twice with one value (two seedings within one tick) after draws gives new numbers.
  a.Seed(30000.5);
  const float after_first = a.Next();
  a.Next();
  a.Seed(30000.5);
  EXPECT_NE(a.Next(), after_first);
  // Seeds from different clock readings differ.
  runtime::Random c, d;
  c.Seed(30000.5);
  d.Seed(30001.0);
  EXPECT_NE(c.Next(), d.Next());
  EXPECT_EQ(c.Next(0), c.Next(0));  // RND(0) repeats the last number
  c.Reset();
  EXPECT_EQ(c.state(), runtime::Random::kInitialState);
}

TEST(Clock, TimerTimeAndDateFromTheMachineClock) {
  runtime_test::Bench bench(runtime_test::SettingsWith("start_time", "13:59:58"));
  runtime::Clock clock(bench.machine);
  const float start = clock.Timer();
  EXPECT_NEAR(start, 13 * 3600 + 59 * 60 + 58, 0.06);
  EXPECT_EQ(clock.TimeText(), "13:59:58");
  const std::string date = clock.DateText();
  ASSERT_EQ(date.size(), 10u);
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[5], '-');
  // A polling wait costs no real time and ends on the first tick after the wanted time (each
  // idle clock poll lets time move on by a tick, the reads above included).
  const float before_wait = clock.Timer();
  clock.WaitSeconds(2.5f);
  const float waited = clock.Timer() - before_wait;
  EXPECT_GE(waited, 2.5f);
  EXPECT_LT(waited, 2.5f + 3 / 18.2f);
  EXPECT_EQ(clock.TimeText(), "14:00:00");
}

}  // namespace
