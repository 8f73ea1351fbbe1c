/*
 * Wraps the line editor in a loop that turns its exit codes into the toolkit's result strings.
 * Edits live in a working copy, and the caller's text is assigned only after PassesCheck accepts
 * that copy. Help, a late click and a rejected entry all restart from the caller's text, so what
 * was typed until then is lost. ShowInputHelp saves and restores the screen around itself, which
 * lets editing resume on an intact field.
 */
#include "lib/dialog/field_editor.h"

#include "lib/dialog/boxes.h"
#include "lib/dialog/console_text.h"
#include "lib/dialog/display_setup.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/screen_save_stack.h"
#include "lib/dialog/text_case.h"
#include "lib/system/line_editor.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "text/cp437.h"

namespace dialog {

using namespace text::literals;

namespace {
constexpr std::int16_t kExitEnter = 13;
constexpr std::int16_t kExitEsc = 27;
constexpr std::int16_t kExitF1 = -59;
constexpr float kGestureSeconds = 0.2f;

// Empty input is refused too, so a field can't be confirmed blank.
bool PassesCheck(const std::string& work, const std::string& allowed) {
  if (work.empty()) return false;
  return work.find_first_not_of(allowed) == std::string::npos;
}
}  // namespace

void EditField(Toolkit& tk, std::string& text, std::int16_t col, std::int16_t row,
               std::int16_t width, const std::string& allowed, const std::string& exitKeys,
               std::string& result) {
  result.clear();
  if (width < 1) return;  // no cell to edit in
  const std::int16_t editAttr = tk.MonoFlag == 1 ? 15 : 79;
  const std::int16_t exitAttr = tk.CurrentBoxColourValue();
  // Declared outside the loop, so a restart doesn't put it back to the first column.
  std::int16_t cursorCol = col;
  for (;;) {  // a start, and every restart
    sys::WaitTicks(tk.lib, 2);
    // A text longer than the field is edited in the field's width; it is kept unless replaced.
    std::string work = PadRight(text, width).substr(0, static_cast<std::size_t>(width));
    bool rightSeen = false;
    float rightTime = 0;
    std::int16_t exitCode = 0, usedLen = 0;
    for (;;) {
      tk.MousePosition = {row, col};
      sys::MouseShow(tk.lib);
      sys::EditLine(tk.lib, work, usedLen, exitCode, 0, 0, exitAttr, editAttr, tk.MousePosition.row,
                    tk.MousePosition.col, cursorCol);
      sys::MouseHide(tk.lib);
      // A right click only notes the time and goes back to editing the same working copy; any
      // other exit leaves this inner loop.
      if (exitCode != sys::kEditExitRightClick) break;
      rightTime = tk.rt.clock.Timer();
      rightSeen = true;
    }
    if (exitCode == sys::kEditExitLeftClick && rightSeen) {
      if (tk.rt.clock.Timer() - rightTime < kGestureSeconds) {
        result = "\x1b";
        sys::WaitTicks(tk.lib, 9);
        return;
      }
      continue;  // a late left click starts the field afresh
    }
    if (exitCode == kExitF1) {
      ShowInputHelp(tk);
      continue;
    }
    // After a left click the position is kept, so the caller can act on the cell that was clicked.
    if (exitCode != sys::kEditExitLeftClick) tk.MousePosition = {0, 0};
    if (exitCode == kExitEsc) {
      result = "\x1b";
      return;
    }
    // Drops the padding beyond the used length. The clamp matters because a negative length would
    // turn into a huge unsigned count.
    work = work.substr(0, static_cast<std::size_t>(std::max<std::int16_t>(usedLen, 0)));
    if (width == 1 || exitCode == kExitEnter || exitCode == sys::kEditExitLeftClick) {
      result = "\r";
    } else {
      for (char key : exitKeys) {
        // Extended keys come back as negative scan codes: F1 is -59, so exit code -60 matches the
        // character with value 60. This return skips the check and leaves text unchanged.
        if (static_cast<unsigned char>(key) == -exitCode) {
          result = std::string(1, key);
          return;
        }
      }
    }
    if (PassesCheck(work, allowed)) {
      text = work;
      return;
    }
    Beep(tk, 1);
    // Clears a "\r" set above, so it can't survive into the next round and be returned after an
    // unlisted key.
    result.clear();
  }
}

void ShowInputHelp(Toolkit& tk) {
  // The box covers columns 4..75 and rows 3..23, and its shadow reaches column 77 and row 24,
  // which is exactly where this 76 by 23 area ends.
  SaveScreenRect(tk, 2, 2, 76, 23);
  DrawBox(tk, 4, 3, 72, 21, static_cast<std::int16_t>(tk.ColourTable[3] * 16), 4, 1);
  PrintColoured(tk, 4, 12, tk.ColourTable[3], 0,
                " Bedeutung der Tasten bei normalen Text- und Zahleingaben ");
  const std::int16_t fg = 0, bg = tk.ColourTable[3];
  // 72 characters from column 4 to 75, so the end pieces join the box's side lines.
  PrintColoured(tk, 5, 4, fg, bg, "\xC7" + std::string(70, '\xC4') + "\xB6");
  struct Line {
    std::int16_t row;
    std::string_view text;
  };
  static constexpr Line kLines[] = {
      {6, "Die Länge des unterlegten Feldes gibt die max. Eingabelänge an. "_cp},
      {7, "[Insert]              Schaltet Einfüge-Modus ein (Der blin- "_cp},
      {8, "                      kende Cursor ist dann größer) bzw. aus"_cp},
      {9, "[Enter] bzw. [Esc]    beenden die Eingabe (Inhalt: wie sichtbar)"_cp},
      {10, "[Del]                 Löscht Zeichen unter dem Cursor    "_cp},
      {11, "[Backspace]           Löscht Zeichen links vom Cursor    "_cp},
      {13, "[Home] Cursor zum Eingabeanfang     [End] Cursor zum Eingabeende"_cp},
      {14, "[Alt]+[c] Eingabe komplett löschen und Cursor zum Eingabeanfang"_cp},
      {15, "[Alt]+[r] restauriert das den ursprünglichen Inhalt"_cp},
      {17, "Mausbedienung: "_cp},
      {18, "Klick (linke Taste)    Im Eingabefeld: Cursor wird positioniert"_cp},
      {19, "                      Außerhalb des Feldes: Wie Taste [Enter]"_cp},
      {20, "Klick (außerhalb- kurz rechte, dann linke Taste): Wie Taste [Esc]"_cp},
  };
  for (const Line& line : kLines) PrintColoured(tk, line.row, 6, fg, bg, std::string(line.text));
  // Row 12 is printed apart from the table because its arrows are raw bytes, 0x1A and 0x1B, shown
  // as glyphs.
  PrintColoured(tk, 12, 6, fg, bg,
                "[\x1A] Cursor um eins nach rechts      [\x1B"
                "] Cursor um eins nach links ");
  PrintColoured(tk, 22, 6, 15, bg,
                "[F2]                  Manchmal : Aufruf einer speziellen Hilfe");
  // The console keeps its colours, so the help page's are replaced before waiting.
  tk.rt.console.Color(tk.CurrentBoxColourValue(), 0);
  std::string key;
  std::int16_t ext = 0;
  WaitKey(tk, key, ext);
  RestoreScreenRect(tk, 2, 2, 76, 23);
}

}  // namespace dialog
