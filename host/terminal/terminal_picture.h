// What the terminal shows, cell by cell: the text screen in the 16 text colours, or a picture
// of a graphics screen drawn with half blocks (two pixels a cell), scaled to fit.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {
class Machine;
struct Frame;
}  // namespace pc

namespace host {

struct TerminalCell {
  char32_t glyph = U' ';
  std::uint8_t fg = 7;  // text colour numbers 0..15
  std::uint8_t bg = 0;
  bool blink = false;
  bool underline = false;
  bool operator==(const TerminalCell&) const = default;
};

struct TerminalPicture {
  int columns = 0, rows = 0;
  std::vector<TerminalCell> cells;  // row by row
  bool cursor_visible = false;
  int cursor_row = 0, cursor_col = 0;  // 0-based
  bool cursor_block = false;           // a tall cursor (more than half the cell)
  const TerminalCell& at(int row, int col) const { return cells[row * columns + col]; }
};

// The visible text page as cells, with the mouse driver's text pointer. Monochrome displays
// show grey levels only.
TerminalPicture TextPicture(pc::Machine& machine);

// A graphics picture as half-block cells within columns × rows, at a 4:3 aspect (a terminal
// cell is about twice as tall as wide, so each half is about square).
TerminalPicture GraphicsPicture(const pc::Frame& image, int columns, int rows);

// The text colour number (0..15) nearest to an RGB colour.
std::uint8_t NearestTextColour(std::uint32_t rgb);
// The standard RGB value of a text colour number.
std::uint32_t TextColourRgb(std::uint8_t colour);

}  // namespace host
