#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "apps/small/elemente/element_names.h"
#include "apps/tests/program_session.h"
#include "runtime/constant_table.h"
#include "text/cp437.h"

namespace {

using apps::testing::ProgramRun;
using apps::testing::RunProgram;

// The pupil's view of the table: name -> symbol, and the order of the names.
struct Table {
  Table() {
    runtime::ConstantTable table(apps::elemente::ElementNameSymbolLines());
    for (int i = 0; i < apps::elemente::kElementPairs; ++i) {
      const std::string name = table.ReadString();
      symbol[name] = table.ReadString();
      order.push_back(name);
    }
  }
  std::map<std::string, std::string> symbol;
  std::vector<std::string> order;
};

const Table& Elements() {
  static const Table table;
  return table;
}

// The element asked on the question screen (row 9: the name and "? ").
std::string AskedName(const ProgramRun& run) {
  std::string row = run.Row(9);
  row.erase(0, row.find_first_not_of(' '));
  return row.substr(0, row.find('?'));
}

// The run stopped just after its tone number `tone` (0-based) began.
ProgramRun StopAfterTone(const std::string& keys, std::size_t tone, double delay = 0.3) {
  ProgramRun full = RunProgram("elemente", keys);
  if (full.tones.size() <= tone) return full;
  return RunProgram("elemente", keys,
                    {.max_seconds = apps::testing::SecondsFromPowerOn(full.tones[tone]) + delay});
}

// The element of the question a script has reached, after `tones` tones: a wrong answer
// shows " NAME ist SYM".
std::string NextAsked(const std::string& keys, std::size_t tones) {
  ProgramRun shown = StopAfterTone(keys + "Qq{Enter}", tones);
  std::string row = shown.At(17, 10, 40);
  row.erase(0, 1);
  return row.substr(0, row.find(" ist "));
}

// The second question of a run, a few seconds after it came up, with `keys` typed into it
// (the first question is answered wrong, which marks the time with its buzz).
ProgramRun InSecondQuestion(const std::string& keys) {
  const std::string first = "a{Enter}Qq{Enter}";
  ProgramRun buzzed = RunProgram("elemente", first);
  const double buzz = apps::testing::SecondsFromPowerOn(buzzed.tones.at(0));
  return RunProgram("elemente", first + keys, {.max_seconds = buzz + 4});
}

// Builds a pupil's script question by question. `answers`: R right, W wrong, L late, E Esc.
struct Pupil {
  std::string keys;
  std::vector<std::string> asked;
  std::size_t tones = 0;  // a jingle has three, a buzz one
  void Answer(const std::string& answers) {
    for (char a : answers) {
      if (a == 'R' || a == 'W') asked.push_back(NextAsked(keys, tones));
      tones += a == 'R' ? 3 : a == 'E' ? 0 : 1;
      if (a == 'R') keys += Elements().symbol.at(asked.back()) + "{Enter}";
      if (a == 'W') keys += "Qq{Enter}";
      if (a == 'L') keys += "{wait 240}";
      if (a == 'E') keys += "{Esc}";
    }
  }
};

TEST(Elemente, CountsRightWrongAndLateAnswers) {
  Pupil pupil{"a{Enter}"};
  pupil.Answer("RRWLRRRWRR");
  ProgramRun result = RunProgram("elemente", pupil.keys);
  EXPECT_EQ(result.Row(4), "  *********************************");
  EXPECT_EQ(result.Row(6), "  *  Du hattest  7  richtig.      *");
  EXPECT_EQ(result.Row(7), "  *  Du hattest 2 falsch.         *");
  EXPECT_EQ(result.Row(8), "  *  Du warst 1 -mal zu langsam.  *");
  EXPECT_EQ(result.Row(10), "  *  Du brauchtest 11 Sekunden.   *");
  EXPECT_EQ(result.Row(20), " Bitte eine Taste drücken!");

  // Into the list at place 1 (key 21011), the name typed over the "?".
  ProgramRun list = RunProgram("elemente", pupil.keys + "xTom{Enter}");
  EXPECT_EQ(list.Row(2), "   *        Ewige Bestenliste        *");
  EXPECT_EQ(list.Row(8), "║  ? Tom              2    1    11    ║");
  EXPECT_EQ(list.Row(9), "║  2 Berzelius        9    8   999    ║");
  EXPECT_EQ(list.Row(17), "║ 10 Meyer            9    8   999    ║");
  EXPECT_EQ(list.Row(18), "╚═════════════════════════════════════╝");
  EXPECT_EQ(list.Row(20), " Der nächste Wissenschaftler, bitte.");
  EXPECT_EQ(list.Row(21), " Drücke  [Enter], wenn du bereit bist.");
  EXPECT_EQ(list.Row(23), " Drücke  [Esc], falls Du nicht mehr");
  EXPECT_EQ(list.Row(24), "        weitermachen willst.");
}

TEST(Elemente, AnswerFieldKeepsTwoCharacters) {
  struct Case {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"Abc", "»Ab«"},    {"Ab{Bksp}", "»A «"}, {"A{Bksp}", "»  «"},
      {"{Bksp}", "»  «"}, {"A b", "»Ab«"},
  };
  for (const auto& c : cases) {
    ProgramRun run = InSecondQuestion(c.keys);
    EXPECT_EQ(run.At(12, 19, 4), c.shown) << c.keys;
  }
}

TEST(Elemente, QuestionScreenAndJudging) {
  ProgramRun asked = InSecondQuestion("");
  EXPECT_EQ(AskedName(asked), NextAsked("a{Enter}Qq{Enter}", 1));
  const std::string name = NextAsked("a{Enter}", 0);
  const std::string symbol = Elements().symbol.at(name);
  EXPECT_EQ(asked.Row(6), "       Wie lautet das Symbol für:");
  EXPECT_EQ(asked.Row(20), "    ┌──────────────────────────────┐");
  EXPECT_EQ(asked.Row(24), "    Symbol eintippen und ◄─┘drücken!");

  // Wrong (and "fe" for "Fe" would be wrong as well): the buzz and the right symbol.
  ProgramRun wrong = StopAfterTone("a{Enter}Qq{Enter}", 0);
  EXPECT_EQ(wrong.Frequencies().at(0), 55);
  EXPECT_EQ(wrong.At(15, 10, 14), "  !! Falsch !!");
  EXPECT_EQ(wrong.At(16, 10, 15), " Das Symbol für");
  EXPECT_EQ(wrong.Row(17), "          " + name + " ist " + symbol);
  // The box is at least 17 wide: its rows are cleared to column 26.
  EXPECT_EQ(wrong.Attr(17, 26), wrong.Attr(17, 10));

  // Right: the jingle, then a praise word in its box.
  ProgramRun jingled = RunProgram("elemente", "a{Enter}" + symbol + "{Enter}");
  ASSERT_GE(jingled.tones.size(), 3u);
  const std::vector<int> heard = jingled.Frequencies();
  EXPECT_EQ(std::vector<int>(heard.begin(), heard.begin() + 3),
            (std::vector<int>{1047, 1318, 1568}));
  ProgramRun right =
      RunProgram("elemente", "a{Enter}" + symbol + "{Enter}",
                 {.max_seconds = apps::testing::SecondsFromPowerOn(jingled.tones[2]) + 0.5});
  const std::set<std::string> praise = {"   RIESIG   ", "    YEAH    ", " WAHNSINN ! ",
                                        " DAS IST ES ", "   LOCKER   ", "  RICHTIG ! "};
  EXPECT_TRUE(praise.count(right.At(17, 16, 12))) << right.Row(17);
  EXPECT_EQ(right.At(17, 15, 1), " ");
}

TEST(Elemente, TooSlowFillsTheBar) {
  ProgramRun run = StopAfterTone("a{Enter}{wait 400}", 0);
  EXPECT_EQ(run.Row(21), "    │██████████████████████████████│");
  EXPECT_EQ(run.Row(24), "               Zu spät!");
}

TEST(Elemente, QuestionOverMidnightStillTimesOut) {
  const apps::testing::RunOptions late_evening{.settings = {{"start_time", "23:59:52"}}};
  ProgramRun full = RunProgram("elemente", "a{Enter}{wait 400}", late_evening);
  ASSERT_FALSE(full.tones.empty());
  const double late = apps::testing::SecondsFromPowerOn(full.tones[0]) -
                      (23 * 3600 + 59 * 60 + 52 - 8 * 3600);  // from 23:59:52, not 08:00
  EXPECT_LT(late, 16);
  apps::testing::RunOptions stopped = late_evening;
  stopped.max_seconds = late + 0.3;
  ProgramRun run = RunProgram("elemente", "a{Enter}{wait 400}", stopped);
  EXPECT_EQ(run.Row(24), "               Zu spät!");
}

TEST(Elemente, TenRightPlayTheFanfareEscSkipsTheResult) {
  Pupil pupil{"a{Enter}"};
  pupil.Answer("RRRRRRRRRR");
  ProgramRun run = RunProgram("elemente", pupil.keys);
  EXPECT_EQ(run.Row(6), "  *  Du hattest  10  richtig.     *");
  ASSERT_EQ(run.tones.size(), 10u * 3 + 22);
  EXPECT_EQ(run.Frequencies()[30], 659);  // the fanfare's first note

  Pupil quitter{"a{Enter}"};
  quitter.Answer("RRRRRRRRRE");
  ProgramRun quit = RunProgram("elemente", quitter.keys);
  EXPECT_EQ(quit.tones.size(), 9u * 3);
  EXPECT_FALSE(quit.Contains("Du hattest"));
  EXPECT_EQ(quit.At(20, 1, 26), " Bitte eine Taste drücken!");
}

TEST(Elemente, ImportantElementsOnlyInModeW) {
  // Mode w, no list loaded; two pupils of ten questions each.
  Pupil pupil{"wn{Enter}"};
  pupil.Answer("WWWWWWWWWW");
  pupil.keys += "x{Enter}{Enter}";
  pupil.Answer("WWWWWWWWWW");
  const auto& order = Elements().order;
  const std::set<std::string> important(order.begin(), order.begin() + 50);
  for (const auto& name : pupil.asked) EXPECT_TRUE(important.count(name)) << "[" << name << "]";
}

TEST(Elemente, HighScoreRanking) {
  // Ten wrong answers never enter a list of defaults: no name is asked for.
  ProgramRun ten_wrong = RunProgram("elemente",
                                    "a{Enter}Qq{Enter}Qq{Enter}Qq{Enter}Qq{Enter}Qq{Enter}Qq{Enter}"
                                    "Qq{Enter}Qq{Enter}Qq{Enter}Qq{Enter}x");
  EXPECT_EQ(ten_wrong.Row(8), "║  1 Berzelius        9    8   999    ║");
  EXPECT_EQ(ten_wrong.Row(20), " Der nächste Wissenschaftler, bitte.");

  // Abandoned at once: key 0, place 1. The next pupil with the same result goes before, and
  // a long name is cut to 14 characters when the list is shown again; no mode question.
  const std::string first = "a{Enter}{Esc}xMaximilian-Alexander{Enter}";
  ProgramRun one = RunProgram("elemente", first);
  EXPECT_EQ(one.At(8, 4, 22), "? Maximilian-Alexander");
  ProgramRun next = RunProgram("elemente", first + "{Enter}");
  EXPECT_EQ(next.Row(10), " Du hast 10 Sekunden, um das chemische");
  EXPECT_FALSE(next.Contains("Alle Elemente"));
  ProgramRun two = RunProgram("elemente", first + "{Enter}{Enter}{Esc}x");
  EXPECT_EQ(two.Row(8), "║  ? ?                0    0     0    ║");
  EXPECT_EQ(two.Row(9), "║  2 Maximilian-Ale   0    0     0    ║");
  EXPECT_EQ(two.Row(10), "║  3 Berzelius        9    8   999    ║");

  // A name as long as the row's room ends inside the frame.
  ProgramRun longest = RunProgram("elemente", "a{Enter}{Esc}x" + std::string(50, 'N') + "{Enter}");
  EXPECT_EQ(longest.Row(8), "║  ? " + std::string(33, 'N') + "║");
}

}  // namespace
