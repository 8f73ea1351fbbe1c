/*
 * Plays whole sessions of the quiz program on the emulated PC and checks counters, grades,
 * messages and end reasons. QuizFile builds a data file, QuizOptions puts it in a folder used as
 * drive C:, and scripted keys answer the first ten tasks. After that QuizDriver reads the screen
 * at keyboard polls, types the next answer and keeps its own tally, which the tests compare with
 * the program's.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/small/fundquiz/grade_scale.h"
#include "apps/tests/session_driver.h"
#include "pc/machine.h"
#include "pc/tests/dos_test_util.h"

namespace {

using apps_test::Cells;
using apps_test::Trim;

// A definition holds a semicolon where the screen shows a comma, because the comma separates the
// two fields in the file; TermIndex turns it back before comparing.
struct Term {
  const char* term;
  const char* definition;
};
// One element and one syllable make the first screen's tasks known in advance.
const Term kTerms[] = {
    {"Atom", "kleinstes Teilchen eines Elements"},
    {"Ion", "geladenes Teilchen"},
    {"Molekuel", "Teilchen aus mehreren Atomen"},
    {"Element", "Reinstoff aus einer Atomsorte"},
    {"Verbindung", "Reinstoff aus mehreren Elementen"},
    {"Gemisch", "Stoffe nebeneinander; nicht gebunden"},
    {"Oxid", "Verbindung mit Sauerstoff"},
    {"Salz", "Stoff aus Kationen und Anionen"},
    {"Saeure", "gibt Protonen ab"},
    {"Base", "nimmt Protonen auf"},
    {"Katalysator", "beschleunigt eine Reaktion"},
    {"Isotop", "gleiche Protonenzahl; andere Masse"},
    {"Elektron", "negatives Teilchen der Huelle"},
};

// Each section is headed by its count, and the third count includes extra_term: 12 terms and an
// extra one announce 13, so such a file can fail on the term's length but not on the number. terms
// may be at most 13, the size of kTerms.
std::string QuizFile(int terms, const std::string& extra_term = "", int elements = 1) {
  std::string text = std::to_string(elements) + "\r\n";
  for (int i = 0; i < elements; ++i) text += "Natrium,Na\r\n";
  text += "1\r\n3,tri\r\n" + std::to_string(terms + (extra_term.empty() ? 0 : 1)) + "\r\n";
  for (int i = 0; i < terms; ++i) {
    text += std::string(kTerms[i].term) + "," + kTerms[i].definition + "\r\n";
  }
  if (!extra_term.empty()) text += extra_term + ",zu lang\r\n";
  return text;
}

// A folder with the quiz file as drive C:, the current directory its root.
host::SessionOptions QuizOptions(const std::string& file, const std::string& keys,
                                 const std::string& folder_name) {
  static const pc::testing::TempDir folders;  // this run's own, removed when the tests end
  const auto dir = std::filesystem::path(folders.path()) / folder_name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // With an empty text no file is written at all, which makes the missing-file case.
  if (!file.empty()) std::ofstream(dir / "FUNDQUIZ.TXT", std::ios::binary) << file;
  host::SessionOptions options = apps_test::Options("fundquiz", keys);
  options.settings.Set("drive.C", dir.string());
  options.settings.Set("cd", "C:\\");
  return options;
}

// Gives the place in kTerms counted from 1, or 0 when nothing matches, so the result serves both
// as a flag and as a position in the pick list.
int TermIndex(const std::string& text, bool by_definition) {
  for (int i = 0; i < 13; ++i) {
    std::string definition = kTerms[i].definition;
    for (char& c : definition) c = c == ';' ? ',' : c;
    if ((by_definition ? definition : std::string(kTerms[i].term)) == text) return i + 1;
  }
  return 0;
}

// Answers sections 5 and 6 off the screen: right in some tasks, wrong in others, Esc once.
struct QuizDriver {
  // The task count at the last answer. A screen is polled repeatedly, and without this one task
  // would get several answers. It starts at -1 so that the opening screen, whose count reads as 0,
  // is still noticed.
  int handled_task = -1;
  int runs = 0;
  // Ends at 13 or 14: 7 here, 3 from tasks 11 to 15, 3 from tasks 16 to 19, and one more if Esc
  // happens to pick the right term in task 20.
  int expected_right = 7;  // the first screen's keys
  int found_terms = 0;     // right in the last section, which plays no jingle
  std::vector<std::string> panel_after_ten, verdicts, faults;
  std::string end_text, end_panel_right, row4_after_ten;
  bool restart = false;

  void OnPoll(pc::Machine& m, pc::PollKind kind) {
    // Keys still queued have to be consumed first, or the driver would answer a screen that is
    // about to change.
    if (kind != pc::PollKind::kKeyboard || !m.keyboard().Empty()) return;
    const std::string tasks_text = Trim(Cells(m, 2, 76, 3));
    const int tasks = tasks_text.empty() ? 0 : std::stoi(tasks_text);
    // After a restart handled_task still holds 19 from the run before, so the fresh screen counts
    // as a new run; setting it to 0 keeps later polls from counting it again.
    if (Cells(m, 2, 5, 9) == "Auf gehts" && tasks == 0 && handled_task != 0) {
      handled_task = 0;
      ++runs;
      return;
    }
    if (Cells(m, 10, 10, 18) == "Deine Leistung war") {
      end_text = Trim(Cells(m, 10, 10, 60));
      end_panel_right = Cells(m, 4, 66, 15);
      apps_test::Type(m, restart && runs == 1 ? "n" : "x");
      return;
    }
    // The count decides what is kept at a pause. At 10 the panel is copied once; from 11 to 15 the
    // verdict stands on row 22; from 16 on it stands in two pieces at the right, joined here by
    // "|".
    if (Cells(m, 23, 26, 15) == "Bitte beliebige") {
      if (tasks == 10 && panel_after_ten.empty()) {
        for (int r = 1; r <= 7; ++r) panel_after_ten.push_back(Cells(m, r, 66, 15));
        row4_after_ten = Trim(Cells(m, 4, 1, 80));
      } else if (tasks > 10 && tasks <= 15) {
        verdicts.push_back(Trim(Cells(m, 22, 1, 60)));
      } else if (tasks > 15) {
        verdicts.push_back(Trim(Cells(m, 10, 60, 20)) + "|" + Trim(Cells(m, 12, 60, 20)));
      }
      apps_test::Type(m, " ");
      return;
    }
    if (tasks == handled_task) return;
    if (Cells(m, 21, 2, 12) == "Welcher Text") {
      handled_task = tasks;
      // Looks for the option whose definition belongs to the term shown. The options stand on rows
      // 9, 12, 15 and 18, from 3 * i + 6. If none fits, answer stays 0 and a fault is recorded.
      const int r = TermIndex(Trim(Cells(m, 6, 29, 20)), false);
      int answer = 0;
      for (int i = 1; i <= 4; ++i) {
        if (r && TermIndex(Trim(Cells(m, 3 * i + 6, 5, 75)), true) == r) answer = i;
      }
      if (answer == 0) faults.push_back("no option for term " + std::to_string(r));
      // The panel still shows the tasks before this one: 10 to 14. Right in tasks 11, 13, 15.
      const bool right = tasks % 2 == 0;
      expected_right += right;
      apps_test::Type(m, right ? std::to_string(answer) : "9");
      apps_test::Press(m, "Enter");
      return;
    }
    if (Cells(m, 2, 3, 10) == "Zum Schluß" && Cells(m, 7, 12, 18) == " Wähle den Begriff") {
      handled_task = tasks;
      const int r = TermIndex(Trim(Cells(m, 4, 3, 60)), true);
      if (r == 0) faults.push_back("no term for " + Cells(m, 4, 3, 60));
      // The panel shows 15 to 19. Wrong in task 18; Esc, which picks the last term, in 20.
      if (tasks == 19) {
        // Esc takes entry 13, so the task is right just when the definition shown is that of
        // Elektron.
        expected_right += r == 13;
        found_terms += r == 13;
        apps_test::Press(m, "Esc");
        return;
      }
      // Moves one entry on with a wrap, so the pick misses for every term: 4 gives 5 and 13 gives
      // 1.
      const int pick = tasks == 17 ? r % 13 + 1 : r;
      expected_right += pick == r;
      found_terms += pick == r;
      apps_test::Press(m, "Home");
      for (int i = 1; i < pick; ++i) apps_test::Press(m, "Down");
      apps_test::Press(m, "Enter");
    }
  }
};

// Seven of the first ten right: "NA" and "natrium" differ in case, "03" is 3, "Tri" is wrong.
const char* const kFirstScreen =
    "NA{Enter}Na{Enter}Na{Enter}Natrium{Enter}natrium{Enter}Natrium{Enter}03{Enter}3{Enter}"
    "tri{Enter}Tri{Enter}";

TEST(FundamentalsQuiz, TwentyTasksGradedOnTheSchoolScale) {
  QuizDriver driver;
  host::SessionHooks hooks;
  hooks.on_poll = [&](pc::Machine& m, pc::PollKind kind) { driver.OnPoll(m, kind); };
  std::string row4, row15, row19;
  int jingles = 0;
  hooks.after_run = [&](pc::Machine& m) { jingles = apps_test::CountTones(m, 1568); };
  const host::SessionResult result =
      host::RunSession(QuizOptions(QuizFile(13), kFirstScreen, "quiz"), hooks);
  EXPECT_EQ(result.end_reason, "program ended");
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(driver.faults.empty()) << driver.faults.front();
  ASSERT_EQ(driver.panel_after_ten.size(), 7u);
  EXPECT_EQ(driver.panel_after_ten[0], "┌─────────────┐");
  EXPECT_EQ(driver.panel_after_ten[1], "│Aufgaben: 10 │");
  EXPECT_EQ(driver.panel_after_ten[3], "│Richtig :  7 │");
  EXPECT_EQ(driver.panel_after_ten[5], "│Note    : 3+ │");  // 0.7f > 0.65f; in mixed precision "2-"
  ASSERT_EQ(driver.verdicts.size(), 10u);
  for (int t = 0; t < 5; ++t) {
    const std::string& v = driver.verdicts[t];
    if (t % 2 == 0) {
      EXPECT_EQ(v.rfind(" Korrekt! Die richtige Lösung ist  ", 0), 0u) << v;
    } else {
      EXPECT_EQ(v.rfind("Die richtige Lösung ist  ", 0), 0u) << v;
    }
  }
  // Index 7 is task 18, the deliberate miss. Index 9, task 20, is left out because its verdict
  // depends on the term drawn.
  for (int t = 5; t < 9; ++t) {
    const bool right = t != 7;
    EXPECT_EQ(driver.verdicts[t].rfind(" Korrekt!|", 0) == 0, right) << driver.verdicts[t];
  }
  const auto grade = apps::fundquiz::GradeFor(driver.expected_right, 20);
  EXPECT_EQ(driver.end_text, "Deine Leistung war " + Trim(apps_test::Utf8(grade.text)));
  EXPECT_EQ(driver.end_panel_right,
            "│Richtig : " + std::string(driver.expected_right < 10 ? " " : "") +
                std::to_string(driver.expected_right) + " │");
  // Only the first 15 tasks can sound the jingle, which makes 7 + 3 = 10 whichever way task 20
  // went.
  EXPECT_EQ(jingles, driver.expected_right - driver.found_terms);
}

// The 70 letters replace "NA", which was wrong already, so the panel must still show 7. The prompt
// ends at column 26 and 23 letters fit, up to column 49; the solution "Na" keeps its place at
// column 50.
TEST(FundamentalsQuiz, ALongAnswerEndsBeforeTheSolutionColumn) {
  QuizDriver driver;
  host::SessionHooks hooks;
  hooks.on_poll = [&](pc::Machine& m, pc::PollKind kind) { driver.OnPoll(m, kind); };
  const std::string keys = std::string(kFirstScreen).replace(0, 2, std::string(70, 'x'));
  host::RunSession(QuizOptions(QuizFile(13), keys, "quiz-long"), hooks);
  ASSERT_EQ(driver.panel_after_ten.size(), 7u);
  EXPECT_EQ(driver.panel_after_ten[3], "│Richtig :  7 │");
  EXPECT_EQ(driver.row4_after_ten, "    Natrium             ? " + std::string(23, 'x') +
                                       "Na              │Richtig :  7 │");
}

// Equal shares must grade alike: 14 of 20 and 7 of 10 both give "3+". 0 of 0, which has no share,
// is expected to give "6 ".
TEST(FundamentalsQuiz, GradeScaleInSinglePrecision) {
  struct Case {
    int right, asked;
    const char* code;
  } cases[] = {
      {20, 20, "1+"}, {19, 20, "1 "}, {17, 20, "2+"}, {14, 20, "3+"}, {13, 20, "3 "},
      {11, 20, "4+"}, {8, 20, "5+"},  {6, 20, "5 "},  {2, 20, "6 "},  {7, 10, "3+"},
      {0, 1, "6 "},   {1, 1, "1+"},   {0, 0, "6 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(apps::fundquiz::GradeFor(c.right, c.asked).code, c.code) << c.right << "/" << c.asked;
  }
  EXPECT_EQ(apps::fundquiz::GradeFor(19, 20).text, "sehr gut ");
  EXPECT_EQ(apps_test::Utf8(apps::fundquiz::GradeFor(1, 20).text), "ungenügend");
}

// The scripted keys are used up in the first run, so after "n" the second one has nothing to
// answer with and the session ends there.
TEST(FundamentalsQuiz, NRestartsFromTheFile) {
  QuizDriver driver;
  driver.restart = true;
  host::SessionHooks hooks;
  hooks.on_poll = [&](pc::Machine& m, pc::PollKind kind) { driver.OnPoll(m, kind); };
  const host::SessionResult result =
      host::RunSession(QuizOptions(QuizFile(13), kFirstScreen, "restart"), hooks);
  EXPECT_EQ(driver.runs, 2);
  EXPECT_EQ(result.end_reason, "input used up");  // waiting in the new first screen
}

// A section with too few entries ends the program with status 0, an overlong term or a run-time
// error with 3. The last case cuts 40 bytes, exactly the line of Elektron with its CR LF, so 13
// terms are announced and 12 follow.
TEST(FundamentalsQuiz, DataFilesThatCannotMakeAQuizAreRefused) {
  struct Case {
    std::string file;
    int exit_status;
    std::string message;
  } cases[] = {
      {QuizFile(12), 0, "Fundquiz.txt: nur 12 Begriffe, die Auswahlliste braucht mindestens 13"},
      {QuizFile(13, "", 0), 0, "Fundquiz.txt: keine Elemente (Abschnitt 1 ist leer)"},
      {"1\r\nNatrium,Na\r\n0\r\n13\r\n", 0,
       "Fundquiz.txt: keine Zahlsilben (Abschnitt 2 ist leer)"},
      {QuizFile(12, "Elektronenpaarbindung"), 3,
       "Fundquiz.txt: Begriff 13 ist länger als 20 Zeichen: Elektronenpaarbindung"},
      {"", 3, "Laufzeitfehler 53: Datei nicht gefunden"},
      {QuizFile(13).substr(0, QuizFile(13).size() - 40), 3,
       "Laufzeitfehler 62: Lesen über das Dateiende hinaus"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const host::SessionResult result =
        host::RunSession(QuizOptions(c.file, "", "refused" + std::to_string(n++)));
    EXPECT_EQ(result.exit_status, c.exit_status) << c.message;
    EXPECT_NE(result.screen.find(c.message), std::string::npos) << c.message << "\n"
                                                                << result.screen;
    EXPECT_EQ(result.end_reason, "program ended") << c.message;
  }
  // The colon matters in this search: without it error 53 would match too.
  const host::SessionResult too_long =
      host::RunSession(QuizOptions(QuizFile(12, "Elektronenpaarbindung"), "", "refused-error"));
  EXPECT_NE(too_long.screen.find("Laufzeitfehler 5:"), std::string::npos) << too_long.screen;
}

// No keys are given, so the session stops at the first question and after_run reads that screen.
// If the shipped file could not be read, the text would be empty, QuizOptions would write no file
// and the checks would fail.
TEST(FundamentalsQuiz, TheShippedFileMakesAQuiz) {
  std::ifstream in(std::string(TBX_SOURCE_DIR) + "/apps/small/fundquiz/data/Fundquiz.txt",
                   std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string title, answer_row;
  host::SessionHooks hooks;
  hooks.after_run = [&](pc::Machine& m) {
    title = Trim(Cells(m, 1, 2, 64));
    answer_row = Cells(m, 4, 25, 2);
  };
  const host::SessionResult result = host::RunSession(QuizOptions(file, "", "shipped"), hooks);
  EXPECT_EQ(result.end_reason, "input used up");
  EXPECT_EQ(title, " * *  Überprüfung der Chemiegrundlagen aus der Mittelstufe  * *");
  EXPECT_EQ(answer_row, "? ");
}

}  // namespace
