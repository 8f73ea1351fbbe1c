/*
 * Two modal prompts. InputDialog sizes a box from its prompt, field and message lines, lets
 * EditField do the editing, and then puts the screen back. AskYesNoEsc draws a button bar at a
 * given place and loops over mouse and keyboard until one of three answers is chosen; it leaves
 * the bar on screen. Both take their colours from the toolkit, with separate attributes for
 * monochrome.
 */
#include "lib/dialog/input_dialog.h"

#include <algorithm>

#include "lib/dialog/boxes.h"
#include "lib/dialog/console_text.h"
#include "lib/dialog/display_setup.h"
#include "lib/dialog/field_editor.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/screen_save_stack.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "text/cp437.h"

namespace dialog {

using namespace text::literals;

void InputDialog(Toolkit& tk, std::int16_t lineCount, const std::string& prompt, std::string& text,
                 std::int16_t width, const std::string& allowed, const std::string& exitKeys,
                 std::string& result, std::int16_t promptColour) {
  // Limits the count to the lines that exist, so a negative or too large lineCount can't index
  // outside MessageLines.
  const int n = std::clamp<int>(lineCount, 0, static_cast<int>(tk.MessageLines.size()));
  // Six rows besides the messages: two for the frame, three for the field's box and a blank one
  // below the messages.
  const auto h = static_cast<std::int16_t>(n + 6);
  std::size_t longest = 0;
  for (int i = 0; i < n; ++i) {
    longest = std::max(longest, tk.MessageLines[static_cast<std::size_t>(i)].size());
  }
  const auto plen = static_cast<std::int16_t>(prompt.size());
  // The 3 covers the gap after the prompt and the field's two frame cells. With a 10-character
  // prompt, width 20 and a longest line of 30, this gives 33, and 37 with the outer frame and
  // margins.
  auto w = static_cast<std::int16_t>(std::max<int>(plen + width + 3, static_cast<int>(longest)));
  w = static_cast<std::int16_t>(w + 4);
  // Centres the box near column 40; in the example it starts at column 22 and the field at 36.
  const auto left = static_cast<std::int16_t>(40 - w / 2);
  // The bottom frame row is therefore always 19, and more messages make the box grow upwards.
  const auto top = static_cast<std::int16_t>(20 - h);
  const auto boxAttr = static_cast<std::int16_t>(tk.CurrentBoxColourValue() * 16);
  // Two extra columns and one extra row take in the shadow. The restore at the end must use the
  // same rectangle.
  SaveScreenRect(tk, left, top, static_cast<std::int16_t>(w + 2), static_cast<std::int16_t>(h + 1));
  DrawBox(tk, left, top, w, h, boxAttr, 4, 1);
  DrawBox(tk, static_cast<std::int16_t>(left + plen + 3), static_cast<std::int16_t>(top + 1),
          static_cast<std::int16_t>(width + 2), 3, boxAttr, 1, 0);
  sys::PrintAt(tk.lib, prompt, static_cast<std::int16_t>(top + 2),
               static_cast<std::int16_t>(left + 2), static_cast<std::int16_t>(promptColour * 16));
  // Adding 15 to the colour held in the background bits gives bright white text on the box's
  // colour.
  const std::int16_t lineAttr = tk.MonoFlag == 1 ? 15 : static_cast<std::int16_t>(boxAttr + 15);
  for (int i = 0; i < n; ++i) {
    sys::PrintAt(tk.lib, tk.MessageLines[static_cast<std::size_t>(i)],
                 static_cast<std::int16_t>(top + 4 + i), static_cast<std::int16_t>(left + 2),
                 lineAttr);
  }
  EditField(tk, text, static_cast<std::int16_t>(left + plen + 4),
            static_cast<std::int16_t>(top + 2), width, allowed, exitKeys, result);
  RestoreScreenRect(tk, left, top, static_cast<std::int16_t>(w + 2),
                    static_cast<std::int16_t>(h + 1));
}

namespace {
constexpr std::string_view kButtons[3] = {" [ j ] ", " [ n ] ", " [Esc] "};

// Changes attributes only, so the labels must already be on screen. Each button is 7 cells wide on
// a pitch of 8, which leaves the dividers between them alone.
void PaintButtons(Toolkit& tk, std::int16_t col, std::int16_t row, int choice) {
  for (int k = 1; k <= 3; ++k) {
    std::int16_t attr = 0;
    if (k == choice) {
      attr = tk.MonoFlag == 1 ? 7 : static_cast<std::int16_t>(tk.ColourTable[4] * 16);
    } else {
      attr = tk.MonoFlag == 1 ? 112 : tk.CurrentBoxColourValue();
    }
    const auto from = static_cast<std::int16_t>(col + 8 * (k - 1));
    sys::SetAreaAttr(tk.lib, row, from, row, static_cast<std::int16_t>(from + 6), attr);
  }
}
}  // namespace

// A non-empty answer on entry is taken as the first key, so "j", "n" or Esc passed in is accepted
// without waiting. Anything unrecognised just leads on to normal input. On return answer is "j",
// "n" or Esc.
void AskYesNoEsc(Toolkit& tk, std::int16_t col, std::int16_t row, std::string& answer) {
  const auto frameCol = static_cast<std::int16_t>(col - 1);
  PrintAtConsole(tk, static_cast<std::int16_t>(row - 1), frameCol,
                 std::string("┬───────┬───────┬───────┬"_cp));
  PrintAtConsole(tk, row, frameCol, std::string("│       │       │       │"_cp));
  PrintAtConsole(tk, static_cast<std::int16_t>(row + 1), frameCol,
                 std::string("╧═══════╧═══════╧═══════╧"_cp));
  Beep(tk, 0);
  int choice = 1;
  for (int k = 1; k <= 3; ++k) {
    const bool chosen = k == choice;
    PrintColoured(tk, row, static_cast<std::int16_t>(col + 8 * (k - 1)),
                  chosen ? 0 : tk.CurrentBoxColourValue(), chosen ? tk.ColourTable[4] : 0,
                  std::string(kButtons[k - 1]));
  }
  RightThenLeft gesture;
  bool first = true;
  for (;;) {
    PaintButtons(tk, col, row, choice);
    std::string key;
    if (first && !answer.empty()) {
      key = answer;
    } else {
      sys::MouseShow(tk.lib);
      for (;;) {
        std::int16_t status = 0, count = 0, x = 0, y = 0;
        sys::MouseGetPresses(tk.lib, 1, status, count, x, y);
        tk.MouseButtons = status;
        tk.MousePosition = {y, x};
        // Every poll is reported, since the gesture can only recognise a left click as Esc if it
        // has noted the right button earlier.
        gesture.NoteButtons(tk, status);
        if (status == 1) {
          if (gesture.LeftMeansEsc(tk)) {
            key = "\x1b";
            sys::WaitTicks(tk.lib, 1);
            break;
          }
          sys::WaitTicks(tk.lib, 3);
          const std::int16_t r = CellRow(y, tk.MouseRowDivisor);
          const std::int16_t c = CellColumn(x);
          // Each zone includes the divider to its right: with col 10, columns 10..17 mean yes,
          // 18..25 no and 26..33 Esc. A click elsewhere falls through to the keyboard poll.
          if (r == row && c >= col && c <= col + 23) {
            if (c <= col + 7) {
              choice = 1;
              key = "\r";
            } else if (c <= col + 15) {
              choice = 2;
              key = "\r";
            } else {
              key = "\x1b";
            }
            sys::WaitTicks(tk.lib, 1);
            break;
          }
        }
        std::int16_t ext = 0;
        GetKey(tk, key, ext);
        if (!key.empty()) break;
      }
    }
    first = false;
    if (key == "j" || key == "n" || key == "\x1b") {
      choice = key == "j" ? 1 : key == "n" ? 2 : 3;
      PaintButtons(tk, col, row, choice);
      answer = key;
      return;
    }
    // Enter and a click on the first two buttons meet here, so "\r" itself is never returned as
    // the answer.
    if (key == "\r") {
      answer = choice == 1 ? "j" : choice == 2 ? "n" : "\x1b";
      PaintButtons(tk, col, row, choice);
      return;
    }
    // 'M' (0x4D) and 'K' (0x4B) are the scan codes of cursor right and left. The choice wraps
    // round at both ends, from 3 to 1 and from 1 to 3.
    if (key == "M") choice = choice == 3 ? 1 : choice + 1;
    if (key == "K") choice = choice == 1 ? 3 : choice - 1;
  }
}

}  // namespace dialog
