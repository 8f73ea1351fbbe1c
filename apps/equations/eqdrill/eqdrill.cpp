/*
 * Runs one round per pupil and, inside it, one round per equation until Esc. The equation is
 * parsed while it is printed, which fills the slots with the expected coefficient and screen
 * position of each substance; input, checking and hints then work from these slots, so drawing
 * comes first. The input loop and the checking methods steer each other through the returned Next
 * value, while warned, second_attempt and help_mode record how far the pupil has got with the
 * current equation.
 */
#include "apps/equations/eqdrill/eqdrill.h"

#include <cmath>

#include "apps/equations/eqdrill/drill_equations.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::eqdrill {

using namespace text::literals;

namespace {

constexpr char kEnter = '\r';
constexpr char kEsc = '\x1b';
const std::string kEnterSymbol = "\x11\xC4\xD9";  // ◄─┘
const std::string kArrowUp = "\x18";
constexpr int kEquationRow = 10;
constexpr int kEquationColumn = 5;

std::string Cp(const char* utf8) {
  return text::cp437::FromUtf8(utf8);
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void Eqdrill::At(int row, int column, const std::string& text) {
  rt.console.Locate(row, column);
  rt.console.Print(text);
}

// The count is in cells, so the rows covered depend on the width: 120 cells are three rows at 40
// columns, one and a half at 80. The cursor stays hidden until a caller shows it again.
void Eqdrill::ClearCells(int row, int count) {
  rt.console.ShowCursor(false);
  At(row, 1, runtime::Space(count));
}

// The loops have no exit of their own; the program is left from ShowDrillStatistics. StartWalk
// needs the name for its seed, and WorkOnEquation needs the slots filled by ShowDrillEquation.
void Eqdrill::RunCoefficientDrill() {
  frame.CheckStartDisplay(frame::Detection::kShort);
  frame.SetUpScreen(40, {15, 5, 5});
  for (;;) {
    ShowTitle();
    AskName();
    StartWalk();
    for (;;) {
      ShowDrillEquation();
      WorkOnEquation();
      if (ContinuePrompt()) break;
      ChooseNextEquation();
    }
    ShowDrillStatistics();
  }
}

void Eqdrill::ShowTitle() {
  auto& con = rt.console;
  SetColours(15, 4);
  con.Cls();
  con.Locate(3, 1);
  con.PrintLine(Cp("┌─────────────────────────────────────┐"));
  con.PrintLine(Cp("│  EINRICHTEN CHEMISCHER GLEICHUNGEN  │"));
  con.PrintLine(Cp("│   TBX-Software der QV-Arbeitsgruppe │"));
  con.PrintLine(Cp("└─────────────────────────────────────┘"));
  con.Locate(7, 4);
  con.PrintLine(Cp("Dieses Programm stellt  Dir Übungsauf-"));
  con.PrintLine("gaben zu den chemischen Gleichungen.");
  con.Locate(11, 4);
  con.Print(Cp("Um die Gleichungen einzurichten, muß "));
  con.PrintLine(Cp("für jeden Stoff der richtige Koeffizi-"));
  con.PrintLine("ent vor die entsprechende Formel ge-");
  con.PrintLine("tippt werden.");
  con.PrintLine("Wenn Du eine 1 als Koeffizient eingibst,");
  con.PrintLine("setzt der Rechner ein Leerzeichen an  ");
  con.PrintLine("die entsprechende Stelle.");
  con.Locate(18, 4);
  con.Print("Man kann maximal zweistellige Koeffizi-");
  con.PrintLine("enten eingeben.");
  con.Locate(22, 7);
  con.Print(Cp("Bitte drücke irgendeine Taste !"));
  con.WaitKey();

  con.Cls();
  At(15, 11, "Moment Bitte.");
  worked = right_first = right_second = wrong_answers = 0;
  if (equations.empty()) {
    table = runtime::ConstantTable(DrillEquationLines());
    equations.push_back("");  // items count from 1
    for (;;) {
      // Room for 200 items; a table without its end item stops there.
      const std::string item = table.ReadString();
      equations.push_back(item);
      if (item == "X" || static_cast<int>(equations.size()) > kMaxItems) break;
    }
    // Two entries are no equations: the empty one at index 0 and the end item. With 74 equations
    // the vector holds 76.
    equation_count = static_cast<int>(equations.size()) - 2;
  }
}

void Eqdrill::AskName() {
  auto& con = rt.console;
  con.Cls();
  con.Locate(8, 3);
  con.PrintLine("Bitte gib deinen Vornamen ein und", Cp(" drücke dann: "), kEnterSymbol, "!");
  con.Locate(5, 5);
  // The name keeps to its row: the instructions stand below it.
  name = con.InputString(Cp("Wie heißt Du "), true, con.columns());
  if (name.empty()) name = "Feigling";
}

void Eqdrill::StartWalk() {
  // Only the first character counts, so every name beginning with A seeds with 65. The cast keeps
  // codes above 127 from turning negative where char is signed.
  rt.random.Seed(static_cast<unsigned char>(name[0]));
  number = static_cast<int>(std::floor(5 * rt.random.Next())) + 1;
}

void Eqdrill::ChooseNextEquation() {
  // A step of three to five cannot repeat an equation before the end is passed; then the walk
  // restarts among the first five. From 72 a step of 3 gives 75, beyond 74, and so a new start.
  number += 3 + static_cast<int>(std::floor(3 * rt.random.Next()));
  while (number > equation_count) number = static_cast<int>(std::floor(5 * rt.random.Next())) + 1;
}

// Prints and parses in one pass: where the cursor stands when a "?" goes out becomes the slot's
// position. The positions hold only for the current screen width.
void Eqdrill::DrawKeyBoxAndEquation() {
  auto& con = rt.console;
  con.Locate(1, 1);
  con.PrintLine(Cp("┌─────────────────────────────────────┐"));
  con.PrintLine(Cp("│ Bedienung: Zifferntasten [0] - [9]  │"));
  con.PrintLine(Cp("│ Bewegung: rechts ["), "\x1A", "] - links [", "\x1B", Cp("]    │"));
  con.PrintLine(Cp("│ Alles Nochmal: [x], Eingabeende: "), kEnterSymbol, Cp("│"));
  con.PrintLine(Cp("└─────────────────────────────────────┘"));
  Colour(10);
  con.Locate(kEquationRow, kEquationColumn);
  const std::string& text = equations[static_cast<std::size_t>(number)];
  const std::size_t n = text.size();
  std::size_t i = 0;
  int k = 1;
  auto skip_blanks = [&] {
    while (i < n && text[i] == ' ') ++i;
  };
  for (;;) {
    skip_blanks();
    if (i >= n) break;
    std::string coefficient = "1";
    if (text[i] >= '1' && text[i] <= '9') {
      // At most two digits are taken: "13 O2" yields 13, "2H2" yields 2. As a leading 0 is not
      // accepted, slot.right stays above zero for the later division.
      coefficient = text.substr(i, i + 1 < n && IsDigit(text[i + 1]) ? 2 : 1);
      i += coefficient.size();
    }
    CoefficientSlot& slot = slots[static_cast<std::size_t>(std::min(k, kMaxSlots))];
    slot.right_text = coefficient;
    slot.right = static_cast<float>(runtime::Val(coefficient));
    slot.row = con.CursorRow();
    slot.column = con.CursorColumn();
    con.Print("? ");
    bool more = false;
    for (;;) {
      skip_blanks();
      if (i >= n) break;
      const char c = text[i++];
      if (c == '+') {
        con.Print(" + ");
        more = true;
        break;
      }
      if (c == '=') {
        con.Print(" \xCD\xCD\x10 ");
        more = true;
        break;
      }
      // The coefficient is already consumed, so a digit here is an index within the formula, like
      // the 2 in H2O. The control codes around it move the cursor down a row and back up.
      if (IsDigit(c)) {
        con.Print("\x1F");
        // After the last column nothing more fits into the row, not even a cursor move.
        const bool last_column = con.CursorColumn() == con.columns();
        con.Print(std::string(1, c));
        if (last_column) con.NewLine();
        con.Print("\x1E");
      } else {
        con.Print(std::string(1, c));
      }
    }
    if (!more) break;
    if (k < kMaxSlots) ++k;
  }
  slot_count = k;
}

void Eqdrill::ShowDrillEquation() {
  auto& con = rt.console;
  ++worked;
  warned = second_attempt = help_mode = false;
  Colour(7);
  con.Cls();
  DrawKeyBoxAndEquation();
  // A cursor below the first mark's row means the equation ran past the line end. The change to 80
  // columns happens once, and the second drawing replaces the slot positions of the narrow layout.
  if (con.CursorRow() > slots[1].row && !wide) {
    wide = true;
    con.Width(80);
    Colour(2);
    con.Cls();
    At(3, 45, "Achtung jetzt wird auf kleinere");
    At(5, 45, "Zeichen umgestellt.");
    Colour(2);
    DrawKeyBoxAndEquation();
  }
  for (int s = 1; s <= slot_count; ++s) {
    // Slots are reused between equations. Starting from 1 lets an untouched "?" count as 1: in
    // 2Na+Cl2=2NaCl the mark before Cl2 may be left alone.
    slots[s].typed = 1;
    slots[s].typed_text.clear();
  }
  Colour(7);
  current = 1;
}

// The arrow shares its cell with the first character of the slot's "XX" mark and overwrites it.
// Callers must put the cursor back on the slot afterwards.
void Eqdrill::DrawArrow(int slot, bool shown) {
  const CoefficientSlot& s = slots[slot];
  rt.console.Locate(s.row + 2, s.column);
  if (shown) {
    rt.console.PrintLine(kArrowUp);
  } else {
    rt.console.Print(" ");
  }
}

bool Eqdrill::OnMark(int slot) {
  return rt.console.CursorRow() == slots[slot].row &&
         rt.console.CursorColumn() == slots[slot].column;
}

void Eqdrill::ShowSolution() {
  for (int s = 1; s <= slot_count; ++s) At(slots[s].row - 2, slots[s].column, slots[s].right_text);
}

// kArrow redraws the arrow and puts the cursor on the slot, kKey leaves the cursor where it is,
// and kHandleKey takes pending_key instead of waiting for a key.
void Eqdrill::WorkOnEquation() {
  auto& con = rt.console;
  Next next = Next::kArrow;
  std::string key;
  for (;;) {
    if (next == Next::kContinuePrompt) return;
    CoefficientSlot& slot = slots[current];
    if (next == Next::kArrow) {
      DrawArrow(current, true);
      con.Locate(slot.row, slot.column);
    }
    if (next == Next::kHandleKey) {
      key = pending_key;
    } else {
      key = con.WaitKey();
    }
    next = Next::kKey;
    if (key.size() == 1 && IsDigit(key[0])) {
      // A first digit replaces the old entry and blanks its second cell; a second is appended and
      // sends the cursor back to the mark. Typing 1, 3, 2 gives "1", "13", then "2", so an entry
      // never exceeds two digits.
      if (OnMark(current)) {
        con.Print(key + " ");
        con.Locate(slot.row, slot.column + 1);
        slot.typed_text = key;
      } else {
        con.Print(key);
        slot.typed_text += key;
        next = Next::kArrow;
      }
      continue;
    }
    // A 1 is blanked on the screen but kept in typed_text. Waiting for a non-digit key lets 12 be
    // typed without losing its first digit.
    if (slot.typed_text == "1") {
      At(slot.row, slot.column, " ");
      con.Locate(slot.row, slot.column);
    }
    // Arrow keys arrive as two characters, the second being the PC scan code: M for right, K for
    // left. The empty case is separate because back() needs at least one character.
    const char last = key.empty() ? '\0' : key.back();
    if (key == "X" || key == "x") {
      for (int s = 1; s <= slot_count; ++s) At(slots[s].row, slots[s].column, "? ");
      current = 1;
      next = Next::kArrow;
    } else if (key.size() == 1 && key[0] == kEnter) {
      next = CheckDrillAnswer();
    } else if (key == ">" || key == "." || last == 'M') {
      if (current < slot_count) ++current;
      if (current > 1) DrawArrow(current - 1, false);
      DrawArrow(current, true);
      // slot may still refer to the substance just left, so the new position is looked up through
      // current.
      con.Locate(slots[current].row, slots[current].column);
    } else if (key == "<" || key == "," || last == 'K') {
      // After a first digit the cursor is off the mark, and this key only returns it to the start
      // of the same slot; the next press moves to the previous one.
      if (OnMark(current) && current > 1) --current;
      if (current < slot_count) DrawArrow(current + 1, false);
      DrawArrow(current, true);
      con.Locate(slots[current].row, slots[current].column);
    }
  }
}

// The first Enter only asks for another look; the next one is the first real check, and a failure
// there allows one more counted attempt. In help mode the pupil may try without limit.
Eqdrill::Next Eqdrill::CheckDrillAnswer() {
  auto& con = rt.console;
  if (!warned) {
    warned = true;
    con.Locate(18, 1);
    con.Print("\a");
    con.PrintLine(Cp("Überprüfe deine Antwort nocheinmal! "));
    con.PrintLine("");
    con.PrintLine(Cp("Wenn Du meinst, daß alles richtig ist,"));
    con.Print(Cp("     dann drücke : "), kEnterSymbol);
    con.Print("Die Antwort wird dann gecheckt.");
    current = 1;
    return Next::kArrow;
  }
  ClearCells(18, 250);
  int wrong = 0;
  int last_wrong = 1;
  for (int s = 1; s <= slot_count; ++s) {
    CoefficientSlot& slot = slots[s];
    const double value = runtime::Val(slot.typed_text);
    // An empty or "0" text leaves the value as it was.
    if (value > 0) slot.typed = static_cast<float>(value);
    // Exact comparison works because both sides are whole numbers of at most two digits, which
    // float holds exactly.
    if (slot.typed == slot.right) {
      slot.mark = "  ";
    } else {
      slot.mark = "XX";
      ++wrong;
      last_wrong = s;
    }
    At(slot.row + 2, slot.column, slot.mark);
  }

  if (wrong == 0) {
    // Tested before the counters, because the equation was already counted as wrong when help mode
    // began.
    if (help_mode) {
      At(14, 5, "OK");
      return Next::kContinuePrompt;
    }
    if (second_attempt) {
      ++right_second;
      ClearCells(15, 320);
    } else {
      ++right_first;
    }
    frame.PlayFanfare();
    static const char* const kPraise[] = {"Sehr gut!", "R I C H T I G !", "GUT GEMACHT !"};
    const int choice = static_cast<int>(std::floor(3 * rt.random.Next()));
    At(14, 5, kPraise[choice]);
    return Next::kContinuePrompt;
  }
  if (help_mode) {
    At(15, 1, "   NOCH MAL!     ");
    current = 1;
    return Next::kArrow;
  }
  if (second_attempt) return SecondFailure();

  second_attempt = true;
  if (wrong == 1) {
    con.Locate(15, 2);
    rt.sound.Tone(90, 4);
    con.PrintLine("Es ist nur ein Koeffizient falsch ! ");
    con.PrintLine("Also weiter .....");
    current = last_wrong;
    return Next::kArrow;
  }
  bool multiple = true;
  // Tests whether the entries are one common multiple of the right values. For 2H2+O2=2H2O the
  // entries 4, 2, 4 give 2 at every slot, and the hint says to divide by 2. Equal ratios round to
  // the same float, so the exact test below holds.
  const float quotient = slots[slot_count].typed / slots[slot_count].right;
  for (int s = 1; s <= slot_count; ++s) {
    if (slots[s].typed / slots[s].right != quotient) multiple = false;
  }
  if (multiple) {
    con.Locate(15, 1);
    con.Print("\a");
    con.PrintLine(" Deine Koeffizienten sind nicht ganz ");
    con.PrintLine("falsch. Du solltest sie aber noch ver-");
    con.PrintLine("einfachen: Teile durch ", quotient, "!");
    current = 1;
    return Next::kArrow;
  }
  con.Locate(15, 1);
  con.PrintLine(" Die Koeffizienten, die Du falsch ein- ");
  con.PrintLine("gegeben hast, sond mit XX markiert. ");
  con.PrintLine("");
  con.PrintLine("Versuche sie richtig aus zurechnen ");
  con.PrintLine("und einzugeben!");
  con.PrintLine("Hole Hilfe, falls Du nicht klar kommst.");
  con.PrintLine("");
  con.PrintLine(" Wenn Du die richtige Antwort sehen");
  con.Print(Cp("willst, drücke die Taste: [A]"));
  current = 1;
  con.SetCursorShape(7, 7);
  con.ShowCursor(true);
  con.Locate(slots[1].row, slots[1].column);
  const std::string key = con.WaitKey();
  if (key == "A" || key == "a") {
    ++wrong_answers;
    ShowSolution();
    return Next::kContinuePrompt;
  }
  ClearCells(20, 120);
  if (key == "I" || key == "i") {
    help_mode = true;
    ++wrong_answers;
    return Next::kArrow;
  }
  // ClearCells has hidden the cursor, and kHandleKey skips the positioning that kArrow does, so
  // both are done here. The key is then handled as input: a 3 pressed at the hint becomes the
  // first digit of slot 1.
  con.ShowCursor(true);
  con.Locate(slots[1].row, slots[1].column);
  pending_key = key;
  return Next::kHandleKey;
}

Eqdrill::Next Eqdrill::SecondFailure() {
  auto& con = rt.console;
  // Counted once on entry, whichever key follows, so choosing help below adds nothing.
  ++wrong_answers;
  ClearCells(15, 390);
  con.Locate(15, 1);
  rt.sound.Tone(90, 5);
  con.PrintLine("Immer noch Falsch!! Versuche Dir noch ");
  con.PrintLine("einmal das Prinzip des Einrichtens von");
  con.PrintLine(Cp("Gleichungen vor Augen zu führen!"));
  con.PrintLine("");
  con.PrintLine(Cp("Wenn Du die Lösung sehen willst, dann"));
  con.PrintLine(Cp("drücke die Taste: [A] .Willst Du,ohne"));
  con.PrintLine(Cp("die korrekte Lösung zu sehen, weiter-"));
  con.Print(Cp("machen , dann drücke: [Leertaste]."));
  for (;;) {
    const std::string key = con.WaitKey();
    if (key == "A" || key == "a") {
      ShowSolution();
      return Next::kContinuePrompt;
    }
    if (key == "I" || key == "i") {
      help_mode = true;
      ClearCells(15, 390);
      current = 1;
      return Next::kArrow;
    }
    if (key == " ") return Next::kContinuePrompt;
  }
}

bool Eqdrill::ContinuePrompt() {
  auto& con = rt.console;
  ClearCells(15, 390);
  At(19, 1, Cp("Wenn Du aufhören willst, drücke: [Esc]"));
  At(21, 1, "- ansonsten irgendeine andere Taste!");
  const std::string key = con.WaitKey();
  return key.size() == 1 && key[0] == kEsc;
}

void Eqdrill::ShowDrillStatistics() {
  auto& con = rt.console;
  con.Cls();
  con.Locate(5, 1);
  con.PrintLine(name, ",");
  con.PrintLine("");
  con.PrintLine("");
  con.PrintLine("Du hast an", worked, "Gleichung(en) gearbeitet.");
  con.PrintLine("");
  con.PrintLine(right_first, "-mal klappte es auf Anhieb!.");
  con.PrintLine(right_second, "-mal war's im zweiten Anlauf noch");
  con.PrintLine("         richtig!");
  At(15, 10, "Auf Wiedersehen!");
  con.Locate(20, 1);
  con.PrintLine("Ist noch ein Wissenschaftler da ,der ");
  con.PrintLine("chemische Gleichungen einrichten will?");
  con.PrintLine("");
  con.Print(Cp(" Bitte Taste [j] oder [n] drücken!"));
  for (;;) {
    const std::string key = con.WaitKey();
    // Returning starts a round for the next pupil, and ShowTitle then sets the counters back to
    // zero.
    if (key == "j" || key == "J") return;
    if (key == "n" || key == "N") {
      frame.LeaveBlock();
      frame.ExitProgram();
    }
  }
}

}  // namespace apps::eqdrill
