#include "lib/dialog/message_box.h"

#include <algorithm>

#include "lib/dialog/boxes.h"
#include "lib/dialog/display_setup.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/screen_save_stack.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "text/cp437.h"

namespace dialog {

using namespace text::literals;

void MessageBox(Toolkit& tk, std::int16_t lineCount, std::string& key, std::int16_t& attr) {
  // The lines that exist: a count past the array shows no more than it holds.
  const std::int16_t n = static_cast<std::int16_t>(
      std::clamp<int>(lineCount, 0, static_cast<int>(tk.MessageLines.size()) - 1));
  std::size_t longest = 0;
  for (std::int16_t i = 1; i <= n; ++i) {
    longest = std::max(longest, tk.MessageLines[static_cast<std::size_t>(i)].size());
  }
  const auto w = static_cast<std::int16_t>(longest + 4);
  const auto h = static_cast<std::int16_t>(n + 2);
  // Three lines with a longest of 20 give w = 24, h = 5, left = 28 and top = 19, so the box ends
  // on row 23.
  const auto left = static_cast<std::int16_t>(40 - w / 2);
  const auto top = static_cast<std::int16_t>(24 - h);
  // Saved before anything is drawn, and 2 columns and 1 row larger than the box, because the
  // shading below falls outside the frame.
  SaveScreenRect(tk, left, top, static_cast<std::int16_t>(w + 2), static_cast<std::int16_t>(h + 1));
  DrawBox(tk, left, top, w, h, attr, 4, 0);
  ShadeCells(tk, static_cast<std::int16_t>(top + h), static_cast<std::int16_t>(left + 2),
             static_cast<std::int16_t>(top + h), static_cast<std::int16_t>(left + w + 1));
  ShadeCells(tk, static_cast<std::int16_t>(top + 1), static_cast<std::int16_t>(left + w),
             static_cast<std::int16_t>(top + h), static_cast<std::int16_t>(left + w + 1));
  // Changed only after DrawBox, so the frame keeps the caller's attribute.
  if (tk.MonoFlag == 1) attr = 112;
  for (std::int16_t i = 1; i <= n; ++i) {
    sys::FastPrint(tk.lib, static_cast<std::int16_t>(left + 2), static_cast<std::int16_t>(top + i),
                   tk.MessageLines[static_cast<std::size_t>(i)], attr);
  }
  Beep(tk, 0);
  std::int16_t ext = 0;
  WaitKey(tk, key, ext);
  RestoreScreenRect(tk, left, top, static_cast<std::int16_t>(w + 2),
                    static_cast<std::int16_t>(h + 1));
}

void WaitPrinterReady(Toolkit& tk, std::int16_t, std::string& answer) {
  if (answer == "n" || answer == "\x1b") return;
  // Indices 1 to 3 are written below, and MessageBox shows no more lines than the array holds.
  if (tk.MessageLines.size() < 4) tk.MessageLines.resize(4);
  for (;;) {
    if (sys::PrinterReady(tk.lib, 1) != 0) return;
    tk.MessageLines[1] = " Drucker anstellen !!!";
    tk.MessageLines[2] = std::string(" Eine Taste Drücken ! "_cp);
    tk.MessageLines[3] = std::string(" ! Zurück mit [Esc] ! "_cp);
    std::string key;
    // Set anew each round because MessageBox can write to it.
    std::int16_t attr = 112;
    MessageBox(tk, 3, key, attr);
    // A key other than Esc leads back to the printer test.
    if (key == "\x1b") {
      answer = "\x1b";
      return;
    }
  }
}

}  // namespace dialog
