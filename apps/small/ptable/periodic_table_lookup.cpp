/*
 * Shows the periodic table in a graphics mode and looks up elements by typed symbol until the user
 * enters an end word. Main checks the display, switches mode, sets the colours and shows the title
 * before handing over to LookUpElement. That loop finds a record, has ShowElement print its data
 * below the table, and lets BlinkUntilKey flash the symbol until a key is pressed. Text goes
 * through the console, while raised digits are copied as pixels by DrawSuperscriptText, so text
 * rows and pixel rows of the same screen must agree: a character cell is 8 by 14 pixels.
 */
#include "apps/small/ptable/periodic_table_lookup.h"

#include "lib/system/number_picture.h"
#include "lib/system/system_helpers.h"
#include "runtime/errors.h"
#include "runtime/graphics/graphics.h"
#include "runtime/numbers.h"
#include "runtime/runtime.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::ptable {

using namespace text::literals;

namespace {

// Screen mode 9 is 640x350 in sixteen colours, which gives 80 columns and 25 rows of 8x14
// characters.
constexpr int kEga640Screen = 9;
// Mode value for DrawSuperscriptText that lifts the glyph by one text row's height, 14 pixels,
// from its lower position.
constexpr int kRaised = 2;
// The EGA colour values of the sixteen text colours (the mode's default palette).
constexpr std::int16_t kEgaColours[16] = {0,    1,    2,    3,    4,    5,    0x14, 7,
                                          0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// These two are colour values loaded into a palette register, not register numbers.
constexpr std::int16_t kEgaBlack = 0;
constexpr std::int16_t kEgaWhite = 0x3F;

// Twenty lines fill screen rows 1 to 20 and leave row 21 for the entry. The positions must match
// SymbolColumn and SymbolRow, since symbols are printed over this drawing.
const std::string_view kTableLines[20] = {
    "             I  II                              III IV V  VI VII       "_cp,
    "        ┌───┬──┐                                               ┌──┬───┐"_cp,
    "        │ 1 │H │                                               │He│ 1 │"_cp,
    "        ├───┼──┼──┐                             ┌──┬──┬──┬──┬──┼──┼───┤"_cp,
    "        │ 2 │Li│Be│                             │B │C │N │O │F │Ne│ 2 │"_cp,
    "        ├───┼──┼──┤                             ├──┼──┼──┼──┼──┼──┼───┤"_cp,
    "        │ 3 │Na│Mg│                             │Al│Si│P │S │Cl│Ar│ 3 │"_cp,
    "        ├───┼──┼──┼──┬──┬──┬──┬──┬──┬──┬──┬──┬──┼──┼──┼──┼──┼──┼──┼───┤"_cp,
    "        │ 4 │K │Ca│Sc│Ti│V │Cr│Mn│Fe│Co│Ni│Cu│Zn│Ga│Ge│As│Se│Br│Kr│ 4 │"_cp,
    "        ├───┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼───┤"_cp,
    "        │ 5 │Rb│Sr│Y │Zr│Nb│Mo│Tc│Ru│Rh│Pd│Ag│Cd│In│Sn│Sb│Te│I │Xe│ 5 │"_cp,
    "        ├───┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼───┤"_cp,
    "        │ 6 │Cs│Ba│  │Hf│Ta│Wo│Re│Os│Ir│Pt│Au│Hg│Tl│Pb│Bi│Po│At│Rn│ 6 │"_cp,
    "        ├───┼──┼──┼─┼┼──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴───┘"_cp,
    "        │ 7 │Fr│Ra│ ││"_cp,
    "        └───┴──┴──┴┼┼┘  ┌──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┬──┐"_cp,
    "                   │└───┤La│C │Pd│Nd│Pm│Sm│Eu│Gd│Tb│Dy│Ho│Er│Tm│Yb│Lu│"_cp,
    "                   │    ├──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤"_cp,
    "                   └────┤Ac│Th│Pa│U │Np│Pu│Am│Cm│Bk│Cf│Es│Fm│Md│No│Lw│"_cp,
    "                        └──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┴──┘"_cp,
};

// The title screen's flask, rows 5 to 20 from column 22.
const std::string_view kFlask[16] = {
    "       │      │"_cp,
    "       │      │"_cp,
    "       │      │"_cp,
    "       │      │"_cp,
    "      /        \\"_cp,
    "     /          \\"_cp,
    "    /            \\"_cp,
    "   /              \\"_cp,
    "  /                \\"_cp,
    " /                  \\"_cp,
    "/                    \\"_cp,
    "│                    │"_cp,
    "\\                    /"_cp,
    " \\__________________/"_cp,
    ""_cp,
    ""_cp,
};
// Both strings are read one character per row down the title's margins, so each needs the full
// sixteen characters, padding included.
constexpr std::string_view kLeftLetters = "  GYMNASIUM     ";
constexpr std::string_view kRightLetters = "  CHEMIE-LABOR  ";

// Each table column is two characters and a border wide. Table column 4 gives 4 * 3 + 2 = 14, the
// screen column of H, Li and Na in the drawing.
int SymbolColumn(const ElementRecord& record) {
  return static_cast<int>(record.table_column) * 3 + 2;
}
int SymbolRow(const ElementRecord& record) {
  return static_cast<int>(record.table_row);
}

}  // namespace

std::string DensityUnit(const ElementRecord& record) {
  // A stored boiling point of 0 with a density of 5 counts as missing and gives " g/ml"; with the
  // density also 0 the result is " g/l". A boiling point of -183 gives " g/l" whatever the
  // density.
  const bool missing_boiling_point = record.boiling_point == 0 && record.density != 0;
  return record.boiling_point < 22 && !missing_boiling_point ? " g/l" : " g/ml";
}

// graphics_ refers to the runtime's own graphics object, so the runtime must outlive this one.
PeriodicTableLookup::PeriodicTableLookup(runtime::Runtime& rt)
    : rt_(rt), lib_(rt), frame_(rt, lib_), graphics_(rt.graphics) {}

void PeriodicTableLookup::SetGraphicsColours(int foreground, int background) {
  if (frame_.hercules()) return;
  if (frame_.mono()) {
    // Black on white: glyph pixels keep the value 15 (so that exclusive-or still changes the
    // glyph alone) and palette registers 15 and 0 trade black and white.
    rt_.console.Color(15, 0);
    graphics_.Palette(15, kEgaBlack);
    graphics_.Palette(0, kEgaWhite);
    return;
  }
  // The text background stays colour 0, and register 0 is loaded with the wanted shade instead.
  // Background pixels thus hold the value 0, which the exclusive-or in DrawSuperscriptText needs
  // to leave its surroundings unchanged.
  rt_.console.Color(foreground & 0x0F, 0);
  graphics_.Palette(0, kEgaColours[background & 0x0F]);
}

void PeriodicTableLookup::Main() {
  frame_.CheckStartDisplay(frame::Detection::kFull);
  if (!graphics_.Available(kEga640Screen)) frame_.RefuseScreen(frame::NeededScreen::kEga640x350);
  graphics_.Screen(kEga640Screen);
  // The mode has just changed underneath the console, so it is brought back in step before text is
  // coloured, cleared or printed.
  rt_.console.Resync();
  SetGraphicsColours(15, 5);
  rt_.console.Cls();
  ShowTitle();
  rt_.console.WaitKey();
  rt_.console.Cls();
  LookUpElement();
  frame_.LeaveBlock();
  frame_.ExitProgram();
}

void PeriodicTableLookup::ShowTitle() {
  auto& con = rt_.console;
  con.Locate(3, 8);
  con.Print("Q V   -   A r b e i t s k r e i s   C h e m i e - S o f t w a r e");
  for (int i = 0; i < 16; ++i) {
    const int row = 5 + i;
    con.Locate(row, 6);
    con.Print(std::string(1, kLeftLetters[i]));
    // The last two flask lines are empty, so rows 19 and 20 get just their margin letters.
    if (!kFlask[i].empty()) {
      con.Locate(row, 22);
      con.Print(std::string(kFlask[i]));
    }
    con.Locate(row, 71);
    con.Print(std::string(1, kRightLetters[i]));
  }
  con.Locate(22, 1);
  con.Print(
      std::string("     * * * * *  Bitte eine Taste drücken * * * * *  (Beenden mit: Ende) "_cp));
  con.Locate(24, 24);
  con.Print("PTABLE  -  Programm  Periodensystem");
}

void PeriodicTableLookup::DrawPeriodicTable() {
  auto& con = rt_.console;
  con.Locate(1, 1);
  for (const auto& line : kTableLines) con.PrintLine(std::string(line));
}

void PeriodicTableLookup::LookUpElement() {
  auto& con = rt_.console;
  DrawPeriodicTable();
  // Prints the stored symbols over those in the drawing, at the same positions BlinkUntilKey uses
  // later.
  for (const ElementRecord& record : PeriodicTableData) {
    con.Locate(SymbolRow(record), SymbolColumn(record));
    con.Print(std::string(record.symbol));
  }
  for (;;) {
    con.Locate(21, 1);
    con.PrintLine("Symbol :     ");
    // The entry of the last round, found or not, leaves no tail behind this one.
    con.Locate(21, 12);
    con.Print(std::string(con.columns() - 11, ' '));
    con.Locate(21, 10);
    // Typing ends at the row's end: a longer entry would scroll the table.
    const std::string input = con.InputString("", true, con.columns());
    con.PrintLine(std::string(53, ' '));
    con.PrintLine(std::string(53, ' '));
    con.Print(std::string(53, ' '));

    const ElementRecord* found = nullptr;
    // The comparison is exact, so "he" doesn't find "He". If two records shared a symbol, the
    // first would win.
    for (const ElementRecord& record : PeriodicTableData) {
      if (record.symbol == input) {
        found = &record;
        break;
      }
    }
    if (!found) {
      // Tested after the search has failed, so a stored symbol takes precedence over an end word.
      // Instr gives 0 when nothing matches and looks for lower-case "end" anywhere, as in "ende"
      // or "beenden"; "Ende" has a capital E and needs its own comparison.
      if (input == "Ende" || runtime::Instr(input, "end") > 0) return;
      rt_.sound.Beep();
      continue;
    }
    ShowElement(*found);
    BlinkUntilKey(*found);
    // All of rows 21 to 24, up to the last column any result reaches.
    for (int row = 21; row <= 24; ++row) {
      con.Locate(row, 1);
      con.Print(std::string(75, ' '));
    }
  }
}

void PeriodicTableLookup::ShowElement(const ElementRecord& record) {
  auto& con = rt_.console;
  con.Locate(22, 1);
  con.Print("Name     : " + std::string(record.name));
  con.Locate(23, 1);
  con.Print("Ord.Zahl :" + runtime::NumberForm(record.atomic_number));
  con.Locate(24, 1);
  con.Print("Atommasse:" + runtime::NumberForm(record.atomic_mass));
  con.Locate(22, 30);
  con.Print("Elek.neg.:" + runtime::NumberForm(record.electronegativity));
  con.Locate(24, 30);
  con.Print("Elek.Konf.");
  // p counts the characters shown, without the carets. For "3s^2" the 3 goes to column 41, the s
  // to 42 and the raised 2 to 43.
  int p = 0;
  bool raise = false;
  for (char c : record.configuration) {
    // A caret raises just the next character, so a raised 10 has to be stored as "^1^0". A caret
    // at the end draws nothing.
    if (c == '^') {
      raise = true;
      continue;
    }
    ++p;
    if (raise) {
      DrawSuperscriptText(24, 40 + p, 1, std::string(1, c), kRaised);
      raise = false;
    } else {
      con.Locate(24, 40 + p);
      con.Print(std::string(1, c));
    }
  }
  con.Locate(22, 55);
  con.Print(" Dichte:" + sys::FormatUsing(lib_, runtime::NumberText(record.density), "###.##") +
            DensityUnit(record));
  con.Locate(23, 55);
  con.Print(
      " Schmp :" + sys::FormatUsing(lib_, runtime::NumberText(record.melting_point), "######") +
      std::string(" °C"_cp));
  con.Locate(24, 55);
  con.Print(
      " Siedep:" + sys::FormatUsing(lib_, runtime::NumberText(record.boiling_point), "######") +
      std::string(" °C"_cp));
}

void PeriodicTableLookup::BlinkUntilKey(const ElementRecord& record) {
  auto& con = rt_.console;
  // The key is polled once per cycle, after the symbol is back, so the table is left intact on
  // return. A key press can take up to a full cycle of 18 ticks to be noticed.
  for (;;) {
    con.Locate(SymbolRow(record), SymbolColumn(record));
    con.Print("  ");
    sys::WaitTicks(lib_, 9);
    con.Locate(SymbolRow(record), SymbolColumn(record));
    con.Print(std::string(record.symbol));
    sys::WaitTicks(lib_, 9);
    if (!con.KeyText().empty()) return;
  }
}

// Copies each character from the screen's top left cell, which is blank in the table drawing, so
// clearing it afterwards loses nothing. Printing there moves the cursor, and callers must set it
// again before printing on.
void PeriodicTableLookup::DrawSuperscriptText(int row, int column, int count,
                                              const std::string& text, int mode) {
  auto& con = rt_.console;
  for (int k = 1; k <= count; ++k) {
    // The glyph is drawn in the corner cell, copied, and the corner cleared again.
    con.Locate(1, 1);
    con.Print(" ");
    con.Locate(1, 1);
    con.Print(runtime::Mid(text, k, 1));
    std::vector<std::int16_t> glyph(graphics_.BlockWords(8, 14));
    graphics_.Get(0, 0, 7, 13, glyph);
    con.Locate(1, 1);
    con.Print(" ");
    // For row 24, y is 24 * 14 + 4 = 340, less 14 is 326, and Put starts at 318. That row's normal
    // text starts at 23 * 14 = 322, so the glyph sits 4 pixels higher and reaches into row 23;
    // erasing it means blanking both rows.
    int y = row * 14 + 4;
    if (mode == kRaised) y -= 14;
    const int x = (k - 1) * 8 + column * 8;
    // Exclusive-or keeps what lies under the glyph's background, but drawing the same glyph twice
    // in one place would erase it.
    graphics_.Put(x - 8, y - 8, glyph, runtime::PutAction::kXor);
  }
}

}  // namespace apps::ptable
