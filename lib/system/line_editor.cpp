/*
 * Edits a fixed-width field directly in text video memory, taking input from the BIOS keyboard
 * service and, when a driver is present, the mouse. EditLine writes the text into the cells, then
 * loops: set the cursor, wait for a key or click, change cells through Field, until something ends
 * the edit. The caller's string stays untouched until then, which is what lets Alt-R restore it.
 * The mouse pointer is shown only while waiting and hidden around the loop's cell accesses, so
 * hide and show calls must stay paired on every path.
 */
#include "lib/system/line_editor.h"

#include <algorithm>

#include "lib/system/machine_access.h"
#include "lib/system/mouse.h"
#include "lib/system/screen_access.h"
#include "pc/machine.h"

namespace sys {

namespace {

namespace scan {
constexpr std::uint8_t kAltR = 0x13;
constexpr std::uint8_t kAltC = 0x2E;
constexpr std::uint8_t kHome = 0x47;
constexpr std::uint8_t kLeft = 0x4B;
constexpr std::uint8_t kRight = 0x4D;
constexpr std::uint8_t kEnd = 0x4F;
constexpr std::uint8_t kIns = 0x52;
constexpr std::uint8_t kDel = 0x53;
}  // namespace scan

constexpr std::uint8_t kBackspace = 8;

// Changes ASCII a to z only; accented and other high characters pass through as they are.
char Upper(char c, bool upper) {
  return upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Filters single characters, not whole numbers: "1-2E" passes.
bool NumericChar(std::uint8_t c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'E' || c == 'e';
}

// The field on the screen and the editing state of one call.
class Field {
 public:
  // Takes the 1-based row and column of the caller and keeps the row 0-based. Columns remain
  // 1-based screen columns, with `last_` inclusive: first_col = 10 and width = 5 cover 10 to 14.
  Field(Library& lib, const TextPage& page, int row, int first_col, int width)
      : lib_(lib), page_(page), row0_(row - 1), first_(first_col), last_(first_col + width - 1) {}

  int first() const { return first_; }
  int last() const { return last_; }

  ScreenPosition Cell(int col) const { return {page_.segment, CellOffset(page_, row0_, col - 1)}; }
  std::uint8_t CharAt(int col) const {
    ScreenPosition at = Cell(col);
    return ReadScreenByte(lib_, at);
  }
  void PutChar(int col, std::uint8_t c) const {
    ScreenPosition at = Cell(col);
    WriteScreenByte(lib_, at, c);
  }
  void PutAttr(int col, std::uint8_t attr) const {
    ScreenPosition at = Cell(col);
    // A cell is a character byte followed by its attribute byte, so the attribute is one further
    // on.
    at.offset = static_cast<std::uint16_t>(at.offset + 1);
    WriteScreenByte(lib_, at, attr);
  }
  // Writes character and attribute together, the attribute in the high byte. `at` is set once, and
  // the loop relies on WriteScreenWord to move it to the next cell.
  void WriteText(const std::string& text, bool upper, std::int16_t attr) const {
    ScreenPosition at = Cell(first_);
    for (char c : text) {
      const auto ch = static_cast<std::uint8_t>(Upper(c, upper));
      WriteScreenWord(lib_, at, static_cast<std::uint16_t>(((attr & 0xFF) << 8) | ch));
    }
  }
  // Cells from `col` to the second-last move one cell right; the last cell's content is lost.
  void OpenGapAt(int col) const {
    // In a field of columns 10 to 14, col = 11 moves three words, 11..13 to 12..14. Cell 11 keeps
    // its old character until the caller overwrites it. On the last cell there is nothing to move.
    if (col < last_) {
      CopyScreenWords(lib_, Cell(col), Cell(col + 1), static_cast<std::uint16_t>(last_ - col),
                      true);
    }
  }
  // Cells right of `col` move one cell left; the last cell's character becomes a blank.
  void CloseGapAt(int col) const {
    if (col < last_) {
      CopyScreenWords(lib_, Cell(col + 1), Cell(col), static_cast<std::uint16_t>(last_ - col),
                      false);
    }
    // Needed even when nothing was moved: deleting on the last cell just blanks it.
    PutChar(last_, ' ');
  }
  // 1-based position of the last non-blank cell in the field, 0 when the field is blank.
  int UsedLength() const {
    // Scans from the right, so blanks inside the text count: "A B  " gives 3. The field itself is
    // the record of the length; no counter is kept.
    for (int c = last_; c >= first_; --c) {
      if (CharAt(c) != ' ') return c - first_ + 1;
    }
    return 0;
  }

 private:
  Library& lib_;
  TextPage page_;
  int row0_;
  int first_, last_;
};

// The BIOS returns the shape in CX: start scan line in the high byte, end line in the low byte.
std::uint16_t CursorShape(Library& lib, std::uint8_t page) {
  pc::Regs r;
  r.ax = 0x0300;
  r.bx = static_cast<std::uint16_t>(page << 8);
  MachineAccess::Of(lib).Int(0x10, r);
  return r.cx;
}

void SetCursorShape(Library& lib, std::uint16_t shape) {
  pc::Regs r;
  r.ax = 0x0100;
  r.cx = shape;
  MachineAccess::Of(lib).Int(0x10, r);
}

void PlaceCursor(Library& lib, std::uint8_t page, int row, int col) {
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = static_cast<std::uint16_t>(page << 8);
  // The BIOS counts rows and columns from 0, row in DH and column in DL.
  r.dx = static_cast<std::uint16_t>(((row - 1) & 0xFF) << 8 | ((col - 1) & 0xFF));
  MachineAccess::Of(lib).Int(0x10, r);
}

// A tall cursor means insert, a flat one overwrite. Display types 1 and 2 use scan lines up to 13,
// the others up to 7. EditLine recognises the tall shapes by a height difference of at least 4, so
// new shapes must respect that limit.
std::uint16_t EditingShape(const Library& lib, bool insert) {
  const bool mono_cells = lib.DisplayTypeCode == 1 || lib.DisplayTypeCode == 2;
  if (mono_cells) return insert ? 0x060D : 0x0C0D;
  return insert ? 0x0307 : 0x0607;
}

// What ended the wait for input: a key word, or a mouse press (button bits 1, 2 or 4) on a cell.
struct Input {
  bool is_key = true;
  std::uint16_t key = 0;
  int buttons = 0;
  int row = 0, col = 0;  // 1-based clicked cell
};

// Service 1 only peeks: the zero flag is set when no key is waiting, and a waiting key stays
// queued for ReadKey.
bool KeyWaiting(Library& lib) {
  pc::Regs r;
  r.ax = 0x0100;
  MachineAccess::Of(lib).Int(0x16, r);
  return !r.zero();
}

// Waits for a key and removes it, returning the scan code in the high byte and the character in
// the low byte, 0 for an extended key.
std::uint16_t ReadKey(Library& lib) {
  pc::Regs r;
  r.ax = 0x0000;
  MachineAccess::Of(lib).Int(0x16, r);
  return r.ax;
}

}  // namespace

void EditLine(Library& lib, std::string& text, std::int16_t& usedLen, std::int16_t& exitCode,
              std::int16_t numeric, std::int16_t upper, std::int16_t exitAttr,
              std::int16_t editAttr, std::int16_t& row, std::int16_t& col,
              std::int16_t& cursorCol) {
  MouseHide(lib);
  SetMouseCellSize(lib);
  const TextPage page = ActivePage(lib);
  const std::uint16_t entry_shape = CursorShape(lib, page.page);
  // The starting mode is taken from the cursor's height: 0x0307 spans 7 - 3 = 4 lines and means
  // insert, 0x0607 spans 1 and means overwrite.
  bool insert = ((entry_shape & 0x1F) - ((entry_shape >> 8) & 0x1F)) >= 4;
  // With no cells to edit, just the mouse and cursor are restored; usedLen, exitCode and the
  // positions keep the caller's values.
  if (text.empty()) {
    MouseShow(lib);
    SetCursorShape(lib, entry_shape);
    return;
  }
  const bool to_upper = upper == 1;
  const bool numbers_only = numeric == 1;
  const Field field(lib, page, row, col, static_cast<int>(text.size()));
  field.WriteText(text, to_upper, editAttr);
  int cursor = cursorCol;
  // A starting column outside the field is pulled to the nearer end, so 0 is a simple way to ask
  // for the first cell.
  if (cursor < field.first()) cursor = field.first();
  if (cursor > field.last()) cursor = field.last();

  const bool mouse = lib.MousePresentFlag != 0;
  std::int16_t code = 0;
  bool done = false;
  while (!done) {
    // Repeated on each pass because Ins may have switched the mode.
    SetCursorShape(lib, EditingShape(lib, insert));
    PlaceCursor(lib, page.page, row, cursor);

    Input input;
    if (mouse) {
      MouseShow(lib);
      bool have = false;
      while (!have) {
        if (KeyWaiting(lib)) {
          MouseHide(lib);
          input.key = ReadKey(lib);
          have = true;
          break;
        }
        std::int16_t x = 0, y = 0, buttons = 0;
        MouseGetState(lib, x, y, buttons);
        // Polling goes on until exactly one button is down; combinations are ignored.
        if (buttons != 1 && buttons != 2 && buttons != 4) continue;
        const int click_row = y / lib.MouseCellHeight + 1;
        const int click_col = x / lib.MouseCellWidth + 1;
        const bool in_field = buttons == 1 && click_row == row && click_col >= field.first() &&
                              click_col <= field.last();
        // A button still held after moving the cursor would otherwise report the same cell over
        // and over.
        if (in_field && click_col == cursor) continue;
        MouseHide(lib);
        input = {false, 0, buttons, click_row, click_col};
        have = true;
      }
    } else {
      input.key = ReadKey(lib);
    }

    if (!input.is_key) {
      if (input.buttons == 1 && input.row == row && input.col >= field.first() &&
          input.col <= field.last()) {
        // A left click inside the field is a cursor movement, not an exit.
        cursor = input.col;
        continue;
      }
      // Changing row and col here does not disturb the read-back below, since `field` has its own
      // copy of the position.
      row = static_cast<std::int16_t>(input.row);
      col = static_cast<std::int16_t>(input.col);
      code = input.buttons == 1   ? kEditExitLeftClick
             : input.buttons == 2 ? kEditExitRightClick
                                  : kEditExitMiddleClick;
      break;
    }

    const std::uint8_t ch = input.key & 0xFF;
    const std::uint8_t sc = input.key >> 8;
    if (ch == kBackspace) {
      if (cursor == field.first()) {
        code = kBackspace;
        done = true;
      } else {
        // Steps back first, then closes the gap there: in "ABCD" with the cursor on C, B
        // disappears and the cursor stands on C again.
        --cursor;
        field.CloseGapAt(cursor);
      }
    } else if (ch >= 1 && ch <= 31) {
      // Control characters such as Enter (13) and Esc (27) end the edit with their own code.
      code = ch;
      done = true;
    } else if (ch >= 0x20) {
      if (numbers_only && !NumericChar(ch)) continue;
      if (insert) field.OpenGapAt(cursor);
      const auto typed = static_cast<std::uint8_t>(Upper(static_cast<char>(ch), to_upper));
      field.PutChar(cursor, typed);
      // Filling the last cell ends the edit, so a form can move on by itself. The code is the
      // character as stored, after any upper-casing.
      if (cursor == field.last()) {
        code = typed;
        done = true;
      } else {
        ++cursor;
      }
    } else {
      // The character is 0 here, so the scan code identifies the key. Exits use its negative,
      // which keeps them apart from character codes.
      switch (sc) {
        case scan::kLeft:
          if (cursor == field.first()) {
            code = -scan::kLeft;
            done = true;
          } else {
            --cursor;
          }
          break;
        case scan::kRight:
          if (cursor == field.last()) {
            code = -scan::kRight;
            done = true;
          } else {
            ++cursor;
          }
          break;
        case scan::kDel:
          field.CloseGapAt(cursor);
          break;
        case scan::kHome:
          cursor = field.first();
          break;
        case scan::kEnd: {
          const int used = field.UsedLength();
          // One past the last non-blank, limited to the field: with first = 10 and 3 used cells
          // the cursor goes to 13.
          cursor = used == 0 ? field.first() : std::min(field.first() + used, field.last());
          break;
        }
        case scan::kAltC:
          // Clears the cells but not `text`, so Alt-R can still bring the original back.
          field.WriteText(std::string(text.size(), ' '), false, editAttr);
          cursor = field.first();
          break;
        case scan::kAltR:
          field.WriteText(text, to_upper, editAttr);
          break;
        case scan::kIns:
          insert = !insert;
          break;
        default:
          code = static_cast<std::int16_t>(-sc);
          done = true;
          break;
      }
    }
  }

  cursorCol = static_cast<std::int16_t>(cursor);
  exitCode = code;
  // Read while the pointer is hidden, as a software pointer alters the cell it covers and would
  // end up in the text.
  usedLen = static_cast<std::int16_t>(field.UsedLength());
  for (int c = field.first(); c <= field.last(); ++c) {
    text[static_cast<std::size_t>(c - field.first())] = static_cast<char>(field.CharAt(c));
  }
  for (int c = field.first(); c <= field.last(); ++c) {
    field.PutAttr(c, static_cast<std::uint8_t>(exitAttr & 0xFF));
  }
  MouseShow(lib);
  SetCursorShape(lib, entry_shape);
}

}  // namespace sys
