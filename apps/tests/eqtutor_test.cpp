#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "apps/equations/eqtutor/answer_forms.h"
#include "apps/tests/graphics_cells.h"
#include "apps/tests/program_session.h"
#include "pc/video/font.h"
#include "pc/video/graphics_adapter.h"
#include "text/cp437.h"

namespace {

using apps::testing::ProgramRun;
using apps::testing::RunOptions;

// A run with the 320x200 picture as the program left it.
struct TutorRun {
  ProgramRun run;
  bool graphics = false;
  std::vector<int> pixels;  // 320 x 200 colours

  int Pixel(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * 320 + x)); }
  // The characters of cells (row, column ...) read back from the picture.
  std::string Cells(int row, int column, int count) const {
    return apps::testing::CellsOf([this](int x, int y) { return Pixel(x, y); }, row, column, count);
  }
};

TutorRun RunTutor(const std::string& keys, const std::string& start_time = "08:00:00") {
  TutorRun tutor;
  RunOptions options;
  options.settings = {{"start_time", start_time}};
  options.after = [&](pc::Machine& m) {
    tutor.graphics = !m.video().mode().text;
    if (!tutor.graphics) return;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) tutor.pixels.push_back(m.graphics().ReadPixel(x, y));
    }
  };
  tutor.run = apps::testing::RunProgram("eqtutor", keys, options);
  return tutor;
}

// Drawing a page takes a while; keys typed meanwhile are lost, so the scripts wait.
const std::string kDrawn = "{wait 200}";
// The same for a task's word equation.
const std::string kTask = "{wait 80}";

TEST(Eqtutor, TitleAndMenu) {
  TutorRun title = RunTutor("");
  EXPECT_EQ(title.run.Row(8), "         ║ BALANCING EQUATIONS ║");
  EXPECT_EQ(title.run.Row(6), "         ╔═════════════════════╗");
  EXPECT_EQ(title.run.Row(20), "         ╚═════════════════════╝");
  EXPECT_EQ(title.run.Row(24), "             Taste Drücken");
  EXPECT_EQ(title.run.Attr(8, 12), "1E");

  TutorRun menu = RunTutor("x");
  EXPECT_EQ(menu.run.Row(9), "         ║  - AUSWAHL -    ║");
  EXPECT_EQ(menu.run.Row(23), "    Wählen mit der Taste: ↓");
  EXPECT_EQ(menu.run.Row(24), "         Aktivieren mit ◄─┘");
  EXPECT_EQ(menu.run.Attr(12, 12), "2E");
  EXPECT_EQ(menu.run.Attr(14, 12), "14");
  TutorRun second = RunTutor("x{Down}a{Up}");
  EXPECT_EQ(second.run.Attr(12, 12), "14");
  EXPECT_EQ(second.run.Attr(14, 12), "2E");
  TutorRun round = RunTutor("x{Down}{Down}{Down}");
  EXPECT_EQ(round.run.Attr(12, 12), "2E");

  TutorRun end = RunTutor("x{Down}{Down}{Enter}");
  EXPECT_EQ(end.run.result.end_reason, "program ended");
  EXPECT_EQ(end.run.final_mode, 3);
}

TEST(Eqtutor, PageOnePicture) {
  TutorRun page = RunTutor("x{Enter}" + kDrawn);
  ASSERT_TRUE(page.graphics);
  EXPECT_EQ(page.Cells(2, 2, 23), "AUFSTELLEN von FORMELN:");
  // (The last "]" is crossed by the frame line.)
  EXPECT_EQ(page.Cells(25, 5, 31), "Weiter: [Leertaste]  Ende: [Esc");
  // The frame lines, open at the bottom where the footer stands.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {319, 100}, {300, 195}, {30, 195}}) {
    EXPECT_EQ(page.Pixel(x, y), 3) << x << "," << y;
  }
  EXPECT_EQ(page.Pixel(31, 195), 0);
  // "S<-2>" at column 6 of row 7: the charge over the S.
  EXPECT_EQ(page.Cells(7, 6, 1), "S");
  for (int x = 40; x <= 42; ++x) EXPECT_EQ(page.Pixel(x, 44), 3) << x;
  for (auto [x, y] : std::vector<std::pair<int, int>>{{44, 42},
                                                      {45, 42},
                                                      {46, 42},
                                                      {46, 43},
                                                      {44, 44},
                                                      {45, 44},
                                                      {46, 44},
                                                      {44, 45},
                                                      {44, 46},
                                                      {45, 46},
                                                      {46, 46}}) {
    EXPECT_EQ(page.Pixel(x, y), 3) << x << "," << y;
  }
  EXPECT_EQ(page.Pixel(45, 43), 0);
  EXPECT_EQ(page.Pixel(43, 44), 0);
  // "Z/+2>n": the charge half a cell to the right, over "Zn".
  EXPECT_EQ(page.Cells(7, 12, 2), "Zn");
  for (int x = 92; x <= 94; ++x) EXPECT_EQ(page.Pixel(x, 44), 3) << x;
  EXPECT_EQ(page.Pixel(93, 43), 3);
  EXPECT_EQ(page.Pixel(93, 45), 3);
}

TEST(Eqtutor, PagesAndSpaceBar) {
  // Page 2: the arrow and the lowered index of its last line.
  TutorRun two = RunTutor("x{Enter}" + kDrawn + "x" + kDrawn);
  ASSERT_TRUE(two.graphics);
  EXPECT_EQ(two.Cells(2, 2, 27), "EINRICHTEN VON GLEICHUNGEN:");
  for (int x = 136; x <= 143; ++x) EXPECT_EQ(two.Pixel(x, 180), 3) << x;
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {140, 177}, {141, 178}, {142, 179}, {140, 183}, {141, 182}, {142, 181}}) {
    EXPECT_EQ(two.Pixel(x, y), 3) << x << "," << y;
  }
  EXPECT_EQ(two.Cells(23, 15, 1), "O");
  // The "2" sprite of O[2] in cell 16, 4 pixels lower: the font's "2" from y = 180.
  const auto glyph = pc::font::Glyph(8, '2');
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(two.Pixel(120 + x, 180 + y) != 0, ((glyph[y] >> (7 - x)) & 1) != 0)
          << x << "," << y;
    }
  }

  struct Case {
    std::string keys;
    std::string expect;  // row 2 of the page, or "title"
  } cases[] = {
      {"x{Enter}" + kDrawn + "{Esc}", "title"},
      {"x{Enter}" + kDrawn + " " + kDrawn, "EINRICHTEN VON GLEICHUNGEN:"},
      {"x{Enter}" + kDrawn + "x" + kDrawn + " ", "title"},
      // Space while page 2 is drawn opens page 3; there only space goes on.
      {"x{Enter}" + kDrawn + "x " + kDrawn + "xa{Esc}", "CLASSIFYING CHEMICAL REACTIONS:"},
      {"x{Enter}" + kDrawn + "x " + kDrawn + "x " + kDrawn,
       "CLASSIFYING CHEMICAL EQUATIONS(cont'd)"},
      {"x{Enter}" + kDrawn + "x " + kDrawn + " " + kDrawn + "x{Esc} ", "title"},
      // Space while page 4 is drawn returns to the title.
      {"x{Enter}" + kDrawn + "x " + kDrawn + "  ", "title"},
      // Space while page 1 is drawn opens page 2.
      {"x{Enter} " + kDrawn, "EINRICHTEN VON GLEICHUNGEN:"},
  };
  for (const auto& c : cases) {
    TutorRun run = RunTutor(c.keys);
    if (c.expect == "title") {
      EXPECT_FALSE(run.graphics) << c.keys;
      EXPECT_EQ(run.run.Row(8), "         ║ BALANCING EQUATIONS ║") << c.keys;
    } else {
      ASSERT_TRUE(run.graphics) << c.keys;
      EXPECT_EQ(run.Cells(2, 2, static_cast<int>(c.expect.size())), c.expect) << c.keys;
    }
  }
}

TEST(AnswerForms, ModelAndReducedForms) {
  const std::string m = apps::eqtutor::ModelAnswer("2H[2] + O[2] = 2H<+1>[2]O<-2>");
  EXPECT_EQ(m, "2H[2] + O[2] = 2H[2]O");
  EXPECT_EQ(apps::eqtutor::ReducedForm(m, 3), "H + O = HO");
  const std::string six = apps::eqtutor::ModelAnswer(
      "M/+2>g(O/-1>H)[2] + H<+1>[2]S/-2>O{4} = M/+2>gS/-2>O{4} + 2H<+1>[2]O<-2>");
  EXPECT_EQ(six, "Mg(OH)[2] + H[2]SO[4] = MgSO[4] + 2H[2]O");
  EXPECT_EQ(apps::eqtutor::ReducedForm(six, 1), "MgOH[2] + H[2]SO[4] = MgSO[4] + 2H[2]O");
  EXPECT_EQ(apps::eqtutor::ReducedForm(six, 2), "MgOH[2] + H[2]SO[4] = MgSO[4] + H[2]O");
  EXPECT_EQ(apps::eqtutor::ReducedForm(six, 3), "MgOH + HSO = MgSO + HO");
  // A two-digit coefficient goes entirely; the digit of an index stays.
  EXPECT_EQ(apps::eqtutor::ReducedForm("12C + 11H[2]O", 2), "C + H[2]O");
}

// The keys to the first exercise: a start time whose seconds make `word` (the start of the word
// equation) come first; the start time is returned through `start`.
std::string ToExercise(const std::string& word, std::string& start) {
  const std::string keys = "x{Down}{Enter}{wait 5}x" + kTask;
  for (int s = 0; s < 60; ++s) {
    start = "08:00:" + std::string(s < 10 ? "0" : "") + std::to_string(s);
    TutorRun run = RunTutor(keys, start);
    if (run.graphics && run.Cells(3, 2, static_cast<int>(word.size())) == word) return keys;
  }
  ADD_FAILURE() << word;
  return keys;
}

TEST(Eqtutor, ExerciseAnswers) {
  std::string start;
  const std::string to_water = ToExercise("Wasserstoff + Sauerstoff", start);
  TutorRun task = RunTutor(to_water, start);
  EXPECT_EQ(task.Cells(1, 4, 9), " Vorgabe:");
  EXPECT_EQ(task.Cells(3, 28, 7), " Wasser");
  for (int x = 0; x <= 20; ++x) EXPECT_EQ(task.Pixel(x, 4), 3) << x;
  EXPECT_EQ(task.Pixel(97, 4), 0);
  EXPECT_EQ(task.Pixel(98, 4), 3);
  EXPECT_EQ(task.Pixel(96, 0), 3);  // the label's extra pixel column, inverted
  for (int y = 56; y < 64; ++y) EXPECT_EQ(task.Pixel(8, y), 3) << y;  // the cursor block
  EXPECT_EQ(task.Cells(23, 1, 40), " Reaktionspfeil mit [Gleichheitszeichen]");

  const std::string right = "2H\"+O\"=2H\"O{Enter}{wait 30}";
  TutorRun solved = RunTutor(to_water + right, start);
  EXPECT_EQ(solved.Cells(17, 2, 34), "Das hast Du wirklich gut gemacht  ");
  EXPECT_EQ(solved.Cells(10, 4, 14), " Musterlösung:");
  EXPECT_EQ(solved.Cells(22, 1, 38), "  Bitte eine Taste drücken !          ");
  EXPECT_EQ(solved.Cells(12, 2, 2), "2H");

  TutorRun coefficients = RunTutor(to_water + "3H\"+O\"=2H\"O{Enter}{wait 30}", start);
  EXPECT_EQ(coefficients.Cells(10, 2, 36), "Die Koeffizienten sind nicht korrekt");
  EXPECT_EQ(coefficients.Cells(13, 4, 36), " Obiges Schema gibt nur die Element-");
  for (int y = 56; y < 64; ++y) EXPECT_EQ(coefficients.Pixel(8, y), 3) << y;  // again at row 8

  // A wrong index is not counted; the editor opens three rows lower.
  TutorRun index = RunTutor(to_water + "2H§+O\"=2H\"O{Enter}{wait 30}", start);
  EXPECT_EQ(index.Cells(17, 1, 38), " Das ist schon ganz gut -             ");
  EXPECT_EQ(index.Cells(18, 1, 38), " Aber die Indizes stimmen noch nicht! ");
  for (int y = 80; y < 88; ++y) EXPECT_EQ(index.Pixel(8, y), 3) << y;
  // Seven index errors in a row: the editor comes back to the top instead of leaving the screen.
  std::string many;
  for (int k = 0; k < 6; ++k) many += "H§{Enter}";
  TutorRun wrapped = RunTutor(to_water + "2H§+O\"=2H\"O{Enter}{wait 30}" + many, start);
  EXPECT_TRUE(wrapped.run.result.exit_status == 0) << wrapped.run.result.log;

  // Wrong symbols: the help scheme; three counted failures end the exercise.
  TutorRun symbols = RunTutor(to_water + "HO{Enter}{wait 30}", start);
  EXPECT_EQ(symbols.Cells(17, 1, 34), " Irgendetwas stimmt schon mit den ");
  EXPECT_EQ(symbols.Cells(10, 4, 14), " Hilfe-Schema:");
  EXPECT_EQ(symbols.Cells(11, 2, 3), "H +");
  EXPECT_EQ(symbols.run.Frequencies(), std::vector<int>{90});
  TutorRun failed = RunTutor(
      to_water + "HO{Enter}{wait 30}HO{Enter}{wait 30}2H\"+O\"=3H\"O{Enter}{wait 30}", start);
  EXPECT_EQ(failed.Cells(17, 2, 34), "Na ja - das war wohl nicht so gut ");

  // Backspace takes back " = " and an index with its lowered digit.
  TutorRun erased = RunTutor(to_water + "2H\"={Bksp}{Bksp}", start);
  for (int y = 56; y < 64; ++y) {
    for (int x = 32; x < 56; ++x) EXPECT_EQ(erased.Pixel(x, y), 0) << x << "," << y;  // " = "
    EXPECT_EQ(erased.Pixel(24, y), 3) << y;  // the cursor where the index stood
  }
  for (int y = 64; y < 72; ++y) {
    for (int x = 24; x < 32; ++x) EXPECT_EQ(erased.Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(erased.Cells(8, 2, 2), "2H");
  // Esc in the editor goes back to the title.
  TutorRun left = RunTutor(to_water + "2H{Esc}", start);
  EXPECT_FALSE(left.graphics);
  EXPECT_EQ(left.run.Row(8), "         ║ BALANCING EQUATIONS ║");
}

TEST(Eqtutor, ARetriedAnswerLooksLikeTheFirst) {
  std::string start;
  const std::string to_water = ToExercise("Wasserstoff + Sauerstoff", start);
  const std::string answer = "2H\"+O\"=2H\"O";
  // The input rows 8 and 9 (where the lowered index digits reach), pixel for pixel.
  auto input_rows = [](const TutorRun& run, int row) {
    std::vector<int> pixels;
    for (int y = 8 * row - 8; y < 8 * row + 8; ++y) {
      for (int x = 0; x < 320; ++x) pixels.push_back(run.Pixel(x, y));
    }
    return pixels;
  };
  const TutorRun first = RunTutor(to_water + answer, start);
  const std::string index_error = "2H§+O\"=2H\"O{Enter}{wait 30}";
  struct Case {
    const char* what;
    std::string before;
    int row;
  } cases[] = {
      {"coefficients", "3H\"+O\"=2H\"O{Enter}{wait 30}", 8},
      {"symbols", "HO{Enter}{wait 30}", 8},
      {"index", index_error, 11},
      {"index twice: back at the top", index_error + index_error, 8},
      {"index thrice", index_error + index_error + index_error, 11},
      {"coefficients after an index", index_error + "3H\"+O\"=2H\"O{Enter}{wait 30}", 8},
  };
  for (const auto& c : cases) {
    const TutorRun retried = RunTutor(to_water + c.before + answer, start);
    EXPECT_TRUE(input_rows(retried, c.row) == input_rows(first, 8)) << c.what;
  }
  // However many index errors: the task and the comment keep their rows.
  std::string many;
  for (int k = 0; k < 7; ++k) many += index_error;
  const TutorRun kept = RunTutor(to_water + many + answer, start);
  EXPECT_EQ(kept.Cells(20, 4, 10), " Aufgabe: ");
  EXPECT_EQ(kept.Cells(21, 1, 34), " Gib die komplette Gleichung ein :");
  EXPECT_EQ(kept.Cells(22, 1, 33), " Indizes gleichzeitug mit [SHIFT]");
  EXPECT_EQ(kept.Cells(23, 1, 40), " Reaktionspfeil mit [Gleichheitszeichen]");
  EXPECT_EQ(kept.Cells(18, 1, 38), " Aber die Indizes stimmen noch nicht! ");
  // A counted failure after index errors: its message stays clear of the comment.
  for (int errors = 1; errors <= 3; ++errors) {
    std::string before;
    for (int k = 0; k < errors; ++k) before += index_error;
    const TutorRun counted = RunTutor(to_water + before + "3H\"+O\"=2H\"O{Enter}{wait 30}", start);
    EXPECT_EQ(counted.Cells(16, 4, 12), " Kommentar: ") << errors;
    EXPECT_EQ(counted.Cells(17, 1, 38), " Das ist schon ganz gut -             ") << errors;
    // Two rows below the input row (at row 13 the note covers all but its start).
    const int message_row = errors % 2 == 1 ? 13 : 10;
    EXPECT_EQ(counted.Cells(message_row, 2, 2), "Di") << errors;
  }
}

TEST(Eqtutor, ParenthesesAndAllExercises) {
  std::string start;
  const std::string to_six = ToExercise("Magnesiumhydroxid", start);
  TutorRun brackets = RunTutor(to_six + "MgOH\"+H\"SO$=MgSO$+2H\"O{Enter}{wait 30}", start);
  EXPECT_EQ(brackets.Cells(10, 2, 24), "Fehler bei den Klamnmern");

  // Sixteen exercises given up one after the other, then the title again.
  std::string keys = "x{Down}{Enter}{wait 5}x" + kTask;
  for (int k = 0; k < 16; ++k) keys += "{Enter}{wait 30}{Enter}{wait 30}{Enter}{wait 30}x" + kTask;
  TutorRun all = RunTutor(keys);
  ASSERT_FALSE(all.graphics);
  EXPECT_EQ(all.run.Row(8), "         ║ BALANCING EQUATIONS ║");
  TutorRun last_result = RunTutor(keys.substr(0, keys.size() - 1 - kTask.size()));
  EXPECT_TRUE(last_result.graphics);
  EXPECT_EQ(last_result.Cells(10, 4, 14), " Musterlösung:");
}

}  // namespace
