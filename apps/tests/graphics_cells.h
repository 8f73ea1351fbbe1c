// Reads characters back from a graphics picture: each 8x8 cell's lit pixels are matched with
// the machine's font, either way round (inverted labels count too).
#pragma once

#include <functional>
#include <string>

#include "pc/video/font.h"
#include "text/cp437.h"

namespace apps::testing {

// `pixel(x, y)` gives the colour of a pixel; the result is UTF-8, "?" for a cell that is no
// character.
inline std::string CellsOf(const std::function<int(int, int)>& pixel, int row, int column,
                           int count) {
  std::string out;
  for (int col = column; col < column + count; ++col) {
    char found = '?';
    for (int ch = 0; ch < 256 && found == '?'; ++ch) {
      const auto glyph = pc::font::Glyph(8, static_cast<std::uint8_t>(ch));
      for (int inverted = 0; inverted < 2; ++inverted) {
        bool same = true;
        for (int y = 0; y < 8 && same; ++y) {
          for (int x = 0; x < 8 && same; ++x) {
            const bool lit = pixel(8 * col - 8 + x, 8 * row - 8 + y) != 0;
            same = lit == (((glyph[y] >> (7 - x)) & 1) != inverted);
          }
        }
        if (same) {
          found = static_cast<char>(ch);
          break;
        }
      }
    }
    out += found;
  }
  return text::cp437::ToUtf8(out);
}

}  // namespace apps::testing
