/*
 * Runs rounds of ten multiple-choice questions on molar masses until the player declines another.
 * Main seeds the random generator once, then alternates RunQuiz, which resets the round's state
 * and asks the questions, with ShowMassQuizResult, which prints the score. AskQuestion draws an
 * unused compound through DrawIndex, mixes its mass with three others, and polls the keyboard for
 * a letter. The round's state lives in members: the compounds still free, the question number, the
 * score and the choice to show formulas. RunQuiz has to set these before the first AskQuestion.
 */
#include "apps/small/massquiz/molar_mass_quiz.h"

#include "apps/small/shared/clock_wait.h"
#include "runtime/numbers.h"
#include "runtime/runtime.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::massquiz {

using namespace text::literals;

// The first two strings of an entry are printed on successive screen rows, so the spaces in the
// second place each digit below and beside its letter: "CO " with a 2 on the next row reads as
// CO2. Changing the spacing of one string means adjusting the other. The sixteen masses all
// differ, so a question never offers the right mass twice.
const std::array<Compound, kCompounds> kCompoundMassTable = {{
    {" Kohlendioxid                 CO ", "                                2", " 44.0 g/mol"},
    {" Wasser                       H O", "                               2", " 18.0 g/mol"},
    {" Methan                       CH ", "                                4", " 16.0 g/mol"},
    {" Schwefeldioxid               SO", "                                2", " 64.1 g/mol"},
    {" Sauerstoff                   O", "                               2", " 32.0 g/mol"},
    {" Helium                       He", "                                ", "  4.0 g/mol"},
    {" Kohlenmonoxid                CO ", "                                 ", " 28.0 g/mol"},
    {" Schwefelwassserstoff         H S", "                               2", " 34.1 g/mol"},
    {" Natriumchlorid               NaCl", "                                  ", " 58.5 g/mol"},
    {" Chlorwasserstoff             HCl", "                                 ", " 36.5 g/mol"},
    {" Tetrachlormethan             CCl", "                                 4", "154.0 g/mol"},
    {" Ethanol                      C H OH", "                               2 5", " 46.0 g/mol"},
    {" Ammoniak                     NH   ", "                                3", " 17.0 g/mol"},
    {" Schwefelsäure                H SO "_cp, "                               2  4",
     " 98.1 g/mol"},
    {" Essigsäure                   CH COOH"_cp, "                                3",
     " 60.0 g/mol"},
    {" Chlor                        Cl    ", "                                2", " 71.0 g/mol"},
}};

// Members are initialised in declaration order, so lib_ exists before frame_ takes it; keep that
// order in the class.
MolarMassQuiz::MolarMassQuiz(runtime::Runtime& rt) : rt_(rt), lib_(rt), frame_(rt, lib_) {}

void MolarMassQuiz::Main() {
  frame_.CheckStartDisplay(frame::Detection::kShort);
  frame_.SetUpScreen(40, {15, 5, 5});
  rt_.random.Seed(rt_.clock.Timer());
  rt_.console.Cls();
  // The loop has no exit of its own: the program ends inside ShowMassQuizResult, through
  // ExitProgram.
  for (;;) {
    RunQuiz();
    ShowMassQuizResult();
  }
}

int MolarMassQuiz::DrawIndex() {
  // With Next() from 0 up to but not including 1, the result is 1 to 16: 0.5 gives 0.5 * 16 + 1 =
  // 9. Callers subtract 1 to index the table.
  return static_cast<int>(runtime::Floor(rt_.random.Next() * 16.0f + 1.0f));
}

void MolarMassQuiz::RunQuiz() {
  auto& con = rt_.console;
  // Frees all compounds again, so a new round may repeat those of the last one. Element 0 is set
  // too but never drawn, as draws start at 1.
  not_yet_asked_.fill(true);
  question_ = 0;
  right_answers_ = 0;

  TitleColours();
  const std::string bar(28, ' ');
  con.Locate(3, 6);
  con.Print(bar);
  con.Locate(4, 6);
  con.Print("  MOLMASSEN - MINI - TEST   ");
  con.Locate(5, 6);
  con.Print(bar);
  NormalColours();

  con.Locate(8, 1);
  con.PrintLine(std::string("  Du mußt die Molmasse von 10 Ver-"_cp));
  con.PrintLine("  bindungen ermitteln und eingeben.");
  con.PrintLine();
  con.Locate(17, 4);
  con.Print("Wenn Du auch die Formeln sehen ");
  con.Locate(18, 4);
  con.Print(std::string("willst, mußt Du die Taste: [F]"_cp));
  con.Locate(20, 4);
  con.Print(std::string("Sonst [ENTER] drücken! "_cp));

  // Keys other than F and Enter are ignored. Both branches set the flag, so a choice from an
  // earlier round doesn't carry over.
  for (;;) {
    const std::string key = con.KeyText();
    if (key == "F" || key == "f") {
      formulas_shown_ = true;
      break;
    }
    if (key == "\r") {
      formulas_shown_ = false;
      break;
    }
  }
  for (int q = 0; q < kQuestions; ++q) AskQuestion();
}

void MolarMassQuiz::AskQuestion() {
  auto& con = rt_.console;
  con.Cls();
  ++question_;

  int asked = 0;
  // Redraws until a free compound turns up. Before the tenth question nine of the sixteen are
  // used, so seven are still free and the loop can finish; kQuestions must not exceed kCompounds.
  do {
    asked = DrawIndex();
  } while (!not_yet_asked_[asked]);
  not_yet_asked_[asked] = false;
  const Compound& compound = kCompoundMassTable[asked - 1];

  con.PrintLine(std::string(" ╔══════════════════╗"_cp));
  // The extra space below 10 keeps the box's right border in the same column for one and two
  // digits.
  con.PrintLine(std::string(" ║ Stoff:      "_cp) + (question_ < 10 ? " " : "") +
                runtime::NumberForm(question_) + std::string(" ║"_cp));
  con.PrintLine(std::string(" ╚══════════════════╝"_cp));
  con.PrintLine();
  con.PrintLine(" Name:                        Formel:");
  con.PrintLine();
  con.PrintLine(std::string(compound.name_and_formula));
  con.PrintLine(std::string(compound.subscripts));
  if (!formulas_shown_) {
    // The formula is printed first and then wiped: eight blanks from column 31 cover the formula
    // in row 7, its heading in row 5 and the subscripts in row 8.
    for (int row : {7, 5, 8}) {
      con.Locate(row, 31);
      con.Print(std::string(8, ' '));
    }
    // Row 9 is where printing the subscripts left the cursor, so the choices start on the same row
    // with or without formulas.
    con.Locate(9, 1);
  }

  // Three wrong compounds, all different from each other and from the asked one; an earlier
  // question's compound may come back here.
  std::array<int, 3> wrong{};
  for (int w = 0; w < 3; ++w) {
    bool clash = true;
    while (clash) {
      wrong[w] = DrawIndex();
      clash = wrong[w] == asked;
      for (int v = 0; v < w; ++v) clash = clash || wrong[w] == wrong[v];
    }
  }
  const int s = static_cast<int>(runtime::Floor(rt_.random.Next() * 4.0f + 1.0f));
  const int right_slot = s % 4;  // 1 -> B, 2 -> C, 3 -> D, 4 -> A (slots 0..3 are A..D)
  std::array<int, 4> slots{};
  // next_wrong moves on only when a wrong compound is placed. With right_slot 2 the slots become
  // wrong[0], wrong[1], asked, wrong[2], and the right letter is 'A' + 2 = 'C'.
  for (int slot = 0, next_wrong = 0; slot < 4; ++slot) {
    slots[slot] = slot == right_slot ? asked : wrong[next_wrong++];
  }
  const char right_letter = static_cast<char>('A' + right_slot);

  con.PrintLine();
  for (int slot = 0; slot < 4; ++slot) {
    con.PrintLine(std::string("   ") + static_cast<char>('A' + slot) + ") " +
                  std::string(kCompoundMassTable[slots[slot] - 1].mass));
    con.PrintLine();
  }
  con.PrintLine();
  con.Locate(17, 4);
  con.Print(std::string(" ┌──────────────────────────────┐"_cp));
  con.Locate(18, 4);
  con.Print(std::string(" │ Bitte A, B, C oder D drücken │"_cp));
  con.Locate(19, 4);
  con.Print(std::string(" └──────────────────────────────┘"_cp));

  char answer = 0;
  while (answer == 0) {
    const std::string key = con.KeyText();
    // Skips the empty text of a poll without a key, and keys that yield more than one character.
    if (key.size() != 1) continue;
    const char c = key[0];
    if (c >= 'A' && c <= 'D') answer = c;
    // Lower case is folded to upper for the comparison with right_letter: 'c' is 99, and 99 - 32 =
    // 67 is 'C'.
    if (c >= 'a' && c <= 'd') answer = static_cast<char>(c - 32);
  }

  con.Locate(20, con.CursorColumn());
  if (answer == right_letter) {
    con.PrintLine("RICHTIG!");
    rt_.sound.Tone(1000, 2);
    rt_.sound.Tone(500, 2);
    HighlightColours();
    con.PrintLine();
    con.Print(" " + std::string(compound.mass) + " ");
    NormalColours();
    WaitFourSeconds();
    ++right_answers_;
  } else {
    con.Print("Falsch! - ");
    PlayWrongRattle();
    con.PrintLine("Die richtige Antwort ist:");
    con.PrintLine();
    con.Print(std::string("     ") + right_letter + ") " + std::string(compound.mass));
    WaitFourSeconds();
  }
}

void MolarMassQuiz::PlayWrongRattle() {
  for (int i = 0; i < 100; ++i) rt_.sound.Tone(50, 0.1);
}

// Both outcomes hold their text on screen this long, because the next question or the result
// starts by clearing it.
void MolarMassQuiz::WaitFourSeconds() {
  shared::WaitClockSeconds(rt_, 4);
}

void MolarMassQuiz::ShowMassQuizResult() {
  auto& con = rt_.console;
  con.Cls();
  con.Locate(7, 1);
  con.Print("Richtig waren " + runtime::NumberForm(right_answers_) + " von 10!");
  con.Locate(10, 1);
  con.Print(std::string("Möchtes Du es nochmal versuchen? (j/n)"_cp));
  for (;;) {
    const std::string key = con.KeyText();
    if (key == "j") {
      con.Cls();
      return;
    }
    if (key == "n") break;
  }
  // Main would start another round if ExitProgram returned, so this relies on it ending the
  // program.
  frame_.LeaveBlock();
  frame_.ExitProgram();
}

}  // namespace apps::massquiz
