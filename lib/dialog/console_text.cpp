/*
 * Both functions share one console whose state persists, so colours are set first, then the
 * cursor, and the text comes last.
 */
#include "lib/dialog/console_text.h"

namespace dialog {

void PrintColoured(Toolkit& tk, std::int16_t row, std::int16_t col, std::int16_t foreground,
                   std::int16_t background, const std::string& text) {
  tk.rt.console.Color(foreground, background);
  PrintAtConsole(tk, row, col, text);
}

void PrintAtConsole(Toolkit& tk, std::int16_t row, std::int16_t col, const std::string& text) {
  tk.rt.console.Locate(row, col);
  tk.rt.console.Print(text);
}

}  // namespace dialog
