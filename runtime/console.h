// The console: output at the cursor, cursor and colours, the screen width, polled keys and line
// input, as the programs' run time gave them.
//
// Output rules (rows and columns are 1-based, as in the programs):
// - An item (a text or a number in its printed form) that does not fit into the rest of its
//   row starts at column 1 of the next row; an item longer than a whole row wraps where the row
//   ends.
// - Writing into the last column leaves the line end pending: the next character goes to
//   column 1 of the next row, and a line end right after it adds no empty row.
// - Writing past the last row scrolls the screen up one row; the new row takes the current
//   colours.
// - Characters 28, 29, 30, 31 move the cursor right, left, up, down; 7 rings the console bell;
//   13 and 10 end the line (CR LF together count once); every other code is shown as its
//   code-page-437 glyph.
// - All 25 rows belong to the program: there is no function-key label line.
//
// In text modes the console writes straight into the text memory of the active page (as the
// run time did), charging a screen cell per character; in graphics modes each character goes
// through the video BIOS (INT 10h, service 09h) and the mode's character cells.
// The cursor lives in the BIOS data area, so routines that move the BIOS cursor are followed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/numbers.h"

namespace pc {
class Machine;
}

namespace runtime {

class Console {
 public:
  explicit Console(pc::Machine& machine);

  // --- Output ----------------------------------------------------------------------------
  // Each argument is one item: texts as they are, numbers in the printed form ("Print(x)").
  template <typename... Items>
  void Print(const Items&... items) {
    (PrintItem(items), ...);
  }
  // The items and a line end.
  template <typename... Items>
  void PrintLine(const Items&... items) {
    (PrintItem(items), ...);
    NewLine();
  }
  void NewLine();
  // The comma between items: moves to the next 14-column print zone.
  void NextZone();
  // Moves to `column` on this row (to the next row when the cursor is already past it).
  void Tab(int column);

  void PrintItem(const std::string& text);
  void PrintItem(const char* text) { PrintItem(std::string(text)); }
  void PrintItem(char ch) { PrintItem(std::string(1, ch)); }
  template <typename N>
  requires(std::is_arithmetic_v<N> && !std::is_same_v<N, char> &&
           !std::is_same_v<N, bool>) void PrintItem(N value) {
    if constexpr (std::is_floating_point_v<N>) {
      PrintItem(NumberForm(value));  // float as single, double as double precision
    } else if constexpr (sizeof(N) < sizeof(long long)) {
      PrintItem(NumberForm(static_cast<int>(value)));
    } else {
      PrintItem(NumberForm(static_cast<double>(value)));
    }
  }

  // --- Cursor ----------------------------------------------------------------------------
  // LOCATE: row 1..25, column 1..width; error 5 outside.
  void Locate(int row, int column);
  int CursorRow();     // CSRLIN
  int CursorColumn();  // POS
  void ShowCursor(bool visible);
  // Cursor shape by its start and end scan lines (0..31).
  void SetCursorShape(int start_line, int end_line);
  bool cursor_visible() const { return cursor_visible_; }

  // --- Colours and screen ----------------------------------------------------------------
  // COLOR: foreground 0..31 (16..31 blink), background 0..15, border 0..15 (-1: unchanged).
  // The text attribute is background × 16 + foreground, foregrounds 16..31 adding the blink
  // bit; a background of 8..15 sets that bit too, which the adapter shows as blink.
  // In graphics modes the foreground is the colour of the characters (above the mode's last
  // colour it counts as that) and the background the colour that pixel colour 0 shows.
  void Color(int foreground, int background = -1, int border = -1);
  // Told of every COLOR foreground, so the graphics statements draw in it by default.
  void SetForegroundListener(std::function<void(int)> listener) {
    foreground_listener_ = std::move(listener);
  }
  // The 320×200 four-colour screen's palette: even numbers green, red, brown; odd ones cyan,
  // magenta, white.
  void SelectPalette(int palette);
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t attribute() const;
  // CLS: the whole screen in the current colours, cursor to row 1, column 1.
  void Cls();
  // WIDTH 40 or 80 (sets the 40- or 80-column text mode, clearing the screen); error 5 for
  // another width or 40 columns on a monochrome adapter.
  void Width(int columns);
  // Sets a BIOS video mode (INT 10h, service 00h) and puts the cursor home.
  void SetMode(std::uint8_t mode);
  int columns() const;
  int rows() const;

  // --- Keys ------------------------------------------------------------------------------
  // One polled read: "" when no key waits, one character, or character 0 and the scan code.
  std::string KeyText();
  // Waits for a key and returns it in the same form.
  std::string WaitKey();

  // --- Line input ------------------------------------------------------------------------
  // LINE INPUT: writes the prompt (with "? " when `question`), reads one line with editing
  // (Backspace, Esc clears, Enter ends) and ends the line on the screen. The text as typed.
  // With a `last_column`, typing stops at that column of its row, so that the typed text does
  // not wrap or run over what stands behind it; 0 lets it wrap. Only when the prompt has filled
  // its row does the first character go on to the next row (scrolling at the screen's foot),
  // and typing stops at that column there.
  std::string LineInput(const std::string& prompt = "", bool question = false, int last_column = 0);
  // INPUT: the prompt and "? ", then one line read with the item rules. Numeric items that are
  // not numbers, and a line with more items than a numeric input asks for ("1,5" for one
  // number), make it write "Korrigieren Sie die Eingabe" on a line of its own and ask again.
  std::string InputString(const std::string& prompt = "", bool question = true,
                          int last_column = 0);
  double InputNumber(const std::string& prompt = "", bool question = true, int last_column = 0);
  // Several items from one line; `numeric[i]` marks the items that must be numbers.
  std::vector<std::string> InputItems(const std::string& prompt, const std::vector<bool>& numeric,
                                      bool question = true, int last_column = 0);

  // Where the console's output goes after a mode change done by other code.
  void Resync();

 private:
  struct Position {
    int row = 0, col = 0;  // 0-based
  };
  void PutChar(std::uint8_t ch);
  int GraphicsColour() const;
  void WriteCell(int row, int col, std::uint8_t ch);
  void LineFeed();
  void ScrollUp();
  void LoadCursor();
  void StoreCursor();
  void Bell();
  std::string ReadLine(int last_column);

  pc::Machine& machine_;
  int row_ = 0, col_ = 0;
  bool pending_ = false;  // the last column was written; the line end is pending
  int stored_row_ = -1, stored_col_ = -1;
  int foreground_ = 7, background_ = 0;
  bool cursor_visible_ = false;
  std::uint8_t cursor_start_ = 6, cursor_end_ = 7;
  std::uint64_t scrolls_ = 0;  // lets line input keep its cells through a scroll
  std::function<void(int)> foreground_listener_;
};

}  // namespace runtime
