/*
 * Runs the sortquiz program from key scripts and checks the screen rows, attributes and tones it
 * leaves behind. Each run starts again at the title page, so most tests run once to read the task
 * drawn, work out keys from it, and run again with the longer script. That depends on runs with
 * the same options drawing the same tasks. The right order is looked up in the program's own task
 * table, and the key builder mirrors how the cursor moves between boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "apps/small/sortquiz/ordering_tasks.h"
#include "apps/tests/program_session.h"
#include "runtime/constant_table.h"
#include "text/cp437.h"

namespace {

using apps::testing::ProgramRun;
using apps::testing::RunProgram;

// Leads from the title page to the first task; every script that goes further has to begin with
// it.
const std::string kToFirstTask = "{Enter}{Enter}{Enter}";

// The direction is "zu" or "ab" and the property is in code page 437, both as the task table
// spells them. `right` stays empty when no table entry fits the screen.
struct TaskScreen {
  std::string direction, property;
  std::vector<std::string> boxes;  // symbols in boxes 1..6
  std::vector<std::string> right;  // symbols in the right order
};

// Strips blanks at both ends. For an all-blank string the first erase removes everything, and the
// second then gets npos + 1 = 0, which is valid on an empty string.
std::string Trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// What the task screen shows, and the task's right order from the table.
TaskScreen ReadTask(const ProgramRun& run) {
  TaskScreen t;
  // The row is UTF-8, so it is converted before the comparison with the table's strings.
  t.property = Trim(text::cp437::FromUtf8(run.Row(4)));
  t.direction = run.Row(6).find("zunehmend") != std::string::npos ? "zu" : "ab";
  // Box i begins at column 6 * i - 4: box 1 at column 2, box 6 at column 32.
  for (int i = 1; i <= 6; ++i) t.boxes.push_back(Trim(run.At(12, 6 * i - 4, 5)));
  runtime::ConstantTable table(apps::sortquiz::OrderingTaskLines());
  std::set<std::string> shown(t.boxes.begin(), t.boxes.end());
  for (int n = 0; n < apps::sortquiz::kTaskCount; ++n) {
    const std::string direction = table.ReadString();
    const std::string property = table.ReadString();
    std::vector<std::string> symbols;
    // A task is eight strings in a row. All of them are read even when the task does not fit, or
    // the next one would start at the wrong string.
    for (int i = 0; i < 6; ++i) symbols.push_back(table.ReadString());
    // Symbols are compared as sets because the boxes show them in a different order from the
    // table.
    if (direction == t.direction && property == t.property &&
        std::set<std::string>(symbols.begin(), symbols.end()) == shown) {
      t.right = symbols;
    }
  }
  return t;
}

// Keys that put the boxes at the places `order` names (order[p] = the symbol for place p),
// place by place with Enter, Enter, starting with the cursor on box `cursor`.
std::string PlaceKeys(const TaskScreen& t, const std::vector<std::string>& order, int cursor) {
  std::string keys;
  for (const auto& symbol : order) {
    const int box =
        static_cast<int>(std::find(t.boxes.begin(), t.boxes.end(), symbol) - t.boxes.begin()) + 1;
    // Only Left is used, wrapping from box 1 to 6. From box 6 to a symbol in box 4 takes two
    // presses, and the cursor then stands on 3. A symbol missing from the boxes would give box 7,
    // which the cursor never reaches, so `order` may only name symbols shown.
    while (cursor != box) {
      keys += "{Left}";
      cursor = cursor == 1 ? 6 : cursor - 1;
    }
    keys += "{Enter}{Enter}";
    cursor = cursor == 1 ? 6 : cursor - 1;  // back to the box, then one step left
  }
  return keys;
}

int CountTones(const ProgramRun& run, int hz, double ticks) {
  // Pitch is rounded to whole hertz, and the length must fit too, to within 0.01 ticks.
  return static_cast<int>(std::count_if(run.tones.begin(), run.tones.end(), [&](const auto& t) {
    return std::lround(t.frequency()) == hz && std::abs(t.length_ticks - ticks) < 0.01;
  }));
}

TEST(Sortquiz, TitlePageAndFirstTaskScreen) {
  ProgramRun title = RunProgram("sortquiz", "");
  EXPECT_EQ(title.At(2, 14, 1), "O");
  EXPECT_EQ(title.At(2, 65, 1), "E");
  EXPECT_EQ(title.Row(4), "             I  II                              III IV V  VI VII");
  EXPECT_EQ(title.Row(24), "                              Bitte ENTER Drücken!");
  // Must stop the test on failure, since front() and back() below need a non-empty list.
  ASSERT_EQ(title.tones.size(), 18u);
  EXPECT_EQ(title.Frequencies().front(), 230);
  EXPECT_EQ(title.Frequencies().back(), 740);

  ProgramRun task = RunProgram("sortquiz", kToFirstTask);
  const TaskScreen t = ReadTask(task);
  ASSERT_EQ(t.right.size(), 6u) << t.property;
  EXPECT_EQ(task.Row(8), "   ?     ?     ?     ?     ?     ?");
  EXPECT_EQ(task.Row(10), "   1     2     3     4     5     6");
  EXPECT_EQ(task.Row(15), "  Wähle ein Element!");
  EXPECT_EQ(task.Row(20), "Wähle mit ← und → -Tasten und drücke");
  EXPECT_EQ(task.Row(24), "Mit Taste F1 zum Periodensystem");
  // The first task starts with the cursor on box 6, highlighted.
  EXPECT_EQ(task.Attr(12, 32), "F4");
  EXPECT_EQ(task.Attr(12, 2), "0F");
  // German grammar decides the article: these two properties are masculine and take "dem", the
  // others "der".
  const std::string heading = t.property == "ATOMRADIUS" || t.property == "SCHMELZPUNKT"
                                  ? "   Ordne die Elemente nach dem"
                                  : "   Ordne die Elemente nach der";
  EXPECT_EQ(task.Row(2), heading);
}

TEST(Sortquiz, FullyRightOrder) {
  const TaskScreen t = ReadTask(RunProgram("sortquiz", kToFirstTask));
  ProgramRun run = RunProgram("sortquiz", kToFirstTask + PlaceKeys(t, t.right, 6));
  EXPECT_EQ(run.Row(12), "  OK    OK    OK    OK    OK    OK");
  std::size_t marks = 0;
  // Searches the whole screen, so a mark outside row 12 would also be counted.
  for (auto at = run.result.screen.find(" OK "); at != std::string::npos;
       at = run.result.screen.find(" OK ", at + 1))
    ++marks;
  EXPECT_EQ(marks, 6u);
  EXPECT_EQ(run.Row(19), "      Sehr gut, das war richtig!");
  EXPECT_EQ(run.Row(23), "       Bitte ENTER drücken!");
  EXPECT_EQ(run.Row(24), "       Programmende mit ESC !");
  EXPECT_EQ(CountTones(run, 765, 0.75), 6);
  EXPECT_EQ(CountTones(run, 795, 0.75), 6);
  EXPECT_EQ(CountTones(run, 635, 0.5), 1);
}

TEST(Sortquiz, WrongOrderShowsTheRightOne) {
  const TaskScreen t = ReadTask(RunProgram("sortquiz", kToFirstTask));
  // With six different symbols, reversing leaves none in its place, so every box must show NO.
  std::vector<std::string> reversed(t.right.rbegin(), t.right.rend());
  ProgramRun run = RunProgram("sortquiz", kToFirstTask + PlaceKeys(t, reversed, 6));
  EXPECT_EQ(run.Row(12), "  NO    NO    NO    NO    NO    NO");
  EXPECT_EQ(run.Row(15), "Die richtige Reihenfolge:");
  std::string right_row;
  // Each label fills six columns: "H" becomes a blank, H and four blanks. With the extra blank in
  // front, symbols start at columns 3, 9, 15 and so on.
  for (const auto& s : t.right) right_row += (" " + s + "     ").substr(0, 6);
  right_row.insert(0, " ");
  EXPECT_EQ(run.Row(17), right_row.substr(0, right_row.find_last_not_of(' ') + 1));
  EXPECT_EQ(run.Row(19), " Da war nicht so gut. !!");
  EXPECT_EQ(CountTones(run, 215, 0.75), 7);  // six places and the verdict
  EXPECT_EQ(CountTones(run, 635, 0.5), 6);   // one per label of the right order
}

TEST(Sortquiz, TrendPageAndBackWithTheTaskAsItWas) {
  const TaskScreen t = ReadTask(RunProgram("sortquiz", kToFirstTask));
  // One element placed, then the table page by F1 and by ";" (the same code).
  const std::string placed = PlaceKeys(t, {t.right[0]}, 6);
  for (const char* f1 : {"{F1}", ";"}) {
    ProgramRun hint = RunProgram("sortquiz", kToFirstTask + placed + f1);
    EXPECT_EQ(hint.Row(21), " " + t.property + " nimmt " + t.direction) << f1;
    EXPECT_EQ(hint.Row(22), " " + apps::sortquiz::TrendSentence(t.direction + t.property));
    EXPECT_EQ(hint.Row(24), "                              Bitte ENTER Drücken!");
    ProgramRun back = RunProgram("sortquiz", kToFirstTask + placed + f1 + "{Enter}");
    // Place 1 must still hold its element after Enter leaves the table page.
    EXPECT_EQ(Trim(back.At(8, 2, 5)), t.right[0]) << f1;
    EXPECT_EQ(back.Row(15), "  Wähle ein Element!");
  }
}

TEST(Sortquiz, ElectronegativityTaskShowsItsNameAndTrend) {
  // The seed from this start time draws an electronegativity task first.
  const apps::testing::RunOptions options{.settings = {{"start_time", "08:00:10"}}};
  ProgramRun task = RunProgram("sortquiz", kToFirstTask, options);
  // Compared with a literal because the property from ReadTask is in code page 437, where Ä has a
  // different byte than in this UTF-8 row.
  EXPECT_EQ(Trim(task.Row(4)), "ELEKTRONEGATIVITÄT");
  ProgramRun hint = RunProgram("sortquiz", kToFirstTask + "{F1}", options);
  EXPECT_EQ(hint.Row(21), " ELEKTRONEGATIVITÄT nimmt zu");
  EXPECT_EQ(hint.Row(22), " von Links nach rechts und von Unten nach Oben");
}

TEST(Sortquiz, LetterKeysActAsArrowsAndCtrlSSilences) {
  const TaskScreen t = ReadTask(RunProgram("sortquiz", kToFirstTask));
  std::string keys = PlaceKeys(t, t.right, 6);
  std::string letters = keys;
  for (std::size_t at; (at = letters.find("{Left}")) != std::string::npos;) {
    // "K" has character code 75, the same number as the left arrow's scan code.
    letters.replace(at, 6, "K");
  }
  ProgramRun run = RunProgram("sortquiz", kToFirstTask + letters);
  EXPECT_EQ(run.Row(12), "  OK    OK    OK    OK    OK    OK");

  ProgramRun quiet = RunProgram("sortquiz", kToFirstTask + "{Ctrl+S}" + keys);
  EXPECT_EQ(quiet.Row(12), "  OK    OK    OK    OK    OK    OK");
  EXPECT_EQ(CountTones(quiet, 765, 0.75), 0);
  EXPECT_EQ(CountTones(quiet, 635, 0.5), 0);
  // A second Ctrl+S turns the sound back on.
  ProgramRun again = RunProgram("sortquiz", kToFirstTask + "{Ctrl+S}{Ctrl+S}" + keys);
  EXPECT_EQ(CountTones(again, 635, 0.5), 1);
}

TEST(Sortquiz, DigitKeysPlaceTheBoxUnderTheCursor) {
  const TaskScreen t = ReadTask(RunProgram("sortquiz", kToFirstTask));
  // Box 6 to place 2, then box 5 to place 2: only box 5 stays there.
  ProgramRun run = RunProgram("sortquiz", kToFirstTask + "2{Left}2");
  // Place 2 starts at column 8. One Left reaches box 5, so a digit key leaves the cursor on its
  // box, unlike the Enter pair.
  EXPECT_EQ(Trim(run.At(8, 8, 5)), t.boxes[4]);
  EXPECT_EQ(run.Row(8).find(t.boxes[5]), std::string::npos);
  EXPECT_EQ(CountTones(run, 765, 0.75), 2);
}

TEST(Sortquiz, NoTaskTwiceWithinThreeAndEscEnds) {
  // Six Enter pairs fill every place; the seventh Enter asks for the next task.
  std::string keys = kToFirstTask;
  std::vector<std::string> seen;
  for (int task = 0; task < 8; ++task) {
    const TaskScreen t = ReadTask(RunProgram("sortquiz", keys));
    ASSERT_EQ(t.right.size(), 6u);
    // The symbols are part of the identity, so the same property with other elements counts as a
    // different task.
    std::string id = t.direction + t.property;
    for (const auto& s : t.right) id += " " + s;
    seen.push_back(id);
    // Each pass lengthens the script by one solved task, and the next run replays it from the
    // title page.
    for (int i = 0; i < 13; ++i) keys += "{Enter}";
  }
  // A repeat three tasks later is allowed, so only the two preceding tasks are compared.
  for (std::size_t i = 2; i < seen.size(); ++i) {
    EXPECT_NE(seen[i], seen[i - 1]);
    EXPECT_NE(seen[i], seen[i - 2]);
  }
  ProgramRun ended = RunProgram("sortquiz", keys + "{Esc}");
  EXPECT_EQ(ended.result.end_reason, "program ended");
  EXPECT_EQ(ended.final_mode, 3);
}

}  // namespace
