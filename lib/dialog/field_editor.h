// The toolkit's one-line text entry around the line editor, and its help page.
#pragma once

#include <cstdint>
#include <string>

#include "lib/dialog/toolkit.h"

namespace dialog {

// Edits text in the field at row, col .. col + width - 1. result: Enter when the field was
// confirmed (Enter, a left click outside it, or any key in a one-cell field), Esc when it was
// abandoned (Esc, or a right click followed within 0.2 s by a left click outside), the
// scan-code character of a key listed in exitKeys, or "" after any other key. text changes only
// when the field is confirmed or left with an unlisted key, and only to a non-empty text of
// characters in allowed; a text that fails the check sounds the error beep and is edited again.
// Afterwards MousePosition holds the clicked cell after a click, (0, 0) after a key.
void EditField(Toolkit& tk, std::string& text, std::int16_t col, std::int16_t row,
               std::int16_t width, const std::string& allowed, const std::string& exitKeys,
               std::string& result);
// The help page on the editing keys; waits for a key.
void ShowInputHelp(Toolkit& tk);

}  // namespace dialog
