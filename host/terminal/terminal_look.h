// How a picture's cells are shown with what a terminal has: 16 colours, 8 colours (bright
// foregrounds as bold), or none at all (highlights as reverse video); which rows and columns a
// terminal smaller than the picture shows; and the last text screen as plain text with SGR
// colours, left in the terminal when the run ends.
#pragma once

#include <string>

#include "host/terminal/terminal_picture.h"

namespace host {

struct CellLook {
  char32_t glyph = U' ';
  int fg = 7, bg = 0;  // colour numbers the terminal has (0..15 or 0..7); unused without colours
  bool bold = false, reverse = false, underline = false, blink = false;
};

// `colours`: 16 or more, 8, or fewer (no colours).
CellLook LookOf(const TerminalCell& cell, int colours);

// The first row (or column) of a picture of `size` rows shown in `room` rows, so that `keep`
// (the cursor's row) stays in view: the top while it fits, scrolled as little as needed else.
int FirstShown(int size, int room, int keep);

// The notice of a terminal of term_columns × term_rows that shows a part of a picture of
// columns × rows from (first_row, first_col): which rows and columns, in the longest wording
// that fits the terminal's width.
std::string SizeNotice(int term_columns, int term_rows, int columns, int rows, int first_row,
                       int first_col);

// The picture's rows as text lines in the terminal's colours (SGR), at most `columns` wide,
// without the blank rows and cells that end it.
std::string PictureAsText(const TerminalPicture& picture, int columns, int colours);

}  // namespace host
