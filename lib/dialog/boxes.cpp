/*
 * Draws boxes directly in screen cells, turning column, row and size into the inclusive corners
 * that the screen routines take, row first. The shadow only recolours cells outside the box, so
 * callers saving the screen must include it.
 */
#include "lib/dialog/boxes.h"

#include "lib/system/text_screen.h"

namespace dialog {

void ShadeCells(Toolkit& tk, std::int16_t top, std::int16_t left, std::int16_t bottom,
                std::int16_t right) {
  sys::SetAreaAttr(tk.lib, top, left, bottom, right, tk.ColourTable[8]);
}

void DrawBox(Toolkit& tk, std::int16_t col, std::int16_t row, std::int16_t width,
             std::int16_t height, std::int16_t attr, std::int16_t, std::int16_t shadow) {
  // Column 10, row 5, size 20 by 6 fills columns 10..29, rows 5..10; its shadow takes columns
  // 30..31 on rows 6..10 and columns 12..31 on row 11.
  const auto bottom = static_cast<std::int16_t>(row + height - 1);
  const auto right = static_cast<std::int16_t>(col + width - 1);
  sys::ClearArea(tk.lib, row, col, bottom, right, attr);
  sys::DrawFrame(tk.lib, row, col, bottom, right, 2, attr);
  if (shadow == 0) return;
  ShadeCells(tk, static_cast<std::int16_t>(row + 1), static_cast<std::int16_t>(col + width), bottom,
             static_cast<std::int16_t>(col + width + 1));
  if (shadow == 2) return;
  ShadeCells(tk, static_cast<std::int16_t>(row + height), static_cast<std::int16_t>(col + 2),
             static_cast<std::int16_t>(row + height), static_cast<std::int16_t>(col + width + 1));
}

}  // namespace dialog
