// Formula markup on the 320x200 four-colour screen (40x25 cells of 8x8 pixels): plain
// characters take one cell each; "=" is the reaction arrow; "[d]" or "{d}" an index digit 1..4
// lowered by 4 pixels; "<text>" a charge raised over the cell to the left and "/text>" the
// same half a cell further right (over a two-letter symbol written around it).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/graphics/graphics.h"

namespace runtime {
class Runtime;
}

namespace apps::eqtutor {

// The seven 8x8 images captured at program start.
enum class Sprite { kDigit1 = 0, kDigit2, kDigit3, kDigit4, kEmpty, kArrow, kBlock };

class MarkupRenderer {
 public:
  MarkupRenderer(runtime::Runtime& rt, runtime::Graphics& graphics)
      : rt_(rt), graphics_(graphics) {}

  // Draws the digits, the arrow and the block in the top row of the (cleared) graphics screen
  // and copies the seven images; the drawing stays on the screen.
  void CaptureGlyphSprites();

  // Draws `text` from the cell (row, column). Every step takes one waiting key and loses it;
  // with `space_leaves` a space abandons the text and the result is false.
  bool RenderMarkupText(int column, int row, const std::string& text, bool space_leaves);

  // The glyphs of a charge text, 3x5 pixels each, 4 pixels apart, from (x, y).
  void DrawChargeGlyphs(int x, int y, const std::string& charge);

  // Puts a sprite at a pixel position; positions off the screen are not drawn.
  void PutSprite(Sprite sprite, int x, int y, runtime::PutAction action);
  // Writes text into cells from (row, column); cells off the screen are left out.
  void WriteCells(int row, int column, const std::string& text);

 private:
  runtime::Runtime& rt_;
  runtime::Graphics& graphics_;
  std::array<std::vector<std::int16_t>, 7> sprites_{};
};

}  // namespace apps::eqtutor
