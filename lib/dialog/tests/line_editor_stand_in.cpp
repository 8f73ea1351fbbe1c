// The in-place line editor for the toolkit's tests while the library has none of its own. It is
// a weak definition, so the library's EditLine takes its place as soon as it is linked in.
// It keeps to the editor's contract: the field's cells are the working copy, keys end editing
// as the exit codes say, and a click outside the field ends it with 1000/1001/1002.
#include <algorithm>
#include <string>

#include "lib/system/line_editor.h"
#include "lib/system/mouse.h"
#include "lib/system/screen_access.h"
#include "pc/machine.h"

namespace sys {

namespace {
// One run of cells on the active text page, first to last inclusive. A five-character text at col
// 20 gives first 19 and last 23.
struct Field {
  Library& lib;
  TextPage page;
  int row, first, last;  // 0-based
  std::uint8_t Char(int col) {
    return lib.machine.memory().Read8(page.segment, CellOffset(page, row, col));
  }
  void Put(int col, std::uint8_t ch) {
    lib.machine.memory().Write8(page.segment, CellOffset(page, row, col), ch);
  }
  void Attr(int col, std::uint8_t attr) {
    lib.machine.memory().Write8(page.segment,
                                static_cast<std::uint16_t>(CellOffset(page, row, col) + 1), attr);
  }
};

// INT 16h function 01h only peeks: the zero flag is set when the buffer is empty, and a waiting
// key stays there for ReadKey.
bool KeyWaiting(Library& lib) {
  pc::Regs r;
  r.set_ah(0x01);
  lib.machine.Int(0x16, r);
  return !r.zero();
}

std::uint16_t ReadKey(Library& lib) {
  pc::Regs r;
  r.set_ah(0x00);
  lib.machine.Int(0x16, r);
  return r.ax;
}
}  // namespace

// The length of text fixes the field's width and is the same on return. Edits come back in text
// whatever the exit code, so the caller must judge by exitCode whether they count. MouseHide and
// MouseShow stay paired on every path, with the pointer hidden while cells are written.
__attribute__((weak)) void EditLine(Library& lib, std::string& text, std::int16_t& usedLen,
                                    std::int16_t& exitCode, std::int16_t numeric,
                                    std::int16_t upper, std::int16_t exitAttr,
                                    std::int16_t editAttr, std::int16_t& row, std::int16_t& col,
                                    std::int16_t& cursorCol) {
  MouseHide(lib);
  // An empty text would put last before first, a range std::clamp must not get. The output
  // arguments keep the caller's values here.
  if (text.empty()) {
    MouseShow(lib);
    return;
  }
  Field f{lib, ActivePage(lib), row - 1, col - 1, col - 1 + static_cast<int>(text.size()) - 1};
  auto up = [&](std::uint8_t c) -> std::uint8_t {
    return upper == 1 && c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c;
  };
  auto write_text = [&](const std::string& s) {
    for (int i = 0; i <= f.last - f.first; ++i) {
      f.Put(f.first + i, up(static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)])));
      f.Attr(f.first + i, static_cast<std::uint8_t>(editAttr));
    }
  };
  const std::string original = text;
  write_text(text);
  int cur = std::clamp(cursorCol - 1, f.first, f.last);
  int code = 0;
  // Code 0 means editing goes on, so an exit needs a nonzero code.
  while (code == 0) {
    if (lib.MousePresentFlag != 0) {
      MouseShow(lib);
      int buttons = 0, cx = 0, cy = 0;
      while (!KeyWaiting(lib)) {
        std::int16_t x = 0, y = 0, b = 0;
        MouseGetState(lib, x, y, b);
        if (b == 1 || b == 2 || b == 4) {
          buttons = b;
          cx = x / 8;
          cy = y / 8;
          if (b == 1 && cy == f.row && cx >= f.first && cx <= f.last) {
            // A button held on the cursor's own cell keeps polling, so a typed key can still end
            // the wait.
            if (cx == cur) continue;
            cur = cx;
            break;
          }
          break;
        }
      }
      MouseHide(lib);
      if (buttons != 0) {
        // A click in the field only moves the cursor. The next round sets buttons back to 0, so a
        // key that ended the wait is still in the buffer and is read then.
        if (buttons == 1 && cy == f.row && cx >= f.first && cx <= f.last) continue;
        // The clicked cell replaces the field's position, 1-based: pixel x 80 is cell 10 and
        // returns col 11.
        row = static_cast<std::int16_t>(cy + 1);
        col = static_cast<std::int16_t>(cx + 1);
        code = buttons == 1   ? kEditExitLeftClick
               : buttons == 2 ? kEditExitRightClick
                              : kEditExitMiddleClick;
        break;
      }
    }
    const std::uint16_t key = ReadKey(lib);
    const auto ch = static_cast<std::uint8_t>(key & 0xFF);
    const int scan = key >> 8;
    auto del = [&](int at) {
      // Closes the gap from the left and blanks the last cell: "abcd" without its b becomes "acd"
      // and a blank.
      for (int c = at; c < f.last; ++c) f.Put(c, f.Char(c + 1));
      f.Put(f.last, ' ');
    };
    if (ch == 8) {
      if (cur == f.first) {
        code = 8;
      } else {
        del(--cur);
      }
    } else if (ch >= 1 && ch < 32) {
      code = ch;
    } else if (ch >= 32) {
      const bool numeric_ok =
          std::string("0123456789-+.Ee").find(static_cast<char>(ch)) != std::string::npos;
      if (numeric == 1 && !numeric_ok) continue;
      f.Put(cur, up(ch));
      // Filling the last cell ends editing with the character itself as the code, so a typed 'a'
      // with upper set returns 65.
      if (cur == f.last) {
        code = up(ch);
      } else {
        ++cur;
      }
    } else if (scan == 75) {
      if (cur == f.first)
        code = -75;
      else
        --cur;
    } else if (scan == 77) {
      if (cur == f.last)
        code = -77;
      else
        ++cur;
    } else if (scan == 83) {
      del(cur);
    } else if (scan == 71) {
      cur = f.first;
    } else if (scan == 0x2E) {
      for (int c = f.first; c <= f.last; ++c) f.Put(c, ' ');
      cur = f.first;
    } else if (scan == 0x13) {
      write_text(original);
    } else {
      // Other extended keys leave with their negated scan code: F1, scan code 59, gives -59.
      code = -scan;
    }
  }
  cursorCol = static_cast<std::int16_t>(cur + 1);
  exitCode = static_cast<std::int16_t>(code);
  // Trailing blanks don't count: "ab" and three blanks give 2, an all-blank field 0.
  usedLen = 0;
  for (int c = f.last; c >= f.first; --c) {
    if (f.Char(c) != ' ') {
      usedLen = static_cast<std::int16_t>(c - f.first + 1);
      break;
    }
  }
  for (int c = f.first; c <= f.last; ++c) {
    text[static_cast<std::size_t>(c - f.first)] = static_cast<char>(f.Char(c));
    f.Attr(c, static_cast<std::uint8_t>(exitAttr));
  }
  MouseShow(lib);
}

}  // namespace sys
