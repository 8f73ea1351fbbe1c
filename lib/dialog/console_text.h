// Text written through the console in given colours, as the help pages and the answer bar
// write theirs (the colours stay set afterwards, as the console keeps them).
#pragma once

#include <cstdint>
#include <string>

#include "lib/dialog/toolkit.h"

namespace dialog {

// COLOR foreground, background; LOCATE row, column; PRINT text (no line end).
void PrintColoured(Toolkit& tk, std::int16_t row, std::int16_t col, std::int16_t foreground,
                   std::int16_t background, const std::string& text);
// LOCATE row, column; PRINT text in the current colours.
void PrintAtConsole(Toolkit& tk, std::int16_t row, std::int16_t col, const std::string& text);

}  // namespace dialog
