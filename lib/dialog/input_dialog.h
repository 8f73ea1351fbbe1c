// The input dialog (a prompt, a field and explanatory lines in a centred box) and the
// three-button answer bar.
#pragma once

#include <cstdint>
#include <string>

#include "lib/dialog/toolkit.h"

namespace dialog {

// A box with prompt, a framed field of width cells and MessageLines(0..lineCount-1) below it;
// the field is edited with EditField, whose result comes back in result.
void InputDialog(Toolkit& tk, std::int16_t lineCount, const std::string& prompt, std::string& text,
                 std::int16_t width, const std::string& allowed, const std::string& exitKeys,
                 std::string& result, std::int16_t promptColour);
// Buttons " [ j ] ", " [ n ] " and " [Esc] " on row, from col; answer becomes "j", "n" or Esc.
// An answer given on entry is taken as the first key.
void AskYesNoEsc(Toolkit& tk, std::int16_t col, std::int16_t row, std::string& answer);

}  // namespace dialog
