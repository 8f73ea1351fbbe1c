#include "apps/equations/eqsolve/eqsolve.h"

#include <cmath>

#include "runtime/numbers.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::eqsolve {

using namespace text::literals;

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kInputRow = 4;
constexpr int kDigitRow = 5;
const std::string kSpacePrompt{"       Bitte Leertaste Drücken!         "_cp};
constexpr char kEnter = '\r';
constexpr char kBackspace = '\b';

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The coefficient as written before a formula: nothing for 1, otherwise the number and a blank.
std::string CoefficientText(long coefficient) {
  if (coefficient == 1) return "";
  // For a number that is not negative the first character of NumberText is dropped, as it only
  // holds the place of the sign; a minus is kept. So 12 gives "12 " and -2 gives "-2 ".
  return runtime::NumberText(static_cast<double>(coefficient)).substr(coefficient < 0 ? 0 : 1) +
         " ";
}

// 20 less half the length, halves to the even neighbour.
int CentringColumn(int length) {
  // A length of 33 gives 3.5 and so column 4; a length of 35 gives 2.5 and so column 2. Lengths
  // from 39 give 0 or less, which WriteBlock takes as too long to centre.
  return static_cast<int>(std::nearbyint(20.0 - length / 2.0));
}

}  // namespace

// Polls until a key text arrives. The text can be longer than one character, so callers compare
// the whole string or check its size first.
std::string Eqsolve::WaitForKey() {
  for (;;) {
    std::string key = rt.console.KeyText();
    if (!key.empty()) return key;
  }
}

void Eqsolve::RunCoefficientCalculator() {
  auto& con = rt.console;
  frame.CheckStartDisplay(frame::Detection::kShort);
  frame.SetUpScreen(40, {1, 15, 1}, frame::StartColours{0, 15, 0});
  SetColours(15, 1);
  con.Cls();
  SetColours(1, 15);
  con.Locate(2, 5);
  con.Print(runtime::Space(33));
  con.Locate(3, 5);
  con.Print(std::string("   Gleichungen - Stöchiometrie   "_cp));
  con.Locate(4, 5);
  con.Print(runtime::Space(33));
  SetColours(15, 1);
  con.Locate(6, 1);
  const std::string intro[] = {
      " Dieses Programm berechnet Ihnen die",
      std::string(" Koeffizienten für ein  gegebenes "_cp),
      " Reaktionschema.",
      "",
      " Es berechnet nicht etwa die Formeln der",
      " zu erwartenden Produkte.",
      "",
      " Geben Sie die Stoffe in Formelschreib-",
      " weise ein.",
  };
  for (const auto& line : intro) con.PrintLine(line);
  con.Locate(20, 1);
  con.PrintLine(std::string("  Was möchten Sie ?"_cp));
  con.PrintLine("     1 ...   Neue Rechnung");
  con.PrintLine("     2 ...   Programm beenden");
  for (;;) {
    const std::string key = WaitForKey();
    if (key == "1") break;
    if (key == "2") {
      con.Cls();
      frame.ResetScreenAndExit();
    }
  }

  con.Cls();
  con.Locate(2, 2);
  con.Print("\a");
  const float first = static_cast<float>(con.InputNumber("Wieviele Ausgangsstoffe"));
  con.Locate(6, 2);
  frame.PlayShortJingle();
  const float second = static_cast<float>(con.InputNumber("Wieviele Produkte "));
  if (first < 1 || second < 1 || first + second > kMaxSubstances) ReportInputError();
  // The loop counts whole substances: a count that is not whole stands for the whole number it
  // rounds to, halves to the even one (1.5 and 2.5 are both 2).
  starting_materials = runtime::ToInteger(first);
  products = runtime::ToInteger(second);
  total = starting_materials + products;
  if (total > kMaxSubstances) ReportInputError();

  con.Cls();
  for (int s = 1; s <= total; ++s) {
    for (int row = 1; row <= 5; ++row) {
      con.Locate(row, 1);
      con.Print(runtime::Space(39));
    }
    InputSubstanceFormula(s);
    const double sign = s <= starting_materials ? 1 : -1;
    symbols.ClearCounts();
    ParseCurrentSubstance(formula[s], sign);
    matrix.StoreSubstanceColumn(symbols, s, total);
  }
  ShowProcessingBox();
  // The charge pseudo-substance "+-": one more variable, so that only the net charge balances.
  symbols.ClearCounts();
  ParseCurrentSubstance("+- ", 1);
  matrix.StoreSubstanceColumn(symbols, 0, total);
  SolveAndShow();
}

void Eqsolve::ShowFormulaInputHelp() {
  auto& con = rt.console;
  con.Locate(10, 1);
  con.Print(runtime::StringOf(40, '\xC4'));
  const std::string help[] = {
      std::string("Geben Sie die Antworten normal in Groß-"_cp),
      "Kleinschrift ein ! Ziffern werden dabei",
      "vom Rechner automatisch tiefer gesetzt!",
      "",
      "Ionen geben Sie bitte so ein:",
      "        Fe+++           !",
      "",
      std::string("Wenn Sie sich vertippt haben, können"_cp),
      "die Eingabe mit der Taste :",
      std::string("    'Backspace'       löschen"_cp),
      "",
      "Tippen Sie nach jeder kompletten Ein-",
  };
  for (const auto& line : help) con.PrintLine(line);
  con.Print("gabe die    'Enter'  - Taste");
}

void Eqsolve::WriteInputCell(int row, int column, const std::string& text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const int col = column + static_cast<int>(k);
    // Only the display is cut off at the edge; the formula text itself goes on growing.
    if (col < 1 || col > kColumns) continue;
    rt.console.Locate(row, col);
    rt.console.Print(text.substr(k, 1));
  }
}

void Eqsolve::MoveInputCursor(int column) {
  if (column >= 1 && column <= kColumns) rt.console.Locate(kInputRow, column);
}

// Edits formula[substance] in place until Enter. Letters go to the input row and digits to the row
// below, each in its own column: for H2O the H stands in column 4, the 2 in column 5 of the lower
// row and the O in column 6.
void Eqsolve::InputSubstanceFormula(int substance) {
  auto& con = rt.console;
  ShowFormulaInputHelp();
  const bool product = substance > starting_materials;
  const int number = product ? substance - starting_materials : substance;
  if (product) {
    frame.PlayShortJingle();
    SetColours(15, 1);
  }
  con.Locate(2, 2);
  con.Print("Eingabe des", number, ". ", product ? "Produkts" : "Ausgangsstoffes", " :");
  SetColours(1, 15);
  con.PrintLine("");
  con.Locate(kInputRow, 1);
  con.Print("\xC4\x10 ");

  std::string& text = formula[substance];
  text.clear();
  // Where the next letter goes: the input row shows the text with its digits lowered, and a
  // charge sign takes the five cells of its " ??+?" mark.
  int cursor = 4;
  for (;;) {
    const std::string key = WaitForKey();
    // Keys with a longer text, such as cursor keys, are no input here.
    if (key.size() != 1) continue;
    const char c = key[0];
    const int length = static_cast<int>(text.size());
    if (IsDigit(c)) {
      WriteInputCell(kDigitRow, 4 + length, key);
      text += c;
      cursor = 4 + length + 1;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '(' || c == ')' ||
               c == '[' || c == ']') {
      WriteInputCell(kInputRow, cursor, key);
      text += c;
      ++cursor;
    } else if (c == '+' || c == '-') {
      WriteInputCell(kInputRow, cursor, std::string(" ??") + c + "?");
      text += c;
      cursor += 5;
    } else if (c == kEnter) {
      // The result display relies on this blank as well: it keeps the formula apart from the "+ "
      // that follows. An empty entry becomes a single blank, which the parser accepts without
      // adding a symbol.
      text += ' ';
      return;
    } else if (c == kBackspace && length > 0) {
      // The last character may stand in either row, so the cell is blanked in both.
      WriteInputCell(kDigitRow, 3 + length, " ");
      WriteInputCell(kInputRow, 3 + length, " ");
      text.pop_back();
      cursor = 4 + length - 1;
    } else {
      continue;
    }
    MoveInputCursor(cursor);
  }
}

// Returns only for a formula that was parsed completely. The other cases need no break, since
// their last call never returns.
void Eqsolve::ParseCurrentSubstance(const std::string& text, double sign) {
  switch (ParseSubstanceFormula(text, sign, symbols)) {
    case ParseResult::kOk:
      return;
    case ParseResult::kMalformed:
      ReportInputError();
    case ParseResult::kOverflow:
      rt.console.PrintLine("");
      rt.console.PrintLine(" Ueberlauf !");
      WaitSpaceAndRestart();
  }
}

void Eqsolve::ShowProcessingBox() {
  auto& con = rt.console;
  con.Cls();
  const std::string_view box[] = {
      "&&&&&&&&&&&&&&&&",    "&              &", "& Verarbeitung &", "&              &",
      "&   läuft      &"_cp, "&              &", "&&&&&&&&&&&&&&&&",
  };
  for (int i = 0; i < 7; ++i) {
    con.Locate(5 + i, 10);
    con.PrintLine(std::string(box[i]));
  }
}

void Eqsolve::SolveAndShow() {
  auto& con = rt.console;
  // For a Next from 0 up to but not including 1 this yields a whole number from 4 to 6507. The
  // generator is seeded from the timer again at each call.
  auto filler = [this] {
    rt.random.Seed(rt.clock.Timer());
    return std::floor(rt.random.Next() * 6504.0) + 4;
  };
  // The rows are the symbols met so far, the two charge signs included. Every case ends in a call
  // that does not return, so none falls through.
  switch (matrix.Solve(symbols.size(), total, filler)) {
    case SolveOutcome::kSolved:
      ShowIntegerCoefficients();
    case SolveOutcome::kNotSolvable:
      con.PrintLine("");
      con.PrintLine(std::string(" Nicht lösbar !"_cp));
      ReportInputError();
    case SolveOutcome::kTooFewData:
      con.PrintLine("Zuwenig Daten");
      WaitSpaceAndRestart();
    case SolveOutcome::kNoSolution:
      ReportInputError();
  }
  // Only a value outside the listed outcomes gets here; a [[noreturn]] function must not run off
  // its end.
  ReportInputError();
}

void Eqsolve::WriteBlock(int row, int centring_length, const std::string& upper,
                         const std::string& middle, const std::string& lower) {
  auto& con = rt.console;
  const int column = CentringColumn(centring_length);
  const int length = static_cast<int>(middle.size());
  // The block is centred only if it fits in both directions. A centring length of 38 gives column
  // 1; 39 gives 0.5, rounded to 0, and goes to the pieces below.
  if (column >= 1 && column + length - 1 <= kColumns && row + 2 <= kRows) {
    con.Locate(row, column);
    con.Print(upper);
    con.Locate(row + 1, column);
    con.Print(middle);
    con.Locate(row + 2, column);
    con.PrintLine(lower);
    return;
  }
  // Too long to centre: the lines in pieces of a whole row, three rows a piece, scrolling
  // the screen when they reach its end.
  if (row <= kRows) {
    con.Locate(row, 1);
  } else {
    con.NewLine();
  }
  // The three lines must be equally long, because the length of the middle one also bounds the
  // substr calls on the others. A block of 90 cells is cut at 0, 40 and 80.
  for (int from = 0; from < length; from += kColumns) {
    for (const std::string* line : {&upper, &middle, &lower}) {
      con.Print(line->substr(static_cast<std::size_t>(from), kColumns));
      con.NewLine();
    }
  }
}

void Eqsolve::ShowIntegerCoefficients() {
  auto& con = rt.console;
  con.Cls();
  SetColours(15, 1);
  con.Locate(1, 1);
  con.Print(std::string("            L ö s u n g                 "_cp));
  con.Locate(2, 1);
  con.Print(std::string("    A u s g a n g s s t o f f e :       "_cp));
  SetColours(1, 15);

  std::string upper, middle, lower;
  // Each call adds texts of equal length to the three lines, which keeps indices and charges under
  // and over their own column. A coefficient of 2 before H2O gives "2 H O " in the middle line and
  // "   2  " in the lower one.
  auto append = [&](const std::string& up, const std::string& mid, const std::string& low) {
    upper += up;
    middle += mid;
    lower += low;
  };
  int products_row = 0;
  for (int s = 1; s <= total; ++s) {
    const std::string coefficient = CoefficientText(matrix.Coefficient(s));
    const std::string gap(coefficient.size(), ' ');
    append(gap, coefficient, gap);
    for (char c : formula[s]) {
      const std::string ch(1, c);
      if (IsDigit(c)) {
        append(" ", " ", ch);
      } else if (c == '+' || c == '-') {
        append(ch, " ", " ");
      } else {
        append(" ", ch, " ");
      }
    }
    if (s != starting_materials) append("  ", "+ ", "  ");
    // Reached once in each run, as there is at least one starting material and one product. The
    // lines are emptied so that they can collect the products.
    if (s == starting_materials) {
      WriteBlock(4, static_cast<int>(upper.size()), upper, middle, lower);
      upper.clear();
      middle.clear();
      lower.clear();
      SetColours(15, 1);
      con.PrintLine("");
      con.PrintLine(kSpacePrompt);
      WaitForKey();
      // Read from the console rather than computed, since a long block may have scrolled the
      // screen. The heading of the products then overwrites the prompt.
      const int prompt_row = con.CursorRow() - 1;
      con.Locate(prompt_row, 1);
      con.Print(std::string("          P r o d u k t e :             "_cp));
      SetColours(1, 15);
      products_row = prompt_row + 2;
    }
  }
  const int length = static_cast<int>(upper.size());
  // Drops the separator appended after the last product. The length was taken before, so the block
  // is centred as if the separator were still there.
  for (std::string* line : {&upper, &middle, &lower}) line->resize(line->size() - 2);
  WriteBlock(products_row, length, upper, middle, lower);
  WaitSpaceAndRestart();
}

void Eqsolve::WaitSpaceAndRestart() {
  SetColours(15, 1);
  rt.console.PrintLine("");
  WaitSpaceAndRestartPrompt();
}

void Eqsolve::WaitSpaceAndRestartPrompt() {
  rt.console.PrintLine("");
  rt.console.Print(kSpacePrompt);
  SetColours(1, 15);
  // Only a single blank ends the wait; other keys are dropped.
  while (WaitForKey() != " ") {
  }
  rt.Restart();
}

void Eqsolve::ReportInputError() {
  rt.sound.Tone(90, 5);
  rt.console.PrintLine("");
  rt.console.PrintLine(" Fehler - Evtl. Eingabefehler ");
  WaitSpaceAndRestartPrompt();
}

}  // namespace apps::eqsolve
