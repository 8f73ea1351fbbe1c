// The machine's character generator: code-page-437 glyphs at 8×8 (200-line modes), 8×14
// (EGA text and 350-line graphics) and 8×16 (VGA text and 480-line graphics), one byte per
// row, bit 7 the leftmost pixel. The tables are generated at build time from Debian's console
// fonts (tools/fontgen).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pc::font {

extern const std::array<std::uint8_t, 256 * 8> kGlyphs8x8;
extern const std::array<std::uint8_t, 256 * 14> kGlyphs8x14;
extern const std::array<std::uint8_t, 256 * 16> kGlyphs8x16;

// The rows of one glyph in the font of the given cell height (8, 14 or 16; other heights get
// the nearest of these).
std::span<const std::uint8_t> Glyph(int cell_height, std::uint8_t ch);

// The font used for a cell height.
inline int FontHeightFor(int cell_height) {
  return cell_height >= 16 ? 16 : cell_height >= 14 ? 14 : 8;
}

}  // namespace pc::font
