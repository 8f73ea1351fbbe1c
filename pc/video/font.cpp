/*
 * Picks the bitmap table for a cell height and returns an uncopied view of one character's rows.
 */
#include "pc/video/font.h"

namespace pc::font {

std::span<const std::uint8_t> Glyph(int cell_height, std::uint8_t ch) {
  switch (FontHeightFor(cell_height)) {
    case 16:
      return {kGlyphs8x16.data() + ch * 16, 16};
    case 14:
      return {kGlyphs8x14.data() + ch * 14, 14};
    default:
      return {kGlyphs8x8.data() + ch * 8, 8};
  }
}

}  // namespace pc::font
