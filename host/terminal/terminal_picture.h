// What the terminal shows, cell by cell: the text screen in the 16 text colours, or a picture
// of a graphics screen drawn with half blocks (two pixels a cell) and the characters drawn
// into it as characters.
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
  // A graphics picture on the mode's character cells, one a terminal cell, rather than scaled
  // to fit: a terminal too small for it shows a part, as of a text screen.
  bool on_character_cells = false;
  const TerminalCell& at(int row, int col) const { return cells[row * columns + col]; }
};

// The visible text page as cells, with the mouse driver's text pointer. Monochrome displays
// show grey levels only.
TerminalPicture TextPicture(pc::Machine& machine);

// The characters that the machine's character services drew into the graphics page on display,
// cell by cell (-1 where none), with the mode's cells and the text cursor.
struct DrawnText {
  int columns = 0, rows = 0;  // a last row the picture shows only in part counts
  int cell_height = 8;
  std::vector<int> characters;  // row by row
  int cursor_row = 0, cursor_col = 0;
};
DrawnText DrawnTextOf(const pc::Machine& machine);

// A graphics picture as half-block cells. Where characters drawn into it still stand as they
// were drawn (nothing drawn over them since), it lies on the mode's character cells, those
// cells shown as their characters in their colours; otherwise it is scaled to fit columns ×
// rows at a 4:3 aspect (a terminal cell is about twice as tall as wide, so each half is about
// square). Thin lines stay visible when shrunk.
TerminalPicture GraphicsPicture(const pc::Frame& image, int columns, int rows,
                                const DrawnText& text = {});

// The text colour number (0..15) nearest to an RGB colour.
std::uint8_t NearestTextColour(std::uint32_t rgb);
// The standard RGB value of a text colour number.
std::uint32_t TextColourRgb(std::uint8_t colour);

}  // namespace host
