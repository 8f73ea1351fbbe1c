// The stack of saved screen rectangles that lets dialogs nest. A rectangle is column, row,
// width, height and covers one more row and one more column than width and height say.
#pragma once

#include <cstdint>

#include "lib/dialog/toolkit.h"

namespace dialog {

// Pushes rows row..row+height, columns col..col+width. A tenth entry, a rectangle that does not
// fit the buffer, or one with negative sizes is refused with error 9 (subscript out of range).
void SaveScreenRect(Toolkit& tk, std::int16_t col, std::int16_t row, std::int16_t width,
                    std::int16_t height);
// Pops the top entry back onto the same cells; error 9 when nothing is saved.
void RestoreScreenRect(Toolkit& tk, std::int16_t col, std::int16_t row, std::int16_t width,
                       std::int16_t height);

}  // namespace dialog
