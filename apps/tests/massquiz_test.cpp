/*
 * Runs the massquiz program in an emulated machine and checks it through its screen, tones and end
 * state. In one test the session calls QuizDriver at its polls; the driver recognises the current
 * prompt by text at fixed cells, types the reply and collects mismatches with kCompoundMassTable
 * as faults, which the test asserts after the session. The other test sends a single key and
 * compares the first question's frame and formula lines with the table.
 */
#include <gtest/gtest.h>

#include <set>

#include "apps/small/massquiz/molar_mass_quiz.h"
#include "apps/tests/session_driver.h"
#include "pc/machine.h"

namespace {

using apps::massquiz::kCompoundMassTable;
using apps_test::Cells;
using apps_test::Trim;
using apps_test::Utf8;

// Reads each question off the screen and answers it: right, except the questions listed as
// wrong in the first run. The first run shows the formulas, the second hides them.
struct QuizDriver {
  std::set<int> wrong_in_first_run{2, 5, 9};
  int run = 0;
  int last_question = 0;
  std::vector<std::set<int>> asked{{}, {}};
  std::vector<std::string> results;
  int blinking_masses = 0;
  int counted = 0;
  std::vector<std::string> faults;

  void OnPoll(pc::Machine& m, pc::PollKind kind) {
    // Waits until earlier keys are consumed, so that the screen read here is not one that a queued
    // key is about to change.
    if (!m.keyboard().Empty() || !m.video().mode().text) return;
    if (kind == pc::PollKind::kClock) {
      // counted holds the question whose blinking mass was last counted, so repeated clock polls
      // during one blink add only one.
      if (last_question != counted && Cells(m, 21, 1, 8) == "RICHTIG!" &&
          Cells(m, 23, 8, 5) == "g/mol" && apps_test::Attribute(m, 23, 3) == 0xDF) {
        ++blinking_masses;
        counted = last_question;
      }
      return;
    }
    if (Cells(m, 20, 4, 5) == "Sonst") {
      apps_test::Type(m, "x");  // ignored
      if (run == 0) apps_test::Type(m, "F");
      if (run == 1) apps_test::Press(m, "Enter");
      return;
    }
    if (Cells(m, 10, 1, 7) == "Möchtes") {
      results.push_back(Trim(Cells(m, 7, 1, 40)));
      // The capital N must not end the program, since the test expects a second run after it.
      apps_test::Type(m, run == 0 ? "NJj" : "n");
      ++run;
      last_question = counted = 0;
      return;
    }
    if (Cells(m, 18, 7, 5) != "Bitte" || Trim(Cells(m, 21, 1, 40)) != "") return;
    const int question = std::stoi(Cells(m, 2, 15, 5));
    // The prompt can be polled again before the screen changes; comparing the number keeps it to
    // one answer per question.
    if (question == last_question) return;
    last_question = question;
    const std::string name = Trim(Cells(m, 7, 1, 30));
    int index = 0;
    for (int i = 0; i < apps::massquiz::kCompounds; ++i) {
      // The index is 1-based, so that 0 can mean that the name is not in the table.
      if (Trim(Utf8(kCompoundMassTable[i].name_and_formula.substr(0, 30))) == name) index = i + 1;
    }
    if (index == 0 || !asked[run].insert(index).second) {
      faults.push_back("run " + std::to_string(run) + " question " + std::to_string(question) +
                       ": " + name);
    }
    if (run == 1 && (Trim(Cells(m, 5, 31, 10)) != "" || Trim(Cells(m, 7, 31, 10)) != "")) {
      faults.push_back("formula shown though hidden: " + name);
    }
    std::set<std::string> masses;
    char right = 0;
    for (int slot = 0; slot < 4; ++slot) {
      const std::string mass = Cells(m, 10 + 2 * slot, 7, 11);
      masses.insert(mass);
      if (index && mass == kCompoundMassTable[index - 1].mass)
        right = static_cast<char>('a' + slot);
    }
    if (masses.size() != 4 || right == 0) faults.push_back("masses of " + name);
    const bool wrong = run == 0 && wrong_in_first_run.count(question);
    // Digits, Esc and Enter are ignored at the answer prompt.
    apps_test::Type(m, "1e");
    apps_test::Press(m, "Esc");
    // A wrong answer is a, or b when a is right. The e typed before lies just past the slot
    // letters a to d; if it or the other keys counted as answers, the expected scores would not
    // come out.
    apps_test::Type(m, std::string(1, wrong ? (right == 'a' ? 'b' : 'a') : right));
  }
};

TEST(MolarMassQuiz, AsksEachCompoundOnceAndGradesAgainstTheMassesShown) {
  QuizDriver driver;
  host::SessionHooks hooks;
  hooks.on_poll = [&](pc::Machine& m, pc::PollKind kind) { driver.OnPoll(m, kind); };
  int end_columns = 0, rattle = 0, high = 0;
  bool rattle_short = true;
  hooks.after_run = [&](pc::Machine& m) {
    end_columns = m.video().mode().columns;
    rattle = apps_test::CountTones(m, 50);
    high = apps_test::CountTones(m, 1000);
    for (const auto& t : m.speaker().tones()) {
      if (std::abs(t.frequency() - 50) < 1 && std::abs(t.length_ticks - 0.1) > 0.01)
        rattle_short = false;
    }
  };
  const host::SessionResult result = host::RunSession(apps_test::Options("massquiz"), hooks);
  EXPECT_EQ(result.end_reason, "program ended");
  // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
  // empty list.
  EXPECT_TRUE(driver.faults.empty()) << driver.faults.front();
  EXPECT_EQ(driver.asked[0].size(), 10u);
  EXPECT_EQ(driver.asked[1].size(), 10u);
  ASSERT_EQ(driver.results.size(), 2u);
  EXPECT_EQ(driver.results[0], "Richtig waren  7  von 10!");
  EXPECT_EQ(driver.results[1], "Richtig waren  10  von 10!");
  // Seven right answers in the first run and ten in the second make 17, each with one blinking
  // mass and one 1000 Hz tone.
  EXPECT_EQ(driver.blinking_masses, 17);
  EXPECT_EQ(high, 17);
  EXPECT_EQ(rattle, 300);
  EXPECT_TRUE(rattle_short);
  EXPECT_EQ(end_columns, 80);
}

TEST(MolarMassQuiz, QuestionFrameAndFormulaLines) {
  host::SessionHooks hooks;
  std::vector<std::string> rows;
  hooks.after_run = [&](pc::Machine& m) {
    for (int r = 1; r <= 8; ++r) rows.push_back(Trim(host::ScreenRow(m, r)));
  };
  // With formulas; the first question waits for its answer when the keys run out.
  host::RunSession(apps_test::Options("massquiz", "f"), hooks);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], " ╔══════════════════╗");
  EXPECT_EQ(rows[1], " ║ Stoff:        1  ║");
  EXPECT_EQ(rows[4], " Name:                        Formel:");
  // The formula line and its subscripts line up, whichever compound came first.
  int index = 0;
  for (int i = 0; i < apps::massquiz::kCompounds; ++i) {
    if (Trim(Utf8(kCompoundMassTable[i].name_and_formula)) == rows[6]) index = i + 1;
  }
  ASSERT_NE(index, 0) << rows[6];
  // Trim leaves leading blanks, as the expected frame rows above show, so this comparison also
  // checks the columns in which the subscripts stand.
  EXPECT_EQ(rows[7], Trim(Utf8(kCompoundMassTable[index - 1].subscripts)));
}

}  // namespace
