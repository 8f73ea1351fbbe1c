// Numbers for tables and value columns: FormatValue with FormatDigits decimals, right-aligned in
// 8 characters, into FormatText.
#pragma once

#include "lib/dialog/toolkit.h"

namespace dialog {

// Reads FormatDigits (taken as 0..7) and FormatValue, writes FormatText: the value rounded to
// the decimals (halves upwards), right-aligned in 8 characters; a text longer than 8 characters
// is written whole, sign and leading digits included. A value that rounds to 0 with no decimals
// gives 8 blanks.
void FormatNumber(Toolkit& tk);

}  // namespace dialog
