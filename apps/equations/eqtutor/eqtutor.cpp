/*
 * Runs a menu that leads to tutorial pages or to balancing exercises and comes back after either.
 * The glyph sprites have to be captured once in graphics mode before the first menu, because the
 * equation editor draws with them. An exercise is picked at random among the unused ones, the
 * editor fills the typed text, and the check compares it with reduced forms of the model answer.
 * The check calls the editor again until the answer is right, three counted mistakes are made or
 * Esc is pressed. Input row, attempts and the flag for the built model are shared by these steps
 * and reset for each exercise.
 */
#include "apps/equations/eqtutor/eqtutor.h"

#include <algorithm>
#include <cmath>

#include "apps/equations/eqtutor/answer_forms.h"
#include "apps/equations/eqtutor/tutor_texts.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::eqtutor {

namespace {

constexpr std::uint8_t kGraphics320 = 4;
constexpr std::uint8_t kText40 = 1;
constexpr char kEnter = '\r';
constexpr char kEsc = '\x1b';
constexpr char kBackspace = '\b';
// The length is given because the text starts with a zero character; as a plain literal it would
// end there and be empty.
const std::string kDown = std::string("\0P", 2);
// One more than the last page number: returning it from ShowPage ends the page loop.
constexpr int kMenuPage = 5;
// Shift with the digit keys 1 to 4 on a German keyboard: the index digits.
constexpr char kIndexKeys[] = {'!', '"', '\x15', '$'};

std::string Cp(const char* utf8) {
  return text::cp437::FromUtf8(utf8);
}

bool IsInputChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '(' ||
         c == ')';
}

}  // namespace

void Eqtutor::SetGraphicsColours(int background, int palette, bool consult_mono) {
  if (consult_mono && frame.mono()) {
    background = 7;
    palette = 0;
  }
  // On a Hercules screen no colours are set at all, whatever the arguments.
  if (frame.hercules()) return;
  // In the graphics screen the pair is the background colour and the palette; all text is
  // drawn in colour 3.
  rt.console.Color(3, background);
  rt.console.SelectPalette(palette);
}

void Eqtutor::RunEquationTutorial() {
  auto& con = rt.console;
  frame.CheckStartDisplay(frame::Detection::kShort);
  frame.SetUpScreen(40, {6, 1, 1});
  con.SetMode(kGraphics320);
  // The glyphs of the markup are taken from the 320x200 screen before the menu is shown.
  if (graphics.screen_mode() == 0) frame.RefuseScreen(frame::NeededScreen::kCga320x200);
  SetGraphicsColours(9, 0, false);
  con.Cls();
  renderer.CaptureGlyphSprites();
  con.Cls();
  // Pages and exercises return here, so the menu comes up again after each; only the third item
  // leaves the program.
  for (;;) {
    switch (ShowMenu()) {
      case 1:
        RunTutorialPages();
        break;
      case 2:
        RunBalancingExercises();
        break;
      default:
        con.Cls();
        frame.LeaveBlock();
        frame.ExitProgram();
    }
  }
}

// --- Title and menu ------------------------------------------------------------------------

void Eqtutor::DrawDoubleFrame(int left, int right, int top, int bottom, int colour) {
  auto& con = rt.console;
  // Only the foreground is the caller's; the background stays as it is on the screen.
  SetTextColours(colour, con.background(), 7, 0);
  auto put = [&](int row, int col, const char* ch) {
    con.Locate(row, col);
    con.Print(ch);
  };
  put(top, left, "\xC9");
  put(bottom, left, "\xC8");
  put(top, right, "\xBB");
  put(bottom, right, "\xBC");
  for (int row = top + 1; row <= bottom - 1; ++row) {
    put(row, left, "\xBA");
    put(row, right, "\xBA");
  }
  for (int col = left + 1; col <= right - 1; ++col) {
    put(top, col, "\xCD");
    put(bottom, col, "\xCD");
  }
}

void Eqtutor::DrawMenuItems(int selection) {
  static const std::string kItems[] = {Cp("1) Einführung"), "2) Gleichungen", "3) Ende"};
  // All three items are drawn each time, which also takes the highlight off the item selected
  // before. They stand in rows 12, 14 and 16.
  for (int item = 1; item <= 3; ++item) {
    if (item == selection) {
      SetTextColours(14, 2, 0, 7);
    } else {
      SetTextColours(4, 1, 7, 0);
    }
    rt.console.Locate(10 + 2 * item, 12);
    rt.console.Print(kItems[item - 1]);
  }
}

int Eqtutor::ShowMenu() {
  auto& con = rt.console;
  if (!frame.hercules()) con.SetMode(kText40);
  SetTextColours(14, 1, 7, 0);
  con.Cls();
  // Rows 12 to 14 and 18 are the credit lines.
  con.Locate(8, 12);
  con.Print("BALANCING EQUATIONS");
  con.Locate(10, 12);
  con.Print("      BY");
  con.Locate(17, 12);
  con.Print("   Bearbeitung:");
  DrawDoubleFrame(10, 32, 6, 20, 14);
  SetTextColours(6, con.background(), 7, 0);
  con.ShowCursor(false);
  con.Locate(24, 13);
  con.Print(Cp(" Taste Drücken "));
  con.WaitKey();

  SetTextColours(14, 1, 7, 0);
  con.Cls();
  con.Locate(9, 12);
  con.Print(" - AUSWAHL -");
  DrawDoubleFrame(10, 28, 7, 18, 14);
  int selection = 1;
  con.Locate(23, 5);
  con.Print(Cp("Wählen mit der Taste: "), "\x19");
  con.Locate(24, 10);
  con.Print("Aktivieren mit ", "\x11\xC4\xD9");
  for (;;) {
    // Down is the only direction, so the selection wraps from 3 to 1. As this comes before the key
    // is read, Enter returns a value from 1 to 3.
    if (selection == 4) selection = 1;
    DrawMenuItems(selection);
    const std::string key = con.WaitKey();
    if (key == kDown) ++selection;
    if (key.size() == 1 && key[0] == kEnter) return selection;
  }
}

// --- Tutorial pages ------------------------------------------------------------------------

void Eqtutor::ShowPageFooter() {
  rt.console.Cls();
  rt.console.Locate(25, 5);
  rt.console.Print("Weiter: [Leertaste]  Ende: [Esc]");
  graphics.Line(0, 0, 319, 0, 3);
  graphics.Line(319, 0, 319, 195, 3);
  // The bottom edge is drawn in two pieces and left open between x 30 and 286 for the footer text
  // in row 25, which covers the pixel rows 192 to 199.
  graphics.Line(319, 195, 286, 195, 3);
  graphics.Line(0, 0, 0, 195, 3);
  graphics.Line(0, 195, 30, 195, 3);
}

void Eqtutor::RunTutorialPages() {
  rt.console.SetMode(kGraphics320);
  // Lets the space bar break off the drawing of a page; the exercises set the flag to true.
  skip_off = false;
  SetGraphicsColours(1, 7);
  int page = 1;
  while (page < kMenuPage) page = ShowPage(page);
}

// Draws one page and returns the number of the page to show next. Page numbers start at 1, the
// page table at 0.
int Eqtutor::ShowPage(int page) {
  auto& con = rt.console;
  if (frame.hercules() && page <= 2) {
    con.Cls();
  } else {
    ShowPageFooter();
  }
  for (const PageLine& line : TutorialPages()[static_cast<std::size_t>(page - 1)]) {
    // The space bar leaves the page while it is drawn.
    if (!renderer.RenderMarkupText(line.column, line.row, line.text, !skip_off)) return page + 1;
  }
  switch (page) {
    case 1: {
      const std::string key = con.WaitKey();
      return key.size() == 1 && key[0] == kEsc ? kMenuPage : 2;
    }
    case 2:
      con.WaitKey();
      return kMenuPage;
    default:
      // These pages wait for the space bar alone and ignore other keys.
      while (con.WaitKey() != " ") {
      }
      return page + 1;
  }
}

// --- Exercises -----------------------------------------------------------------------------

void Eqtutor::ClearRow(int row) {
  Write(row, 2, runtime::Space(38));
}

void Eqtutor::DrawSectionLabel(const std::string& text, int row, int length) {
  // Text row n covers the pixel rows 8n-8 to 8n-1, so this is the middle of the row: for row 6 the
  // pixels 40 to 47 and y = 44. The lines on both sides of the label run at this height.
  const int y = 8 * row - 4;
  Write(row, 4, text);
  // The label's cells and one pixel column more, inverted: dark text on a bar of colour 3.
  label_block.assign(graphics.BlockWords(8 * length + 1, 8), 0);
  // Column 4 starts at x = 24. A label of 9 cells is read from x 24 to 96, the 73 pixel columns
  // for which the block was sized.
  graphics.Get(24, 8 * row - 8, 8 * (3 + length), 8 * row - 1, label_block);
  graphics.Put(24, 8 * row - 8, label_block, runtime::PutAction::kPreset);
  graphics.Line(0, y, 20, y, 3);
  // The two labels named here have 9 cells, for which the general rule would give 100; their line
  // starts two pixels further left.
  const int right = text == " Vorgabe:" || text == " Eingabe:" ? 98 : 8 * (3 + length) + 4;
  graphics.Line(right, y, 319, y, 3);
}

void Eqtutor::LoadExercises() {
  exercise_table = runtime::ConstantTable(BalancingExerciseLines());
  // The count in the table is capped, because the exercises are stored in places 1 to
  // kMaxExercises.
  exercise_count = std::min(static_cast<int>(exercise_table.ReadNumber()), kMaxExercises);
  for (int k = 1; k <= exercise_count; ++k) {
    exercises[k].word_equation = exercise_table.ReadString();
    exercises[k].formula_equation = exercise_table.ReadString();
    exercises[k].type = static_cast<int>(exercise_table.ReadNumber());
    // Clearing the marks makes all exercises available again each time the menu item is chosen.
    exercises[k].used = false;
  }
  remaining = exercise_count;
}

void Eqtutor::RunBalancingExercises() {
  auto& con = rt.console;
  con.SetMode(kGraphics320);
  SetGraphicsColours(1, 7);
  ShowPageFooter();
  Write(3, 12, "GLEICHUNGEN EINRICHTEN");
  const std::string intro[] = {
      "Gleich bekommst Du die Aufgabe, eine",  "Gleichung einzurichten. Wenn Du nicht",
      Cp("ganz sicher bist, ob Deine Lösung"), "richtig ist,kann der Computer Dir",
      "helfen, eventuelle Fehler zu finden..",
  };
  for (int k = 0; k < 5; ++k) Write(6 + k, 2, intro[k]);
  Write(12, 5, "Beachte bitte:");
  Write(13, 7, "- Du brauchst keine Ladungen mit");
  Write(14, 7, "  einzutippen.");
  Write(16, 7, "- Der Reaktionspfeil wird als ");
  Write(17, 7, "  Gleichheitszeichen eingetippt.");
  Write(19, 7, "- Zur Eingabe der Indizes bitte");
  Write(20, 7, "  gleichzeitig [SHIFT] und die ");
  Write(21, 7, Cp("  Zifferntaste drücken."));
  Write(23, 7, Cp("- [Esc] führt zum Menü"));
  con.WaitKey();
  skip_off = true;
  LoadExercises();
  // For a time text of the form hh:mm:ss these two characters are the seconds.
  rt.random.Seed(runtime::Val(rt.clock.TimeText().substr(6, 2)));
  while (PickNextExercise()) {
  }
}

bool Eqtutor::PickNextExercise() {
  // A number from 1 to remaining, which counts the unused exercises. With none left it is 1, the
  // search below finds nothing and current stays 0.
  const int r = static_cast<int>(std::floor(rt.random.Next() * remaining + 1));
  --remaining;
  current = 0;
  for (int k = 1, unused = 0; k <= exercise_count; ++k) {
    // Used exercises are passed over without being counted. With 2 and 3 of five used and r = 2,
    // exercise 1 counts as the first and exercise 4 as the second, so 4 is taken.
    if (!exercises[k].used && ++unused == r) {
      current = k;
      break;
    }
  }
  if (current == 0) return false;  // all done
  exercises[current].used = true;
  rt.console.Cls();
  DrawSectionLabel(" Vorgabe:", 1, 9);
  const std::string& word = exercises[current].word_equation;
  renderer.RenderMarkupText(2, 3, runtime::Left(word, 38), false);
  // Mid counts from 1, so the second row goes on right after the 38 characters of the first.
  if (word.size() > 38) renderer.RenderMarkupText(2, 4, runtime::Mid(word, 39, 50), false);
  DrawSectionLabel(" Aufgabe: ", 20, 10);
  Write(21, 1, " Gib die komplette Gleichung ein :");
  Write(22, 1, " Indizes gleichzeitug mit [SHIFT]");
  Write(23, 1, " Reaktionspfeil mit [Gleichheitszeichen]");
  DrawSectionLabel(" Eingabe:", 6, 9);
  input_row = kFirstInputRow;
  // Makes the check build the model answer and its forms anew; otherwise it would compare with
  // those of the exercise before.
  model_built = false;
  attempts = 1;
  if (!EditEquationInput()) return false;
  return CheckExerciseAnswers();
}

// Returns true on Enter and false on Esc. The typed text and the screen position advance
// separately: an index takes one cell but three characters, as in "[2]".
bool Eqtutor::EditEquationInput() {
  auto& con = rt.console;
  const int r = input_row;
  position = 0;
  typed.clear();
  // Position 0 is text column 2, which starts at x = 8.
  auto cursor_x = [&] { return 8 * (1 + position); };
  for (;;) {
    // Drawn by or, so putting the block again on a cell that already shows it changes nothing.
    renderer.PutSprite(Sprite::kBlock, cursor_x(), 8 * r - 8, runtime::PutAction::kOr);
    for (bool accepted = false; !accepted;) {
      const std::string key = con.WaitKey();
      if (key.size() != 1) continue;
      const char c = key[0];
      // At the end of the row only Enter and Backspace are taken.
      if (2 + position >= 37 && c != kEnter && c != kBackspace) continue;
      accepted = true;
      const char* index = std::find(std::begin(kIndexKeys), std::end(kIndexKeys), c);
      if (c == kEsc) {
        return false;
      } else if (IsInputChar(c)) {
        typed += c;
        Write(r, 2 + position, key);
        ++position;
      } else if (c == '+') {
        Write(r, 2 + position, " + ");
        typed += " + ";
        position += 3;
      } else if (c == '=') {
        Write(r, 2 + position, " ");
        ++position;
        // The blank written before has removed the cursor block, and the arrow goes into the cell
        // after it. The typed text gets " = " instead, as the comparison works on characters.
        renderer.PutSprite(Sprite::kArrow, cursor_x(), 8 * r - 8, runtime::PutAction::kXor);
        ++position;
        Write(r, 2 + position, " ");
        ++position;
        typed += " = ";
      } else if (index != std::end(kIndexKeys)) {
        const int digit = static_cast<int>(index - std::begin(kIndexKeys));
        // The cursor block has to be cleared first, since the digit is put by exclusive-or and
        // would come out inverted on it.
        renderer.PutSprite(Sprite::kEmpty, cursor_x(), 8 * r - 8, runtime::PutAction::kAnd);
        // The cast needs the four index digits to be the first sprites, in ascending order. The
        // digit is set four pixels lower, half a row.
        renderer.PutSprite(static_cast<Sprite>(digit), cursor_x(), 8 * r - 4,
                           runtime::PutAction::kXor);
        ++position;
        typed += "[" + std::to_string(digit + 1) + "]";
      } else if (c == kEnter) {
        renderer.PutSprite(Sprite::kEmpty, cursor_x(), 8 * r - 8, runtime::PutAction::kAnd);
        return true;
      } else if (c == kBackspace) {
        // The key counts as accepted, so this leaves the inner loop and merely draws the cursor
        // block again.
        if (typed.empty()) continue;
        // The last character tells what was entered last: a blank can only come from " + " or " =
        // ", which take three cells and three characters. The fourth blank written erases the
        // cursor block.
        if (typed.back() == ' ') {
          position -= 3;
          typed.resize(typed.size() - 3);
          Write(r, 2 + position, "    ");
        } else if (typed.back() == ']') {
          position -= 1;
          typed.resize(typed.size() - 3);
          Write(r, 2 + position, "  ");
          // The lower half of the index digit stands in this row.
          Write(r + 1, 2 + position, " ");
        } else {
          position -= 1;
          typed.pop_back();
          Write(r, 2 + position, "  ");
        }
      } else {
        accepted = false;
      }
    }
  }
}

void Eqtutor::ShowWrongSymbolsComment() {
  for (int row = 16; row <= 18; ++row) ClearRow(row);
  DrawSectionLabel(" Kommentar: ", 16, 12);
  rt.sound.Tone(90, 6);
  Write(17, 1, " Irgendetwas stimmt schon mit den ");
  Write(18, 1, " Symbolen bzw. den Formeln nicht !!");
}

// Returns true when the exercise is finished, solved or not, and false when Esc was pressed in the
// editor.
bool Eqtutor::CheckExerciseAnswers() {
  for (;;) {
    if (!model_built) {
      model = ModelAnswer(exercises[current].formula_equation);
      for (int f = 1; f <= 3; ++f) model_forms[f] = ReducedForm(model, f);
      model_built = true;
    }
    if (typed == model) {
      ShowExerciseResult(true);
      return true;
    }
    // The forms are tried from the strictest to the coarsest, so the first match names the
    // mistake. For the model "2H[2] + O[2] = 2H[2]O" an answer without the 2s in front matches in
    // form 2; one with a plain "O" for "O[2]" matches only in form 3.
    bool counted = true;
    if (ReducedForm(typed, 1) == model_forms[1]) {
      Write(input_row + 2, 2, "Fehler bei den Klamnmern");
    } else if (ReducedForm(typed, 2) == model_forms[2]) {
      Write(input_row + 2, 2, "Die Koeffizienten sind nicht korrekt");
    } else if (ReducedForm(typed, 3) == model_forms[3]) {
      DrawSectionLabel(" Kommentar: ", 16, 12);
      Write(17, 1, " Das ist schon ganz gut -             ");
      Write(18, 1, " Aber die Indizes stimmen noch nicht! ");
      // Wrong indices cost no attempt.
      counted = false;
      // The earlier input stays visible; past the last row, which keeps the comment and the
      // task free, the editor starts at the top again.
      input_row += 3;
      if (input_row > kLastInputRow) input_row = kFirstInputRow;
    } else {
      ShowWrongSymbolsComment();
      for (int row = 9; row <= 14; ++row) ClearRow(row);
      DrawSectionLabel(" Hilfe-Schema: ", 10, 14);
      // The help shows form 3 of the model, the symbols without coefficients and indices.
      renderer.RenderMarkupText(2, 11, model_forms[3], false);
    }
    if (counted) {
      input_row = kFirstInputRow;
      ++attempts;
      Write(13, 4, " Obiges Schema gibt nur die Element-");
      Write(14, 1, " symbole- nicht die Formeln an!    ");
    }
    // Attempts start at 1, so the third counted mistake ends the exercise.
    if (attempts == 4) {
      ShowExerciseResult(false);
      return true;
    }
    // The arrow and the index digits are put by exclusive-or: on the cells of an earlier
    // answer they would cancel out. The digits reach into the row below.
    ClearRow(input_row);
    ClearRow(input_row + 1);
    if (!EditEquationInput()) return false;
  }
}

void Eqtutor::ShowExerciseResult(bool success) {
  // Row 16 is left out, so a comment label drawn there stays above the verdict in row 17.
  for (int row = 10; row <= 15; ++row) ClearRow(row);
  for (int row = 17; row <= 19; ++row) ClearRow(row);
  Write(17, 2,
        success ? "Das hast Du wirklich gut gemacht  " : "Na ja - das war wohl nicht so gut ");
  DrawSectionLabel(Cp(" Musterlösung:"), 10, 14);
  // Shows the exercise's own equation with its charge markup, not the model text used for
  // comparing.
  renderer.RenderMarkupText(2, 12, exercises[current].formula_equation, false);
  Write(21, 1, runtime::Space(38));
  Write(22, 1, Cp("  Bitte eine Taste drücken !          "));
  Write(23, 1, runtime::Space(38));
  rt.console.WaitKey();
}

}  // namespace apps::eqtutor
