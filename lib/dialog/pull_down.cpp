/*
 * Draws the list under a menu bar title and polls keyboard and mouse, turning both into changes of
 * the caller's menu and item until an enabled entry is confirmed. PullDown binds the caller's
 * tables to the state kept in the toolkit: Open saves the screen cells and draws a list, ShowEntry
 * moves the highlight and writes the text lines. Old and new position are told apart by
 * PreviousItem and PreviousMenu, so the loop updates these after painting. A Width of 0 means that
 * no list is open and no background is waiting to be put back.
 */
#include "lib/dialog/pull_down.h"

#include <algorithm>
#include <span>

#include "lib/dialog/boxes.h"
#include "lib/dialog/console_text.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/menu_bar.h"
#include "lib/dialog/screen_save_stack.h"
#include "lib/dialog/text_case.h"
#include "lib/system/display_detection.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "text/cp437.h"

namespace dialog {

using namespace text::literals;

namespace {

using I16 = std::int16_t;

I16 S(int v) {
  return static_cast<I16>(v);
}

// One call of PullDownMenu: the caller's tables and the lasting state in the toolkit.
struct PullDown {
  Toolkit& tk;
  const MenuTexts& Titles;
  const std::vector<std::string>& chapterNames;
  const MenuTexts& desc1;
  const MenuTexts& desc2;
  const MenuTexts& desc3;
  const MenuHotKeys& HotKeys;
  I16& menu;
  I16& item;
  PullDownState& s;
  int lastTitle = 0;
  // Columns of the saved background (clipped to the screen).
  int saveLeft = 0, saveRight = 0, saveBottom = 0;

  std::string Entry(int i) const { return Titles.Get(i, menu); }
  // The hot key word packs two things: a low byte other than 0 disables the entry, and the high
  // byte is the 0-based place of the hot letter. 0x0200 is an enabled entry with its third
  // character hot, 0x0201 the same entry disabled.
  bool Enabled(int i) const {
    return (static_cast<std::uint16_t>(HotKeys.Get(i, menu)) & 0xFF) == 0;
  }
  int HotPos(int i) const { return (static_cast<std::uint16_t>(HotKeys.Get(i, menu)) >> 8) & 0xFF; }
  bool Separator(int i) const { return Entry(i) == "-"; }
  int Attr(MenuAttribute a) const { return tk.MenuAttributes[a]; }
  // Falls back to column 4 for a title the bar layout holds no column for.
  int TitleColumn(int m) const {
    const auto& cols = tk.menu_bar.TitleColumns;
    return m >= 0 && static_cast<std::size_t>(m) < cols.size() ? cols[static_cast<std::size_t>(m)]
                                                               : 4;
  }
  int TitleLength(int m) const { return static_cast<int>(Titles.Get(0, m).size()); }

  void Paint(int row, int from, int to, int attr) const {
    from = std::max(from, 1);
    to = std::min(to, 80);
    if (from > to) return;
    sys::SetAreaAttr(tk.lib, S(row), S(from), S(row), S(to), S(attr));
  }
  // Cuts the text at column 80: from column 78 at most 81 - 78 = 3 characters are written. The row
  // is not checked.
  void Write(int row, int col, const std::string& text, int attr) const {
    if (col < 1 || col > 80) return;
    sys::FastPrint(tk.lib, S(col), S(row), text.substr(0, static_cast<std::size_t>(81 - col)),
                   S(attr));
  }
  // Entry texts start one column right of PLeft, so hot position 0 lies at PLeft + 1. A position
  // past the end of the text paints nothing.
  void PaintHot(int i, int attr) const {
    if (i < 1 || i > s.NItems || Separator(i) || !Enabled(i)) return;
    const int pos = HotPos(i);
    if (pos < static_cast<int>(Entry(i).size()))
      Paint(i + 3, s.PLeft + 1 + pos, s.PLeft + 1 + pos, attr);
  }
  // Entry i stands on row i + 3 because row 3 holds the top of the frame. The row colour goes on
  // first, since it covers the hot letter as well.
  void PaintEntryRow(int i, bool high) const {
    if (i < 1 || i > s.NItems) return;
    if (high) {
      Paint(i + 3, s.PLeft, s.PRight, Attr(kMenuHigh));
      PaintHot(i, Attr(kMenuHotInHigh));
    } else {
      Paint(i + 3, s.PLeft, s.PRight, Enabled(i) ? Attr(kMenuNormal) : Attr(kMenuDisabled));
      PaintHot(i, Attr(kMenuHot));
    }
  }

  // Relies on the save columns and bottom row of the last Open, so it has to run before those
  // change.
  void RestoreBackground() {
    if (s.Width == 0) return;
    sys::RestoreArea(tk.lib, 3, S(saveLeft), S(saveBottom), S(saveRight), s.Background);
  }

  // Closes the old list and draws the one for menu. The old background and title colour go back
  // first, while PLeft, TitleEnd and the save columns still describe the old list.
  void Open() {
    if (s.Width != 0) RestoreBackground();
    if (s.PLeft != 0) Paint(2, s.PLeft, s.TitleEnd, Attr(kMenuNormal));
    // The entry number survives when the same menu opens again; another menu starts at its first
    // entry.
    if (menu != s.PreviousMenu || item == 0) item = 1;
    s.PreviousItem = item;
    s.PreviousMenu = menu;
    s.PLeft = S(TitleColumn(menu) - 1);
    s.TitleEnd = S(s.PLeft + TitleLength(menu) + 1);
    // Keeps the title's own column, because PLeft may move left below while the joints in the
    // frame must stay under the title.
    const int zoneLeft = s.PLeft;
    const std::size_t box = static_cast<std::size_t>(menu) + 1;
    Paint(2, s.PLeft, s.TitleEnd, box < tk.BoxColours.size() ? tk.BoxColours[box] : 0);
    s.Width = 0;
    s.NItems = 0;
    // The list ends at the first empty text. Separators count as entries and take a row.
    for (int i = 1; i <= Titles.maxItem() && !Entry(i).empty(); ++i) {
      s.NItems = S(i);
      s.Width = S(std::max<int>(s.Width, static_cast<int>(Entry(i).size())));
    }
    // Shifts a wide list left until its frame ends at column 80: with Width 30 and PLeft 60, PLeft
    // becomes 48, PRight 79 and the right frame column 80.
    if (s.Width + s.PLeft + 2 > 80) s.PLeft = S(78 - s.Width);
    s.PRight = S(s.PLeft + s.Width + 1);
    if (s.Width == 0) return;

    // The saved area takes in the frame, two shadow columns to its right and one shadow row below,
    // so that closing the list removes the shadow too.
    saveLeft = std::max(1, s.PLeft - 1);
    saveRight = std::min(80, s.PRight + 3);
    saveBottom = s.NItems + 5;
    // One word per cell for rows 3 to saveBottom: four entries give saveBottom 9 and 9 - 2 = 7
    // rows.
    s.Background.assign(static_cast<std::size_t>((saveRight - saveLeft + 1) * (saveBottom - 2)), 0);
    sys::SaveArea(tk.lib, 3, S(saveLeft), S(saveBottom), S(saveRight), s.Background);
    sys::MouseHide(tk.lib);
    const int normal = Attr(kMenuNormal);
    sys::ClearArea(tk.lib, 3, S(s.PLeft - 1), S(s.NItems + 4), S(std::min(80, s.PRight + 1)),
                   S(normal));
    sys::DrawFrame(tk.lib, 3, S(s.PLeft - 1), S(s.NItems + 4), S(s.PRight + 1), 1, S(normal));
    Write(3, zoneLeft, "\xC1", normal);
    Write(3, s.TitleEnd, "\xC1", normal);
    for (int i = 1; i <= s.NItems; ++i) {
      if (Separator(i)) {
        // Two tees and Width + 2 dashes span the list from frame to frame, PLeft - 1 to PRight +
        // 1.
        Write(i + 3, s.PLeft - 1,
              "\xC3" + std::string(static_cast<std::size_t>(s.Width + 2), '\xC4') + "\xB4", normal);
      } else {
        Write(i + 3, s.PLeft + 1, Entry(i), Enabled(i) ? normal : Attr(kMenuDisabled));
        PaintHot(i, Attr(kMenuHot));
      }
    }
    sys::MouseShow(tk.lib);
    // The right shadow needs two free columns, and PRight + 3 equals Width + PLeft + 4. At the
    // screen edge it is left out.
    if (s.Width + s.PLeft + 4 <= 80) {
      ShadeCells(tk, 4, S(s.PRight + 2), S(s.NItems + 5), S(s.PRight + 3));
    }
    ShadeCells(tk, S(s.NItems + 5), S(s.PLeft + 1), S(s.NItems + 5), S(std::min(80, s.PRight + 1)));
  }

  // Takes the highlight off PreviousItem before painting item, which is why PreviousItem must
  // still hold the old entry here. Without an open list it just places the cursor.
  void ShowEntry() {
    if (s.Width != 0) {
      if (s.PreviousItem != item) PaintEntryRow(s.PreviousItem, false);
      PaintEntryRow(item, true);
      const std::size_t m = static_cast<std::size_t>(menu);
      const std::string chapter = m < chapterNames.size() ? chapterNames[m] : std::string();
      // The text is padded to 31 columns so that it wipes a longer one before it, and the
      // 49-character banner fills columns 32 to 80.
      Write(1, 1, PadRight(" " + Titles.Get(0, menu) + " - " + chapter, 31), tk.ColourTable[3]);
      Write(1, 32, PublisherBanner(), tk.MonoFlag == 1 ? 112 : tk.ColourTable[1] + 112);
      Write(22, 3, desc1.Get(item, menu), tk.ColourTable[3]);
      Write(23, 3, desc2.Get(item, menu), tk.ColourTable[3]);
      Write(24, 3, desc3.Get(item, menu), tk.ColourTable[3]);
    }
    tk.rt.console.Locate(std::clamp(item + 3, 1, 25), std::clamp(s.PLeft + 1, 1, 80));
  }
};

}  // namespace

std::string PublisherBanner() {
  return "    " + PadRight(" QV-Arbeitsgruppe Chemie - TBX-Software", 41) + "    ";
}

// Each pass reads the keys, then the mouse, and a mouse choice is turned into an Enter key, so
// that keyboard and mouse leave through the same exit.
void PullDownMenu(Toolkit& tk, const MenuTexts& Titles,
                  const std::vector<std::string>& chapterNames, const MenuTexts& desc1,
                  const MenuTexts& desc2, const MenuTexts& desc3, const MenuHotKeys& HotKeys,
                  std::int16_t& menu, std::int16_t& item, std::string& key, std::int16_t& state) {
  PullDown p{tk, Titles, chapterNames, desc1, desc2, desc3, HotKeys, menu, item, tk.pull_down};
  PullDownState& s = tk.pull_down;
  tk.rt.console.ShowCursor(false);
  p.lastTitle = Titles.lastMenu();
  LayOutMenuBar(tk, Titles, HotKeys);
  menu = S(std::clamp<int>(menu, 0, p.lastTitle));
  // Keeps Open from putting back a background that belongs to an earlier call.
  s.NItems = 0;
  s.Width = 0;
  {
    I16 mode = 0, page = 0, pageSize = 0, rows = 25, cols = 80;
    sys::GetVideoState(tk.lib, mode, page, pageSize, rows, cols);
    sys::MouseSetRange(tk.lib, 1, 1, rows, 80);
    tk.MouseRowDivisor = rows > 43 && sys::DosVersion(tk.lib) >= 1000 ? 7 : 8;
  }
  p.Open();
  s.PreviousItem = item;
  s.PreviousMenu = menu;
  {
    // With a button already held, the first highlight is left to the loop, where the pointer may
    // pick another entry.
    I16 x = 0, y = 0, buttons = 0;
    sys::MouseGetState(tk.lib, x, y, buttons);
    if (buttons == 0) p.ShowEntry();
  }
  for (;;) {
    const bool altDown = sys::AltKeyDown(tk.lib) != 0;
    if (altDown) s.AltSeen = true;
    key = tk.rt.console.KeyText();
    if (key == "\x1b") key.clear();
    // Alt with a hot letter highlights the entry and sets AltTap; letting go of Alt then acts as
    // Enter. Alt pressed and released without a match confirms nothing.
    if (!altDown && s.AltSeen && s.AltTap) {
      key = "\r";
      s.AltSeen = false;
      s.AltTap = false;
    }
    I16 count = 0, row = 0, col = 0;
    {
      I16 status = 0, x = 0, y = 0;
      sys::MouseGetPresses(tk.lib, 1, status, count, x, y);
      tk.MouseButtons = status;
      tk.MousePosition = {y, x};
      // Reported presses bring their own position; without one the current pointer position is
      // read.
      if (count == 0) {
        sys::MouseGetState(tk.lib, x, y, s.ButtonsNow);
        tk.MousePosition = {y, x};
      }
      row = CellRow(tk.MousePosition.row, tk.MouseRowDivisor);
      col = CellColumn(tk.MousePosition.col);
    }
    // A pointer resting on the same cell without a new press changes nothing, so keys can still
    // move the highlight while the button is held.
    const bool moved = row != s.PreviousRow || col != s.PreviousColumn || count != 0;
    bool show = false;
    if (tk.MouseButtons == 1 && moved) {
      s.Drag = true;
      if (row - 3 >= 1 && row - 3 <= s.NItems && col >= s.PLeft && col <= s.PRight) {
        item = S(row - 3);
        // A separator cannot be selected: the old entry stays, and ending the drag keeps a release
        // there from acting as Enter.
        if (p.Separator(item)) {
          item = s.PreviousItem;
          s.Drag = false;
        }
        show = true;
      } else if (row == 2) {
        const I16 title = TitleAtColumn(tk, col);
        if (title >= 0 && title <= p.lastTitle) {
          menu = title;
          if (menu != s.PreviousMenu) {
            p.Open();
            show = true;
          }
        }
      }
    } else if ((s.ButtonsNow & 2) != 0) {
      key.clear();
    }
    // Letting go confirms the entry under the pointer. The edge columns PLeft and PRight highlight
    // while dragging but do not confirm. On the title row a release confirms only when there is no
    // list below.
    if (tk.MouseButtons == 0 && s.Drag) {
      s.Drag = false;
      if (row - 3 >= 1 && row - 3 <= s.NItems && col > s.PLeft && col < s.PRight) {
        key = "\r";
      } else if (row == 2) {
        if (s.Width == 0) {
          key = "\r";
        } else {
          show = true;
        }
      } else {
        key.clear();
      }
    }
    s.PreviousRow = row;
    s.PreviousColumn = col;

    if (!key.empty()) {
      int code = 0;
      if (key.size() == 1) {
        code = static_cast<unsigned char>(key[0]);
      } else {
        const int scan = static_cast<unsigned char>(key[1]);
        // Extended keys become negative scan codes, so they cannot collide with characters: cursor
        // up is -72. With Alt held the scan code is turned into its letter instead.
        code = altDown ? LetterOfScanCode(scan) : -scan;
      }
      const bool listOpen = s.Width != 0;
      if (code == 13) {
        // Enter on a disabled entry is dropped and the loop goes on.
        if (p.Enabled(item)) {
          p.RestoreBackground();
          s.Background.clear();
          s.Background.shrink_to_fit();
          s.Width = 0;
          state = 0;
          return;
        }
        key.clear();
      } else if (code >= 32 && code <= 254 && code != 45 && listOpen) {
        const char wanted = UpperLetter(static_cast<char>(code));
        int found = 0;
        for (int step = 1; step <= s.NItems; ++step) {
          // The search starts behind the current entry and wraps round: from entry 2 of 4 it tries
          // 3, 4, 1, 2. Typing a letter shared by several entries thus steps through them.
          const int i = (item - 1 + step) % s.NItems + 1;
          const std::string entry = p.Entry(i);
          const auto pos = static_cast<std::size_t>(p.HotPos(i));
          if (!p.Separator(i) && p.Enabled(i) && pos < entry.size() &&
              UpperLetter(entry[pos]) == wanted) {
            found = i;
            break;
          }
        }
        if (found != 0) {
          item = S(found);
          if (altDown) s.AltTap = true;
        } else {
          item = s.PreviousItem;
        }
        show = true;
      } else if (code == -72 && listOpen) {
        item = S(item - 1);
        // One extra step gets past a separator, so no two may stand next to each other. The wrap
        // is tested afterwards, when both steps are done.
        if (p.Separator(item)) item = S(item - 1);
        if (item < 1) item = s.NItems;
      } else if (code == -80 && listOpen) {
        // Wraps before the step, so the last entry leads to 0 + 1 = 1; the test after it catches a
        // separator at the end of the list.
        if (item >= s.NItems) item = 0;
        item = S(item + 1);
        if (p.Separator(item)) item = S(item + 1);
        if (item > s.NItems) item = 1;
      } else if (code == -71 && listOpen) {
        item = 1;
      } else if (code == -79 && listOpen) {
        item = s.NItems;
      } else if (code == -59) {
        ShowPullDownHelp(tk);
      } else if (code == -75) {
        // Left and right run round the bar, and Open sets the entry back to 1 because the menu has
        // changed.
        menu = S(menu <= 0 ? p.lastTitle : menu - 1);
        p.Open();
        show = true;
      } else if (code == -77) {
        menu = S(menu >= p.lastTitle ? 0 : menu + 1);
        p.Open();
        show = true;
      }
    }
    // After Open the previous values already equal the new ones, so show is needed to get the new
    // list highlighted.
    if (show || item != s.PreviousItem || menu != s.PreviousMenu) p.ShowEntry();
    s.PreviousItem = item;
    s.PreviousMenu = menu;
  }
}

// The saved rectangle, columns 6-79 and rows 2-25, encloses the box with its shadow. Save and
// restore must name the same rectangle.
void ShowPullDownHelp(Toolkit& tk) {
  SaveScreenRect(tk, 6, 2, 73, 23);
  DrawBox(tk, 6, 3, 70, 21, static_cast<I16>(tk.ColourTable[3] * 16), 4, 1);
  PrintColoured(tk, 4, 11, tk.ColourTable[3], 0,
                std::string(" Bedienungshinweise zum Haupt- Menü- (Auswahl-) System "_cp));
  const I16 fg = 0, bg = tk.ColourTable[3];
  PrintColoured(tk, 5, 6, fg, bg, "\xC7" + std::string(68, '\xC4') + "\xB6");
  struct Line {
    I16 row;
    std::string text;
  };
  // Some texts pass through _cp, others hold code page 437 bytes as hex escapes. An escape
  // swallows hex digits that follow it, so the next character must not be one, like the h after
  // \x84.
  const Line lines[] = {
      {6, std::string("Die obere Zeile mit ihren Begriffen ist das sogenannte Hauptmenü."_cp)},
      {7, "Man kann einen Wahlbegriff dieser waagerechten Leiste anzuw\x84hlen:"},
      {8, "     a) mit den sogenannten CURSOR- Tasten: \x1A oder \x1B"},
      {9, "     b) durch Hinbewegen einer Maus und 'Anklicken' der linken   "},
      {10, "        Maustaste. "},
      {12, "Jeweils unter einem Oberbegriff erscheinen senkrecht die eigent- "},
      {13, "lichen Auswahlbegriffe. Diese kann man anw\x84hlen : "},
      {14, "     a) mit den  CURSOR- Tasten: \x18 oder \x19"},
      {15, "     b)  durch Tippen des entsprechend unterlegten Buchstabens   "},
      {17, std::string("Aktiviert wird ein Menüpunkt (Auswahlbegriff): "_cp)},
      {18, "     a) durch Tippen der ENTER - Taste"},
      {19, "     b) durch Hinbewegen mit der Maus und 'Anklicken' der linken   "},
      {20, "        Maustaste. "},
      {22, std::string("Die unterste Bildschirmzeile enthält eine Kurzerläuterung  "_cp)},
  };
  for (const Line& line : lines) PrintColoured(tk, line.row, 8, fg, bg, line.text);
  tk.rt.console.Color(tk.ColourTable[3], 0);
  std::string key;
  I16 ext = 0;
  WaitKey(tk, key, ext);
  RestoreScreenRect(tk, 6, 2, 73, 23);
}

}  // namespace dialog
