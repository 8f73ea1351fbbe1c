/*
 * Drives the program menu from start to end: it places the highlight from the number on the
 * command line, then loads and draws a page and turns keys and clicks into moves, page changes,
 * edits, copies or the start of a field. RunPasses handles input until the screen is out of date,
 * and its result tells RunProgramMenu whether the page must be read again or just drawn again. The
 * current position says where the highlight belongs and the previous one where it is painted. Both
 * position tables must be filled before anything is painted or clicked. The loop has no exit of
 * its own; the program ends through EndMenu.
 */
#include "apps/menu/qv_tbx.h"

#include <cmath>

#include "lib/dialog/display_setup.h"
#include "lib/dialog/text_case.h"
#include "lib/system/display_detection.h"
#include "lib/system/files.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::menu {

using namespace text::literals;

namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kLastFieldNumber = kPages * kRows * kColumns - 1;  // 215
// Button status with the left button down and no other. ReadClick compares for equality, so left
// and right held together do not count as a click.
constexpr std::int16_t kLeftAlone = 1;

std::string Repeat(int count, std::string_view cp437) {
  std::string out;
  for (int i = 0; i < count; ++i) out += cp437;
  return out;
}

std::string Pad(const std::string& text, int width) {
  return dialog::PadRight(text, static_cast<std::int16_t>(width));
}

// The page strip at columns 76-80 on rows 1-19.
std::string PageStripCells(int row) {
  if (row == 1) return std::string("┌───┐"_cp);
  if (row == 19) return std::string("└───┘"_cp);
  // An even row carries the page number row / 2, so row 8 shows page 4. DrawMenuPage and ReadClick
  // rely on the same rule.
  if (row % 2 == 0) return std::string("│ "_cp) + std::to_string(row / 2) + std::string(" │"_cp);
  return std::string("├───┤"_cp);
}

// A row of the grid at columns 5-74 with its three separators.
std::string GridRow(std::string_view left, std::string_view fill, std::string_view join,
                    std::string_view right) {
  // Three fields of 22 cells and four border cells make 70, which fills columns 5 to 74 once the
  // caller has put 4 blanks in front.
  return std::string(left) + Repeat(22, fill) + std::string(join) + Repeat(22, fill) +
         std::string(join) + Repeat(22, fill) + std::string(right);
}

// A row of the key box over the whole width, its separators at columns 20, 35, 52 and 63.
std::string KeyBoxRow(std::string_view left, std::string_view fill, std::string_view join,
                      std::string_view right) {
  std::string row = std::string(left);
  // Each separator follows from the widths: 1 + 18 cells put the first at column 20, 14 more the
  // next at 35, then 52 and 63. The last 16 cells and the border end at column 80.
  for (int width : {18, 14, 16, 10}) row += Repeat(width, fill) + std::string(join);
  return row + Repeat(16, fill) + std::string(right);
}

}  // namespace

int MenuFieldNumberOf(int page, int row, int column) {
  // The three "minus one" terms are folded into 28 = 24 + 3 + 1. Page 2, row 3, column 2 gives 48
  // + 9 + 2 - 28 = 31.
  return 24 * page + 3 * row + column - 28;
}

// --- Start -------------------------------------------------------------------------------

void QvTbx::RunProgramMenu() {
  // Kept as a float so that PlaceStartField can still recognise and refuse a fraction.
  const float n = static_cast<float>(runtime::Val(rt.command_tail()));
  SetUpToolkitAndMouse();
  for (int r = 1; r <= kRows; ++r) FieldRowTable[r] = 2 * r + 3;
  // First cell inside each field, just right of the borders at columns 5, 28 and 51. The rows set
  // above are 5, 7 and so on to 19; ReadClick undoes that formula when it turns a screen row into
  // a field row.
  FieldColumnTable = {0, 6, 29, 52};
  CurrentPage = 1;
  PlaceStartField(n);
  Next next = Next::kLoadPage;
  for (;;) {
    // Skipped for a redraw, since page_data already holds what was edited or pasted.
    if (next == Next::kLoadPage) LoadCurrentPage();
    Redraw();
    next = RunPasses();
  }
}

void QvTbx::SetUpToolkitAndMouse() {
  tk.ColourTable.fill(0);
  tk.ColourTable[3] = 11;
  tk.BoxColours.assign(3, 0);
  tk.CurrentBoxColour = 1;
  tk.BoxColours[1] = 11;
  tk.MonoFlag = 0;

  std::int16_t mode = 0, page = 0, page_size = 0, rows = 25, cols = 80;
  // Comes before the mouse calls because the number of rows sets both the mouse range and the row
  // divisor.
  sys::GetVideoState(lib, mode, page, page_size, rows, cols);
  std::int16_t present = 0;
  sys::MouseInit(lib, present);
  tk.MouseAvailable = present != 0 ? 1 : 0;
  sys::MouseSetRange(lib, 1, 1, rows, 80);
  // More than 43 rows are not enough for a divisor of 7; the version must also be at least 1000.
  // ReadClick hands the divisor to CellRow to find the row clicked.
  tk.MouseRowDivisor = rows > 43 && sys::DosVersion(lib) >= 1000 ? 7 : 8;
  sys::MouseSetTextCursor(lib, -2, -2);
  sys::MouseSetPos(lib, 1, 1);
  sys::MouseShow(lib);
}

// The inverse of the field number. A number that no batch file of the menu writes (negative,
// fractional or beyond the last field) starts on the first field, as no number does.
void QvTbx::PlaceStartField(float n) {
  // The range is tested before the cast below, as converting a float that does not fit an int is
  // undefined. For 31 the divisions give page 2, remainder 7, row 3, column 2, which is the field
  // MenuFieldNumberOf started from.
  if (n < 0 || n > static_cast<float>(kLastFieldNumber) || n != std::floor(n)) n = 0;
  const int number = static_cast<int>(n);
  CurrentPage = number / 24 + 1;
  const int within = number % 24;
  CurrentRow = within / 3 + 1;
  CurrentColumn = within % 3 + 1;
  start_remainder = static_cast<float>(within);
}

void QvTbx::LoadCurrentPage() {
  tk.SoundFlag = 1;
  dialog::Beep(tk, 0);
  LoadMenuPage(rt, lib, CurrentPage, page_data);
  // Noted at every page load for LaunchMenuField, whose batch file must come back here after the
  // field's commands have changed drive or directory. The page files are opened by bare name and
  // are found from here alone.
  start_drive = static_cast<char>(sys::GetDrive(lib));
  start_directory = sys::GetDir(lib, "");
}

void QvTbx::Redraw() {
  sys::MouseHide(lib);
  // The order matters: the frame clears the screen, the page prints its titles in the normal
  // colour, and the highlight must go over them last. The mouse pointer stays hidden meanwhile, so
  // that it does not disturb the cells being drawn.
  DrawMenuFrame();
  DrawMenuPage(CurrentPage);
  PaintField(CurrentRow, CurrentColumn, kHighlightAttr);
  // The highlight just painted is the one the next move takes away.
  PreviousRow = CurrentRow;
  PreviousColumn = CurrentColumn;
  // A field waiting in the copy buffer stays marked over page changes and redraws.
  if (FieldCopyBuffer.full) sys::SetAreaAttr(lib, 22, 21, 22, 34, kHighlightAttr);
  rt.console.Locate(1, 1);
  rt.console.PrintLine(runtime::NumberText(start_remainder));
  sys::MouseSetPos(lib, 1, 1);
  sys::MouseShow(lib);
}

// --- The loop ----------------------------------------------------------------------------

QvTbx::Next QvTbx::RunPasses() {
  for (;;) {
    ShowTimeAndDate();
    std::string key;
    std::int16_t ext = 0;
    bool clicked = false;
    ReadClick(key, clicked);
    if (clicked && key.empty()) continue;  // a click that counts for nothing
    // A click on the page strip has already put a digit into key and leaves ext at 0, so it runs
    // on as if the digit had been typed.
    if (!clicked) {
      GetMenuKey(key, ext);
      if (key.empty()) continue;
    }
    if (ext == 1) {
      if (key == "P" || key == "H" || key == "M" || key == "K") {
        StepHighlight(key);
      } else if (key == "Q" || key == "I") {
        // Paging stops at the ends instead of wrapping: Page Down on page 9 reads page 9 again and
        // puts the highlight on its first field.
        CurrentPage = key == "Q" ? std::min(CurrentPage + 1, kPages) : std::max(CurrentPage - 1, 1);
        CurrentRow = 1;
        CurrentColumn = 1;
        return Next::kLoadPage;
      } else if (key == ";") {
        ShowMenuHelp();
        return Next::kLoadPage;
      }
    }
    MoveHighlight();
    if (ext == 0) {
      // Only a typed digit chooses a page: an extended key whose scan code reads as a digit
      // (Alt+N, Alt+M, ...) does not.
      const double digit = runtime::Val(key);
      if (digit >= 1 && digit <= kPages) {
        CurrentPage = static_cast<int>(digit);
        CurrentRow = 1;
        CurrentColumn = 1;
        return Next::kLoadPage;
      }
      const int code = static_cast<unsigned char>(key[0]);
      if (code == kEnter) LaunchMenuField();
      if (code == kEsc) EndMenu();
    } else if (key == "<") {
      sys::MouseHide(lib);
      EditMenuField(CurrentRow, CurrentColumn, CurrentPage);
      sys::MouseShow(lib);
      return Next::kRedraw;
    } else if (key == "C") {
      // Read before the call, which flips the flag. A copy just marks the key box, but a paste
      // changes a title and must remove that mark, which takes a redraw.
      const bool pasting = FieldCopyBuffer.full;
      CopyOrPasteField();
      if (pasting) return Next::kRedraw;
    }
  }
}

void QvTbx::ShowTimeAndDate() {
  // FastPrint takes the column before the row, whereas SetAreaAttr and Locate take the row first.
  sys::FastPrint(lib, 54, 23, rt.clock.TimeText(), kKeyTextAttr);
  sys::FastPrint(lib, 53, 22, rt.clock.DateText(), kKeyTextAttr);
}

void QvTbx::ReadClick(std::string& key, bool& clicked) {
  tk.MouseButtons = 0;
  key.clear();
  clicked = false;
  std::int16_t status = 0, count = 0, x = 0, y = 0;
  sys::MouseGetPresses(lib, 1, status, count, x, y);
  right_then_left.NoteButtons(tk, status);
  sys::MouseGetPresses(lib, 1, status, count, x, y);
  tk.MouseButtons = status;
  tk.MousePosition = {y, x};
  if (tk.MouseButtons != kLeftAlone) return;
  if (right_then_left.LeftMeansEsc(tk)) {
    clicked = true;  // the right-then-left gesture: not a start
    return;
  }
  sys::WaitTicks(lib, 3);
  const int row = dialog::CellRow(y, tk.MouseRowDivisor);
  const int col = dialog::CellColumn(x);
  if (col >= 77 && col <= 79 && row % 2 == 0 && row >= 2 && row <= 18) {
    key = std::to_string(row / 2);
    clicked = true;
    return;
  }
  if (row % 2 == 1 && row >= 5 && row <= 19) {
    for (int c = 1; c <= kColumns; ++c) {
      if (col >= FieldColumnTable[c] && col < FieldColumnTable[c] + kFieldCells) {
        // Screen row 9 gives field row 3. The position is set first because LaunchMenuField reads
        // it and does not return, so the loop ends with the first hit.
        CurrentRow = (row - 3) / 2;
        CurrentColumn = c;
        LaunchMenuField();
      }
    }
  }
  // Anywhere else the keyboard is read as on any pass.
}

void QvTbx::StepHighlight(const std::string& key) {
  auto wrap = [](int& v, int last) {
    if (v > last) v = 1;
    if (v < 1) v = last;
  };
  // The step happens inside the condition, and just for the key that matches. Leaving a column at
  // the bottom goes on at the top of the next: Down from row 8, column 1 leads to row 1, column 2,
  // and from the last field to the first.
  if (key == "P" && ++CurrentRow > kRows) {
    CurrentRow = 1;
    ++CurrentColumn;
    wrap(CurrentColumn, kColumns);
  } else if (key == "H" && --CurrentRow < 1) {
    CurrentRow = kRows;
    --CurrentColumn;
    wrap(CurrentColumn, kColumns);
  } else if (key == "M" && ++CurrentColumn > kColumns) {
    CurrentColumn = 1;
    ++CurrentRow;
    wrap(CurrentRow, kRows);
  } else if (key == "K" && --CurrentColumn < 1) {
    CurrentColumn = kColumns;
    --CurrentRow;
    wrap(CurrentRow, kRows);
  }
}

void QvTbx::MoveHighlight() {
  // The old field is reset first; in the other order a key that moves nothing would wipe out the
  // highlight.
  PaintField(PreviousRow, PreviousColumn, kNormalAttr);
  PaintField(CurrentRow, CurrentColumn, kHighlightAttr);
  PreviousRow = CurrentRow;
  PreviousColumn = CurrentColumn;
}

void QvTbx::PaintField(int row, int column, std::int16_t attr) {
  const auto screen_row = static_cast<std::int16_t>(FieldRowTable[row]);
  const auto start = static_cast<std::int16_t>(FieldColumnTable[column]);
  // Both ends are included, so column 2 covers cells 29 to 50 and leaves the border at 51 alone.
  sys::SetAreaAttr(lib, screen_row, start, screen_row,
                   static_cast<std::int16_t>(start + kFieldCells - 1), attr);
}

// F9: the first press takes the field into the buffer, the second puts it over the field then
// highlighted (an empty field so deletes one) and saves the page.
void QvTbx::CopyOrPasteField() {
  auto& title = page_data.FieldTitles[CurrentRow][CurrentColumn];
  auto& commands = page_data.FieldCommands[CurrentRow][CurrentColumn];
  if (!FieldCopyBuffer.full) {
    FieldCopyBuffer.title = title;
    for (int k = 1; k <= kCommandLines; ++k) FieldCopyBuffer.commands[k] = commands[k];
    FieldCopyBuffer.full = true;
    sys::SetAreaAttr(lib, 22, 21, 22, 34, kHighlightAttr);
    return;
  }
  title = FieldCopyBuffer.title;
  for (int k = 1; k <= kCommandLines; ++k) commands[k] = FieldCopyBuffer.commands[k];
  FieldCopyBuffer.full = false;
  // Saved at once, because the next page change reads page_data anew from the files and would lose
  // the paste.
  SaveMenuPage(rt, CurrentPage, page_data);
}

void QvTbx::EndMenu() {
  sys::MouseHide(lib);
  auto& con = rt.console;
  con.Cls();
  con.PrintLine("");
  con.PrintLine("");
  con.PrintLine("QV    eintippen, um das Menue- System wieder aufzurufen!");
  con.PrintLine("");
  rt.End();
}

void QvTbx::GetMenuKey(std::string& key, std::int16_t& extFlag) {
  dialog::GetKey(tk, key, extFlag);
}

// --- Drawing -----------------------------------------------------------------------------

void QvTbx::DrawMenuFrame() {
  auto& con = rt.console;
  con.Cls();
  con.Color(11, 0);
  std::array<std::string, 25> rows;
  const std::string title_box_top = std::string("┌"_cp) + Repeat(40, "─"_cp) + std::string("┐"_cp);
  const std::string title_box_mid = std::string("│"_cp) + "         QV  " + std::string("─"_cp) +
                                    " MENUE " + std::string("─"_cp) + " SYSTEM           " +
                                    std::string("│"_cp);
  const std::string title_box_end = std::string("└"_cp) + Repeat(10, "─"_cp) + std::string("┬"_cp) +
                                    Repeat(18, "─"_cp) + std::string("┬"_cp) + Repeat(10, "─"_cp) +
                                    std::string("┘"_cp);
  rows[1] = Pad("", 18) + title_box_top;
  rows[2] = Pad("", 18) + title_box_mid;
  rows[3] = Pad("", 18) + title_box_end;
  // The joints line up with the title box above: its tees at columns 30 and 49 meet the upturned
  // ones here, and the tees at 28 and 51 start the grid's separators.
  rows[4] = Pad("", 4) + std::string("┌"_cp) + Repeat(22, "─"_cp) + std::string("┬─┴"_cp) +
            Repeat(18, "─"_cp) + std::string("┴─┬"_cp) + Repeat(22, "─"_cp) + std::string("┐"_cp);
  for (int r = 5; r <= 19; r += 2) rows[r] = Pad("", 4) + GridRow("│"_cp, " ", "│"_cp, "│"_cp);
  for (int r = 6; r <= 18; r += 2) rows[r] = Pad("", 4) + GridRow("├"_cp, "─"_cp, "┼"_cp, "┤"_cp);
  rows[20] = Pad("", 4) + GridRow("└"_cp, "─"_cp, "┴"_cp, "┘"_cp);
  for (int r = 1; r <= 19; ++r) rows[r] = Pad(rows[r], 75) + PageStripCells(r);
  rows[21] = KeyBoxRow("┌"_cp, "─"_cp, "┬"_cp, "┐"_cp);
  rows[22] = rows[23] = KeyBoxRow("│"_cp, " ", "│"_cp, "│"_cp);
  rows[24] = KeyBoxRow("└"_cp, "─"_cp, "┴"_cp, "┘"_cp);
  for (int r = 1; r <= 24; ++r) {
    con.Locate(r, 1);
    con.Print(rows[r]);
  }

  con.Color(15, 0);
  con.Locate(22, 36);
  con.Print("Arbeitskreis QV ");
  con.Locate(23, 36);
  con.Print(" TBX - Software ");
  con.Color(kKeyTextAttr, 0);
  const struct {
    int row, col;
    std::string_view text;
  } kKeyTexts[] = {
      {22, 2, "[F1] Erläuterungen"_cp}, {23, 2, "[F2] Editieren    "}, {22, 21, "[F9] Kopieren "},
      {23, 21, "[Esc] Ende    "},       {22, 64, "[1]-[9] zu ande-"},  {23, 64, " ren Menueseiten"},
  };
  for (const auto& t : kKeyTexts) {
    con.Locate(t.row, t.col);
    con.Print(std::string(t.text));
  }
}

void QvTbx::DrawMenuPage(int page) {
  const auto& header = page_data.PageHeader;
  // Centres the header in the 40 cells inside the title box: 30 characters get an indent of 5.
  // Filling up to 40 wipes out a longer header drawn before.
  const int indent = runtime::ToInteger((40.0 - static_cast<double>(header.size())) / 2.0);
  const std::string line = runtime::Left(Pad(runtime::Space(indent) + header, 40), 40);
  sys::FastPrint(lib, 20, 2, line, kKeyTextAttr);
  for (int k = 1; k <= kPages; ++k) {
    sys::FastPrint(lib, 77, static_cast<std::int16_t>(2 * k), " " + std::to_string(k) + " ",
                   kNormalAttr);
  }
  // Printed after the loop, which would otherwise paint the current page's number in the normal
  // colour again.
  sys::FastPrint(lib, 77, static_cast<std::int16_t>(2 * page), " " + std::to_string(page) + " ",
                 kHighlightAttr);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      sys::FastPrint(lib, static_cast<std::int16_t>(FieldColumnTable[c] + 1),
                     static_cast<std::int16_t>(FieldRowTable[r]), page_data.FieldTitles[r][c],
                     kNormalAttr);
    }
  }
}

}  // namespace apps::menu
