/*
 * Plays one round of a chemistry quiz on the text screen. Main loads parallel tables from the data
 * file and then draws random indexes into them, so the loading has to be complete before the first
 * question. A question adds one to tasks_, compares the answer, adds one to right_ on a hit and
 * redraws the panel. The panel turns both counters into a grade and leaves its text in grade_text_
 * for the end screen.
 */
#include "apps/small/fundquiz/fundamentals_quiz.h"

#include <algorithm>
#include <cmath>

#include "apps/small/fundquiz/grade_scale.h"
#include "lib/dialog/pick_list.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/runtime.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::fundquiz {

using namespace text::literals;

namespace {

constexpr int kFile = 1;
constexpr char kDownArrow = 25;
// Answers on the first screen end before the column of the right solution (and the score
// panel); the multiple-choice answer at the row's end.
constexpr int kLastAnswerColumn = 49;

std::string WithCommas(std::string text) {
  std::replace(text.begin(), text.end(), ';', ',');
  return text;
}

// A number of its own: a blank before it when it is below 10, so that the last digit of
// " 5 " and " 10 " stands in the same column.
std::string PanelNumber(int n) {
  return (n < 10 ? " " : "") + runtime::NumberForm(n);
}

}  // namespace

// The toolkit and the frame take lib_ as an argument, so lib_ has to stay declared before them in
// the class; members are built in declaration order.
FundamentalsQuiz::FundamentalsQuiz(runtime::Runtime& rt)
    : rt_(rt), lib_(rt), tk_(lib_, rt), frame_(rt, lib_) {}

// Turns a random fraction into a table index from 1: with n = 4, a fraction of 0.6 gives 2.4,
// floored to 2, so index 3. With n = 0 the result is 1.
int FundamentalsQuiz::Draw(int n) {
  // The product is taken in double precision and the result kept to 1..n, so that a number
  // close to 1 can never reach a spare element.
  const int k = static_cast<int>(std::floor(static_cast<double>(rt_.random.Next()) * n)) + 1;
  return std::clamp(k, 1, std::max(n, 1));
}

// Depends on mono(), so it has to follow CheckStartDisplay. It sets the console directly and
// leaves the colour pair kept in frame_ alone.
void FundamentalsQuiz::SetNormalColours() {
  if (frame_.mono()) {
    rt_.console.Color(0, 15);
  } else {
    rt_.console.Color(15, 1);
  }
}

void FundamentalsQuiz::SetReverseColours() {
  if (frame_.mono()) {
    rt_.console.Color(15, 0);
  } else {
    rt_.console.Color(1, 15);
  }
}

void FundamentalsQuiz::Main() {
  // The toolkit state this program sets: the screen-save stack, the Enter key text and the
  // field characters keep their start values (depth 1, entry 1 = 1).
  tk_.ScreenSaveStack.depth = 1;
  tk_.ScreenSaveStack.start[1] = 1;
  frame_.CheckStartDisplay(frame::Detection::kFull);
  SetNormalColours();
  rt_.console.Cls();

  rt_.console.Locate(10, 5);
  rt_.console.PrintLine("Bitte warten einlesen der Daten");
  ReadQuizData();
  rt_.random.Seed(rt_.clock.Timer());

  FirstScreen();
  for (int t = 1; t <= 5; ++t) ChooseDefinition(t);
  for (int t = 1; t <= 5; ++t) FindTerm(t);
  EndScreen();
}

void FundamentalsQuiz::RefuseData(const std::string& problem) {
  rt_.files.Close(kFile);
  auto& con = rt_.console;
  if (con.CursorColumn() != 1) con.NewLine();
  con.PrintLine(std::string(kDataFileName) + ": " + problem);
  rt_.End(1);
}

// Reads three sections, each a count followed by that many pairs: name and symbol, number and
// syllable, term and definition. The halves of a pair land at the same index of two tables, and a
// filler at index 0 makes the first pair index 1.
void FundamentalsQuiz::ReadQuizData() {
  auto& files = rt_.files;
  auto& con = rt_.console;
  files.Open(kDataFileName, runtime::FileMode::kInput, kFile);
  auto read_count = [&]() { return static_cast<int>(runtime::ToInteger(files.ReadNumber(kFile))); };

  n_elem_ = read_count();
  if (n_elem_ < 1) RefuseData("keine Elemente (Abschnitt 1 ist leer)");
  element_names_.assign(1, "");
  element_symbols_.assign(1, "");
  for (int i = 1; i <= n_elem_; ++i) {
    element_names_.push_back(files.ReadItem(kFile));
    element_symbols_.push_back(files.ReadItem(kFile));
  }

  n_num_ = read_count();
  if (n_num_ < 1) RefuseData("keine Zahlsilben (Abschnitt 2 ist leer)");
  numbers_.assign(1, 0);
  syllables_.assign(1, "");
  for (int i = 1; i <= n_num_; ++i) {
    numbers_.push_back(static_cast<float>(files.ReadNumber(kFile)));
    syllables_.push_back(files.ReadItem(kFile));
  }

  n_term_ = read_count();
  // ChooseDefinition relies on this minimum too: it redraws until it finds an index other than the
  // right one, which could not end with a single term.
  if (n_term_ < kListRows) {
    RefuseData("nur" + runtime::NumberText(std::max(n_term_, 0)) +
               " Begriffe, die Auswahlliste braucht mindestens" + runtime::NumberText(kListRows));
  }
  terms_.assign(1, "");
  definitions_.assign(1, "");
  padded_terms_.assign(1, "");
  for (int i = 1; i <= n_term_; ++i) {
    const std::string term = files.ReadItem(kFile);
    const std::string definition = WithCommas(files.ReadItem(kFile));
    con.PrintLine("->" + term);
    con.PrintLine(definition);
    if (term.size() > kTermWidth) {
      // Filling the term up to the list's width cannot work: the run time's illegal function
      // call, with the term that caused it.
      files.Close(kFile);
      con.PrintLine(std::string(kDataFileName) + ": Begriff" + runtime::NumberText(i) +
                    std::string(" ist länger als 20 Zeichen: "_cp) + term);
      rt_.Error(runtime::err::kIllegalFunctionCall);
    }
    terms_.push_back(term);
    definitions_.push_back(definition);
    padded_terms_.push_back(term + runtime::Space(static_cast<int>(kTermWidth - term.size())));
  }
  files.Close(kFile);
  // The spare elements above each count.
  for (auto* table :
       {&element_names_, &element_symbols_, &syllables_, &terms_, &definitions_, &padded_terms_}) {
    table->resize(table->size() + 2);
  }
  numbers_.resize(numbers_.size() + 2);
}

// Prompt at column 5, answer from column 25, solution at column 50, shown after a right answer as
// well. The comparison is exact, so upper and lower case matter: "na" does not count for "Na".
void FundamentalsQuiz::AskText(int row, const std::string& shown, const std::string& answer) {
  auto& con = rt_.console;
  ++tasks_;
  con.Locate(row, 5);
  con.Print(shown);
  con.Locate(row, 25);
  if (con.InputString("", true, kLastAnswerColumn) == answer) {
    frame_.PlayShortJingle();
    ++right_;
  }
  con.Locate(row, 50);
  con.Print(answer);
  ShowScorePanel();
}

void FundamentalsQuiz::FirstScreen() {
  auto& con = rt_.console;
  con.Cls();
  SetReverseColours();
  con.Locate(1, 2);
  con.Print(std::string(" * *  Überprüfung der Chemiegrundlagen aus der Mittelstufe  * * "_cp));
  SetNormalColours();
  con.Locate(2, 5);
  con.Print(std::string("Auf gehts - 3 Elementsymbole         korrekte Lösung"_cp));
  con.Locate(3, 5);
  // The first arrow lands at 5 + 22 = 27, over the answers; the second at 27 + 1 + 22 = 50, where
  // the solutions are printed.
  con.Print(std::string(22, ' ') + kDownArrow + std::string(22, ' ') + kDownArrow);

  for (int row = 4; row <= 6; ++row) {
    const int k = Draw(n_elem_);
    AskText(row, element_names_[k], element_symbols_[k]);
  }
  con.Locate(8, 5);
  con.Print("Weiter mit - 3 Elementnamen");
  for (int row = 10; row <= 12; ++row) {
    const int k = Draw(n_elem_);
    AskText(row, element_symbols_[k], element_names_[k]);
  }
  con.Locate(14, 5);
  con.Print(std::string("Nun 2 Ziffern für die Zahlsilben"_cp));
  for (int row = 15; row <= 16; ++row) {
    ++tasks_;
    const int k = Draw(n_num_);
    con.Locate(row, 5);
    con.Print(syllables_[k]);
    con.Locate(row, 25);
    // Compared as numbers, not as text, which is why this loop does not use AskText. The table
    // holds single-precision values, so the typed value is narrowed likewise; 0.1 would otherwise
    // not match.
    if (static_cast<float>(runtime::Val(con.InputString("", true, kLastAnswerColumn))) ==
        numbers_[k]) {
      frame_.PlayShortJingle();
      ++right_;
    }
    con.Locate(row, 50);
    con.Print(runtime::NumberForm(numbers_[k]));
    ShowScorePanel();
  }
  con.Locate(18, 5);
  con.Print("Nun die Zahlsilben zu den Zahlen");
  for (int row = 19; row <= 20; ++row) {
    const int k = Draw(n_num_);
    AskText(row, runtime::NumberForm(numbers_[k]), syllables_[k]);
  }
  WaitAnyKey();
}

void FundamentalsQuiz::ChooseDefinition(int t) {
  auto& con = rt_.console;
  con.Cls();
  con.Locate(3, 5);
  con.Print("Weiter gehts - mit chemischen Begriffen; noch :" + runtime::NumberForm(6 - t));
  ShowScorePanel();
  ++tasks_;

  const int r = Draw(n_term_);
  con.Locate(6, 5);
  con.Print("Vorgegebener Begriff: ");
  SetReverseColours();
  con.Print("  " + terms_[r] + "  ");
  SetNormalColours();

  options_.fill("");
  // a is the slot of the right definition; the wrong ones fill the other three in order. With a =
  // 2, slot runs 1, then 2 raised to 3, then 4. A wrong draw is checked against r but not against
  // the other wrong ones, so two of them can be equal.
  const int a = Draw(4);
  options_[a] = definitions_[r];
  int slot = 0;
  for (int w = 0; w < 3; ++w) {
    int c = r;
    while (c == r) c = Draw(n_term_);
    ++slot;
    if (slot == a) ++slot;
    options_[slot] = definitions_[c];
  }
  for (int i = 1; i <= 4; ++i) {
    con.Locate(3 * i + 6, 2);
    // substr drops the sign blank; "1) " then fills columns 2 to 4, and the text starts at 5, the
    // start count handed to WordWrap.
    con.Print(runtime::NumberText(i).substr(1) + ") ");
    WordWrap(options_[i], 5, 75, 5);
  }

  con.Locate(21, 2);
  con.Print("Welcher Text entspricht dem vorgegebenen Begriff 1, 2, 3 oder 4 ");
  const bool right = runtime::Val(con.InputString("", true, con.columns())) == a;
  if (right) {
    frame_.PlayShortJingle();
    ++right_;
    con.Locate(22, 2);
    con.Print("Korrekt! ");
  }
  con.Print(std::string("Die richtige Lösung ist "_cp) + runtime::NumberForm(a));
  ShowScorePanel();
  WaitAnyKey();
}

void FundamentalsQuiz::FindTerm(int t) {
  auto& con = rt_.console;
  con.Cls();
  con.Locate(2, 3);
  con.Print(std::string("Zum Schluß "_cp) + runtime::NumberForm(6 - t) + "Begriff(e) suchen");
  con.Locate(3, 3);
  con.Print(" Hier der Text:");
  ShowScorePanel();

  const int r = Draw(n_term_);
  con.Locate(4, 3);
  // The limit is narrower than the 75 of ChooseDefinition because this text stands beside the
  // score panel, whose box begins at column 66.
  WordWrap(definitions_[r], 3, 65, 3);
  ++tasks_;

  std::int16_t row_out = 0;
  const std::int16_t list_colour = static_cast<std::int16_t>(rt_.console.background());
  dialog::SelectFromList(tk_, 7, 12, 24, kListRows, kListRows, static_cast<std::int16_t>(n_term_),
                         0, 14, std::string(" Wähle den Begriff"_cp), selection_, list_colour,
                         padded_terms_, row_out, 0, 0);
  // The choice is an index into padded_terms_, which runs parallel to terms_. The index decides:
  // if a term occurred twice, only the drawn entry would count.
  if (selection_ == r) {
    con.Locate(10, 60);
    con.Print(" Korrekt!");
    ++right_;
  }
  con.Locate(12, 60);
  con.Print(terms_[r]);
  ShowScorePanel();
  WaitAnyKey();
}

void FundamentalsQuiz::EndScreen() {
  auto& con = rt_.console;
  con.Cls();
  ShowScorePanel();
  con.Locate(10, 10);
  con.Print("Deine Leistung war " + grade_text_);
  con.Locate(22, 10);
  con.Print("Nochmal: Taste [n] - Ende beliebige Taste");
  std::string key;
  while (key.empty()) key = con.KeyText();
  if (key == "n") rt_.Restart();
}

// The box is drawn first and the values over it. A number fills columns 76 to 79, up to the border
// at 80, because PanelNumber makes 5 and 10 equally wide; that holds up to 99.
void FundamentalsQuiz::ShowScorePanel() {
  auto& con = rt_.console;
  const Grade grade = GradeFor(right_, tasks_);
  grade_text_ = std::string(grade.text);
  const std::string_view lines[] = {
      "┌─────────────┐"_cp, "│Aufgaben:    │"_cp, "├─────────────┤"_cp, "│Richtig :    │"_cp,
      "├─────────────┤"_cp, "│Note    :    │"_cp, "└─────────────┘"_cp,
  };
  for (int i = 0; i < 7; ++i) {
    con.Locate(1 + i, 66);
    con.Print(std::string(lines[i]));
  }
  con.Locate(2, 76);
  con.Print(PanelNumber(tasks_));
  con.Locate(4, 76);
  con.Print(PanelNumber(right_));
  con.Locate(6, 77);
  con.Print(std::string(grade.code));
}

// The normal colours are back before the wait, so the Cls that opens the next screen clears in
// them.
void FundamentalsQuiz::WaitAnyKey() {
  auto& con = rt_.console;
  rt_.sound.Beep();
  SetReverseColours();
  con.Locate(23, 25);
  con.Print(std::string(" Bitte beliebige Taste drücken "_cp));
  SetNormalColours();
  while (con.KeyText().empty()) {
  }
}

// A word includes its trailing blank, and count tracks the column reached: at 70 with a limit of
// 75, a six-character word makes 76, so a line end and a tab come before it.
void FundamentalsQuiz::WordWrap(const std::string& text, int start_count, int limit,
                                int continuation_column) {
  auto& con = rt_.console;
  std::string word;
  int count = start_count;
  for (char c : text) {
    word += c;
    if (c != ' ') continue;
    count += static_cast<int>(word.size());
    if (count > limit) {
      con.NewLine();
      con.Tab(continuation_column);
      count = 5;
    }
    con.Print(word);
    word.clear();
  }
  // Whatever follows the last blank comes out here; an empty text gives just a line end.
  con.PrintLine(word);
}

}  // namespace apps::fundquiz
