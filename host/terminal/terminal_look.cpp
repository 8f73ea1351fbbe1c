#include "host/terminal/terminal_look.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "text/cp437.h"

namespace host {

namespace {
constexpr char32_t kUpperHalf = U'\u2580', kLowerHalf = U'\u2584', kFullBlock = U'\u2588';

int Grey(int colour) {
  const std::uint32_t rgb = TextColourRgb(static_cast<std::uint8_t>(colour));
  return (30 * int(rgb >> 16 & 0xFF) + 59 * int(rgb >> 8 & 0xFF) + 11 * int(rgb & 0xFF)) / 100;
}

bool Chromatic(int colour) {
  return (colour & 7) != 0 && (colour & 7) != 7;
}

bool Blank(const TerminalCell& cell) {
  return cell.glyph == U' ' && cell.bg == 0 && !cell.underline;
}

// SGR colour numbers count red before blue, the PC blue before red.
int Ansi(int colour) {
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[colour & 7];
}

std::string Sgr(const CellLook& look, int colours) {
  std::string s = "\033[0";
  if (look.bold) s += ";1";
  if (look.underline) s += ";4";
  if (look.blink) s += ";5";
  if (look.reverse) s += ";7";
  if (colours >= 8) {
    s += ";" + std::to_string((look.fg & 8 ? 90 : 30) + Ansi(look.fg));
    s += ";" + std::to_string((look.bg & 8 ? 100 : 40) + Ansi(look.bg));
  }
  return s + "m";
}
}  // namespace

CellLook LookOf(const TerminalCell& cell, int colours) {
  CellLook look;
  look.glyph = cell.glyph;
  look.fg = cell.fg;
  look.bg = cell.bg;
  look.blink = cell.blink;
  look.underline = cell.underline;
  if (colours >= 16) return look;
  // A half block of one colour is drawn as one: a bold upper half over a plain lower one (eight
  // colours) or a lit half over a dark one (none) would stripe a uniform area.
  if ((cell.glyph == kUpperHalf || cell.glyph == kLowerHalf) && cell.fg == cell.bg) {
    const bool lit = colours >= 8 ? (cell.fg & 8) != 0 : Grey(cell.fg) >= 128;
    look.glyph = lit ? kFullBlock : U' ';
    look.bold = lit && (cell.fg & 8);
    look.fg = colours >= 8 ? cell.fg & 7 : 7;
    look.bg = colours >= 8 ? cell.bg & 7 : 0;
    return look;
  }
  if (colours >= 8) {
    // Eight colours and bold for the bright foregrounds: a bright background moves into the
    // foreground where it can (the other half of a half block, a full block for a blank).
    if (cell.bg & 8) {
      if ((cell.glyph == kUpperHalf || cell.glyph == kLowerHalf) && !(cell.fg & 8)) {
        look.glyph = cell.glyph == kUpperHalf ? kLowerHalf : kUpperHalf;
        std::swap(look.fg, look.bg);
      } else if (cell.glyph == U' ') {
        look.glyph = kFullBlock;
        look.fg = cell.bg;
      }
    }
    look.bold = look.fg & 8;
    look.fg &= 7;
    look.bg &= 7;
    return look;
  }
  // No colours: a background lighter than its text is reverse video (bars, highlights), bright
  // text is bold, and coloured letters on a lit background (hot letters) are underlined.
  look.reverse = Grey(cell.bg) > Grey(cell.fg);
  look.bold = ((look.reverse ? cell.bg : cell.fg) & 8) != 0;
  look.underline = cell.underline || (look.reverse && Chromatic(cell.fg));
  return look;
}

int FirstShown(int size, int room, int keep) {
  if (room <= 0 || room >= size) return 0;
  return std::clamp(keep - room + 1, 0, size - room);
}

std::string SizeNotice(int term_columns, int term_rows, int columns, int rows, int first_row,
                       int first_col) {
  auto size = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
  auto range = [](int first, int shown) {
    return std::to_string(first + 1) + "-" + std::to_string(first + shown);
  };
  const std::string terminal = size(term_columns, term_rows), screen = size(columns, rows);
  const std::string shown_rows = range(first_row, std::min(rows, term_rows));
  const std::string shown_columns = range(first_col, std::min(columns, term_columns));
  const std::string wordings[] = {
      "terminal " + terminal + " is smaller than " + screen + ": rows " + shown_rows +
          ", columns " + shown_columns + " shown",
      "terminal " + terminal + ", screen " + screen + ": rows " + shown_rows + ", columns " +
          shown_columns + " shown",
      "rows " + shown_rows + ", columns " + shown_columns + " of " + screen + " shown",
      "rows " + shown_rows + ", cols " + shown_columns + " shown",
  };
  for (const std::string& w : wordings)
    if (static_cast<int>(w.size()) <= term_columns) return w;
  return wordings[std::size(wordings) - 1].substr(
      0, static_cast<std::size_t>(std::max(term_columns, 0)));
}

std::string PictureAsText(const TerminalPicture& picture, int columns, int colours) {
  int last_row = picture.rows - 1;
  auto row_end = [&](int r) {
    int end = std::min(picture.columns, columns);
    while (end > 0 && Blank(picture.at(r, end - 1))) --end;
    return end;
  };
  while (last_row >= 0 && row_end(last_row) == 0) --last_row;
  std::string out;
  for (int r = 0; r <= last_row; ++r) {
    std::string previous;
    const int end = row_end(r);
    for (int c = 0; c < end; ++c) {
      const CellLook look = LookOf(picture.at(r, c), colours);
      const std::string sgr = Sgr(look, colours);
      if (sgr != previous) out += sgr;
      previous = sgr;
      text::cp437::AppendUtf8(out, look.glyph);
    }
    out += end > 0 ? "\033[0m\n" : "\n";
  }
  return out;
}

}  // namespace host
