// Framed boxes with a shadow. Rectangles here are column, row, width, height.
#pragma once

#include <cstdint>

#include "lib/dialog/toolkit.h"

namespace dialog {

// Blanks the rectangle in attr and draws a double frame on its outermost cells (every style
// gives the double frame). shadow 0: none; 2: the two columns at the right; any other value:
// also the row below.
void DrawBox(Toolkit& tk, std::int16_t col, std::int16_t row, std::int16_t width,
             std::int16_t height, std::int16_t attr, std::int16_t style, std::int16_t shadow);

// The shadow attribute on a rectangle of cells (top, left, bottom, right), characters kept.
void ShadeCells(Toolkit& tk, std::int16_t top, std::int16_t left, std::int16_t bottom,
                std::int16_t right);

}  // namespace dialog
