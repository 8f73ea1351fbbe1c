// The scrolling pick list: a framed list with a title, hints and a scroll bar, driven by keys
// and the mouse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/dialog/toolkit.h"

namespace dialog {

// Shows items(1..itemCount) (element 0 unused) in visibleRows rows and lets the user pick one.
// On return sel is the chosen item and rowOut its screen row, marked with a check mark; after
// Esc sel is itemCount and rowOut unchanged. A list without items returns sel 0 at once; rows
// past the last item stay blank.
void SelectFromList(Toolkit& tk, std::int16_t top, std::int16_t left, std::int16_t width,
                    std::int16_t rows, std::int16_t visibleRows, std::int16_t itemCount,
                    std::int16_t dividerFlag, std::int16_t dividerWidth, const std::string& title,
                    std::int16_t& sel, std::int16_t colour, const std::vector<std::string>& items,
                    std::int16_t& rowOut, std::int16_t shadow, std::int16_t saveBackground);
// F1 in the list: saves and at once restores columns 6-79 of rows 2-25.
void ListHelpHook(Toolkit& tk);

}  // namespace dialog
