/*
 * Draws a row of menu titles and works out, one poll at a time, which title the user opens.
 * LayOutMenuBar fills tk.menu_bar with columns, lengths and hot positions; painting, hit testing
 * and MenuBarSelect read them, so the bar must be laid out before it is polled. MenuBarSelect
 * tries the hot key, then a click, then the Alt and cursor handling, whose progress is kept in
 * tk.menu_bar between calls. Opening a title or leaving bar mode rebuilds the bar, which also
 * wipes the highlights.
 */
#include "lib/dialog/menu_bar.h"

#include <algorithm>
#include <string_view>

#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"

namespace dialog {

namespace {
// Position p (1-based) of a key in this string is its scan code.
constexpr std::string_view kKeyRows = "1234567890     QWERTYUIOP    ASDFGHJKL     ZXCVBNM";

using I16 = std::int16_t;

// A HotKeys cell packs two bytes: the high one is the hot letter's offset in the title, counted
// from 0, and the low one is extra space before the title. 0x0203 means the third letter and 3
// more columns.
int HotPosition(const MenuHotKeys& HotKeys, int item, int menu) {
  return (static_cast<std::uint16_t>(HotKeys.Get(item, menu)) >> 8) & 0xFF;
}
int LowByte(const MenuHotKeys& HotKeys, int item, int menu) {
  return static_cast<std::uint16_t>(HotKeys.Get(item, menu)) & 0xFF;
}

void PaintCell(Toolkit& tk, int row, int col, int attr) {
  if (col < 1 || col > 80) return;
  sys::SetAreaAttr(tk.lib, static_cast<I16>(row), static_cast<I16>(col), static_cast<I16>(row),
                   static_cast<I16>(col), static_cast<I16>(attr));
}

void PaintZone(Toolkit& tk, int title, int attr, int hotAttr) {
  const MenuBarState& bar = tk.menu_bar;
  const auto t = static_cast<std::size_t>(title);
  if (t >= bar.TitleColumns.size()) return;
  // The zone takes in a blank on either side: a title at column 4 with 5 letters covers 3 to 9.
  // The hot letter is painted afterwards because the zone's colour would cover it.
  const int from = std::max(1, bar.TitleColumns[t] - 1);
  const int to = std::min(80, bar.TitleColumns[t] + bar.TitleLengths[t]);
  if (from <= to) {
    sys::SetAreaAttr(tk.lib, 2, static_cast<I16>(from), 2, static_cast<I16>(to),
                     static_cast<I16>(attr));
  }
  PaintCell(tk, 2, bar.TitleColumns[t] + bar.HotPositions[t], hotAttr);
}

void ShowBarCursor(Toolkit& tk) {
  MenuBarState& bar = tk.menu_bar;
  // The old zone is reset only if a cursor was on screen; on entering bar mode PreviousCursor has
  // nothing to undo.
  if (bar.PreviousCursor != bar.Cursor && bar.CursorShown) {
    PaintZone(tk, bar.PreviousCursor, tk.MenuAttributes[kMenuNormal], tk.MenuAttributes[kMenuHot]);
  }
  bar.PreviousCursor = bar.Cursor;
  PaintZone(tk, bar.Cursor, tk.MenuAttributes[kMenuHigh], tk.MenuAttributes[kMenuHotInHigh]);
  bar.CursorShown = true;
}

void LeaveBarMode(Toolkit& tk, const MenuTexts& Titles, const MenuHotKeys& HotKeys) {
  tk.menu_bar.BarMode = false;
  tk.menu_bar.CursorShown = false;
  BuildMenuBar(tk, Titles, HotKeys);
}

int TitleCount(const Toolkit& tk) {
  return static_cast<int>(tk.menu_bar.TitleColumns.size());
}
}  // namespace

char UpperLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

char HotLetterScanCode(char letter) {
  const auto p = kKeyRows.find(UpperLetter(letter));
  if (p == std::string_view::npos) return 0;
  const int position = static_cast<int>(p) + 1;
  // Digits stand at positions 1 to 10 and move up by 119, so '1' gives 120; letters keep their
  // position, so 'Q' gives 16.
  return static_cast<char>(position < 16 ? position + 119 : position);
}

int LetterOfScanCode(int scan) {
  if (scan >= 120) scan -= 119;
  if (scan < 1 || scan > static_cast<int>(kKeyRows.size())) return -1;
  return static_cast<unsigned char>(kKeyRows[static_cast<std::size_t>(scan - 1)]);
}

std::int16_t TitleAtColumn(const Toolkit& tk, int column) {
  const MenuBarState& bar = tk.menu_bar;
  for (std::size_t i = 0; i < bar.TitleColumns.size(); ++i) {
    if (column >= bar.TitleColumns[i] - 1 && column <= bar.TitleColumns[i] + bar.TitleLengths[i])
      return static_cast<I16>(i);
  }
  return -1;
}

void LayOutMenuBar(Toolkit& tk, const MenuTexts& Titles, const MenuHotKeys& HotKeys) {
  MenuBarState& bar = tk.menu_bar;
  bar.TitleColumns.clear();
  bar.TitleLengths.clear();
  bar.HotPositions.clear();
  tk.MenuBarHotKeys.clear();
  tk.MenuBarLine = std::string(80, ' ');
  int column = 4;
  for (int menu = 0; menu <= Titles.lastMenu(); ++menu) {
    const std::string title = Titles.Get(0, menu);
    if (menu > 0) {
      // A title at column 4 with 5 letters and a low byte of 3 puts the next at 4 + 5 + 2 + 3 =
      // 14. The fixed 2 keeps neighbouring zones from overlapping.
      column += bar.TitleLengths.back() + 2 + LowByte(HotKeys, 0, menu);
    }
    const int hot = HotPosition(HotKeys, 0, menu);
    bar.TitleColumns.push_back(static_cast<I16>(column));
    bar.TitleLengths.push_back(static_cast<I16>(title.size()));
    bar.HotPositions.push_back(static_cast<I16>(hot));
    // A title without a usable hot letter still adds a zero byte, so that a position in
    // MenuBarHotKeys stays equal to the title's index.
    tk.MenuBarHotKeys += static_cast<std::size_t>(hot) < title.size()
                             ? HotLetterScanCode(title[static_cast<std::size_t>(hot)])
                             : '\0';
    for (std::size_t i = 0; i < title.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(column - 1) + i;
      // Letters past column 80 are dropped from the line, though the title keeps its computed
      // column.
      if (at < tk.MenuBarLine.size()) tk.MenuBarLine[at] = title[i];
    }
  }
}

void BuildMenuBar(Toolkit& tk, const MenuTexts& Titles, const MenuHotKeys& HotKeys) {
  LayOutMenuBar(tk, Titles, HotKeys);
  sys::MouseHide(tk.lib);
  sys::FastPrint(tk.lib, 1, 2, tk.MenuBarLine, tk.MenuAttributes[kMenuNormal]);
  sys::MouseShow(tk.lib);
}

std::int16_t MenuBarSelect(Toolkit& tk, std::string& key, const MenuTexts& Titles,
                           const MenuHotKeys& HotKeys) {
  MenuBarState& bar = tk.menu_bar;
  I16 result = -1;
  // A zero second byte is refused because it would match the filler that LayOutMenuBar stores for
  // titles without a hot letter.
  if (key.size() == 2 && key[1] != '\0') {
    // When nothing matches, npos + 1 wraps to 0 and the result is -1; a match at index 2 stays 2.
    result = static_cast<I16>(static_cast<int>(tk.MenuBarHotKeys.find(key[1]) + 1) - 1);
  }
  {
    I16 status = 0, count = 0, x = 0, y = 0;
    sys::MouseGetPresses(tk.lib, 1, status, count, x, y);
    bar.ButtonBits = status;
    tk.MousePosition = {y, x};
    if (status == 1) {
      bar.ClickRow = static_cast<I16>(y / 8 + 1);
      // A click on the bar's row replaces the hot key's result, even with -1 when it falls between
      // or beyond the titles.
      if (bar.ClickRow == 2) {
        bar.ClickColumn = static_cast<I16>(x / 8 + 1);
        result = TitleAtColumn(tk, bar.ClickColumn);
      }
    }
  }
  if (result == -1) {
    if (sys::AltKeyDown(tk.lib) != 0) {
      if (!bar.AltWasDown) {
        bar.AltWasDown = true;
        if (!bar.BarMode) {
          for (int i = 0; i < TitleCount(tk); ++i) {
            PaintCell(tk, 2,
                      bar.TitleColumns[static_cast<std::size_t>(i)] +
                          bar.HotPositions[static_cast<std::size_t>(i)],
                      tk.MenuAttributes[kMenuHot]);
          }
          tk.rt.console.ShowCursor(false);
        }
      } else if (!key.empty()) {
        // A key during Alt means this is no plain tap. Either AltWasDown stays clear, or a further
        // pass with Alt down sets it again and Typed stops the release from starting bar mode.
        bar.AltWasDown = false;
        bar.Typed = true;
      }
    } else if (bar.AltWasDown) {
      bar.AltWasDown = false;
      const I16 waiting = sys::KeyBufferCount(tk.lib);
      // Bar mode starts only on a clean tap: no key read or waiting, none typed during Alt, and
      // the mode not already on. Otherwise the release ends it.
      if (!key.empty() || bar.BarMode || waiting > 0 || bar.Typed) {
        LeaveBarMode(tk, Titles, HotKeys);
        bar.Typed = false;
        if (waiting == 0 && key.empty()) key = "\x1b";
      } else {
        bar.BarMode = true;
        bar.Cursor = 0;
        bar.PreviousCursor = 0;
        ShowBarCursor(tk);
      }
    }
    if (bar.BarMode && !key.empty()) {
      int code = 0;
      if (key.size() == 1) {
        key = std::string(1, UpperLetter(key[0]));
        code = static_cast<unsigned char>(key[0]);
      } else {
        // Extended keys become negative so that they cannot be taken for characters: scan code 75
        // is -75, while a typed 'K' is 75.
        code = -static_cast<unsigned char>(key[1]);
      }
      const int last = TitleCount(tk) - 1;
      if (code == 13 || code == -72 || code == -80) {
        result = bar.Cursor;
        key.clear();
      } else if (code == 27 || code == -83) {
        // The key is not cleared here, so the caller still receives it.
        LeaveBarMode(tk, Titles, HotKeys);
      } else if (code >= 32 && code <= 255) {
        for (int i = 0; i <= last; ++i) {
          const std::string title = Titles.Get(0, i);
          const auto hot = static_cast<std::size_t>(bar.HotPositions[static_cast<std::size_t>(i)]);
          // The first title with this letter wins; the length test skips titles whose hot position
          // lies beyond their text.
          if (hot < title.size() && UpperLetter(title[hot]) == key[0]) {
            result = static_cast<I16>(i);
            break;
          }
        }
        if (result >= 0) {
          key.clear();
        } else {
          // A character that opens nothing ends bar mode and stays in key for the caller.
          LeaveBarMode(tk, Titles, HotKeys);
        }
      } else if (code == -75) {
        bar.Cursor = static_cast<I16>(bar.Cursor <= 0 ? last : bar.Cursor - 1);
        ShowBarCursor(tk);
        key.clear();
      } else if (code == -77) {
        bar.Cursor = static_cast<I16>(bar.Cursor >= last ? 0 : bar.Cursor + 1);
        ShowBarCursor(tk);
        key.clear();
      }
    }
  }
  if (result > -1) {
    LeaveBarMode(tk, Titles, HotKeys);
    // Forgets the Alt press that may have opened the title, so that letting go of Alt before the
    // next pass is not taken for a tap.
    bar.AltWasDown = false;
    tk.rt.console.ShowCursor(false);
  }
  return result;
}

}  // namespace dialog
