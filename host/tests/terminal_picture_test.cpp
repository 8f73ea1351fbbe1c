// The terminal's picture of a graphics screen: the characters drawn into it, thin lines, cells
// of one colour with few colours, and the notice of a terminal too small for the picture.
#include "host/terminal/terminal_picture.h"

#include <gtest/gtest.h>

#include "host/terminal/terminal_look.h"
#include "pc/machine.h"
#include "pc/regs.h"
#include "pc/video/render.h"
#include "text/cp437.h"

namespace {

std::unique_ptr<pc::Machine> GraphicsMachine(std::uint8_t mode) {
  pc::Settings settings;
  EXPECT_FALSE(settings.Set("adapter", "ega"));
  auto m = std::make_unique<pc::Machine>(settings);
  pc::Regs r;
  r.ax = mode;
  m->Int(0x10, r);
  return m;
}

void WriteAt(pc::Machine& m, int row, int col, const std::string& text, int colour) {
  pc::Regs r;
  for (std::size_t i = 0; i < text.size(); ++i) {
    r.ax = 0x0200;
    r.bx = 0;
    r.dx = static_cast<std::uint16_t>(row << 8 | (col + static_cast<int>(i)));
    m.Int(0x10, r);
    r.ax = static_cast<std::uint16_t>(0x0900 | static_cast<std::uint8_t>(text[i]));
    r.bx = static_cast<std::uint16_t>(colour);
    r.cx = 1;
    m.Int(0x10, r);
  }
}

std::string Row(const host::TerminalPicture& pic, int row, int from, int count) {
  std::string out;
  for (int c = from; c < from + count; ++c) text::cp437::AppendUtf8(out, pic.at(row, c).glyph);
  return out;
}

TEST(TerminalPicture, CharactersDrawnIntoGraphicsStandAsCharacters) {
  auto m = GraphicsMachine(0x10);  // 640x350, 80x25 cells of 8x14
  WriteAt(*m, 21, 0, "Name     : Eisen", 15);
  WriteAt(*m, 3, 10, "Fe", 14);
  auto& g = m->graphics();
  for (int x = 0; x < 640; ++x) g.WritePixel(x, 3 * 14 + 13, 2);  // a line under "Fe"
  for (int y = 0; y < 350; ++y) g.WritePixel(300, y, 4);          // a line down column 37
  WriteAt(*m, 21, 37, "X", 15);                                   // drawn after the line
  const host::TerminalPicture pic =
      host::GraphicsPicture(pc::RenderScreen(*m), 132, 43, host::DrawnTextOf(*m));
  ASSERT_TRUE(pic.on_character_cells);
  ASSERT_EQ(pic.columns, 80);
  ASSERT_EQ(pic.rows, 25);
  EXPECT_EQ(Row(pic, 21, 0, 16), "Name     : Eisen");
  EXPECT_EQ(pic.at(21, 11).fg, 15);
  EXPECT_EQ(pic.at(21, 11).bg, 0);
  EXPECT_EQ(pic.at(21, 37).glyph, U'X');
  // A drawing over a character takes its cell back to half blocks.
  EXPECT_EQ(Row(pic, 3, 10, 2), "\u2580\u2580");
  EXPECT_EQ(pic.at(5, 37).fg, 4);
  // Without characters the picture is scaled to fit at 4:3.
  auto plain = GraphicsMachine(0x10);
  for (int y = 0; y < 350; ++y) plain->graphics().WritePixel(300, y, 4);
  const host::TerminalPicture scaled =
      host::GraphicsPicture(pc::RenderScreen(*plain), 132, 43, host::DrawnTextOf(*plain));
  EXPECT_FALSE(scaled.on_character_cells);
  EXPECT_EQ(scaled.columns, 115);
  EXPECT_EQ(scaled.rows, 43);
}

TEST(TerminalPicture, ThinDiagonalLinesStayWholeWhenShrunk) {
  // A one-pixel line at 45 degrees and one steeper, on 640x350, shrunk to 66x25 cells.
  auto m = GraphicsMachine(0x10);
  auto& g = m->graphics();
  for (int y = 0; y < 350; ++y) {
    g.WritePixel(100 + y, y, 15);
    g.WritePixel(500 + y / 3, y, 14);
  }
  const host::TerminalPicture pic = host::GraphicsPicture(pc::RenderScreen(*m), 80, 25);
  ASSERT_EQ(pic.rows * 2, 50);
  for (const std::uint8_t colour : {15, 14}) {
    int rows_with_line = 0;
    for (int y = 0; y < 2 * pic.rows; ++y) {
      bool found = false;
      for (int c = 0; c < pic.columns; ++c) {
        const host::TerminalCell& cell = pic.at(y / 2, c);
        found |= (y % 2 == 0 ? cell.fg : cell.bg) == colour;
      }
      rows_with_line += found;
    }
    EXPECT_EQ(rows_with_line, 2 * pic.rows) << int(colour);
  }
}

TEST(TerminalLook, ACellOfOneColourIsDrawnAsOneWithFewColours) {
  const struct {
    host::TerminalCell in;
    int colours;
    char32_t glyph;
    bool bold;
    int fg, bg;  // where they matter
  } cases[] = {
      {host::TerminalCell{U'\u2580', 11, 11}, 8, U'\u2588', true, 3,
       -1},  // light cyan: a bold full block
      {host::TerminalCell{U'\u2584', 11, 11}, 8, U'\u2588', true, 3, -1},
      {host::TerminalCell{U'\u2580', 1, 1}, 8, U' ', false, -1, 1},         // blue: a blank on blue
      {host::TerminalCell{U'\u2580', 11, 11}, 0, U'\u2588', true, -1, -1},  // light: lit
      {host::TerminalCell{U'\u2580', 7, 7}, 0, U'\u2588', false, -1, -1},
      {host::TerminalCell{U'\u2580', 1, 1}, 0, U' ', false, -1, -1},  // dark: not
      {host::TerminalCell{U'\u2580', 11, 3}, 8, U'\u2580', true, 3,
       3},  // two colours stay two halves
  };
  for (const auto& c : cases) {
    const host::CellLook look = host::LookOf(c.in, c.colours);
    const std::string which = std::to_string(c.in.fg) + "/" + std::to_string(c.in.bg) + " in " +
                              std::to_string(c.colours);
    EXPECT_EQ(look.glyph, c.glyph) << which;
    EXPECT_EQ(look.bold, c.bold) << which;
    EXPECT_FALSE(look.reverse) << which;
    if (c.fg >= 0) {
      EXPECT_EQ(look.fg, c.fg) << which;
    }
    if (c.bg >= 0) {
      EXPECT_EQ(look.bg, c.bg) << which;
    }
  }
  // Sixteen colours show the half block as it is.
  EXPECT_EQ(host::LookOf(host::TerminalCell{U'\u2580', 11, 11}, 16).glyph, U'\u2580');
}

TEST(TerminalLook, TheSizeNoticeNamesRowsAndColumnsAndFits) {
  const struct {
    int columns, rows, first_row, first_col;
    const char* notice;
  } cases[] = {
      {80, 24, 1, 0, "terminal 80x24 is smaller than 80x25: rows 2-25, columns 1-80 shown"},
      {60, 20, 0, 0, "terminal 60x20, screen 80x25: rows 1-20, columns 1-60 shown"},
      {50, 12, 13, 30, "rows 14-25, columns 31-80 of 80x25 shown"},
      {30, 10, 0, 0, "rows 1-10, cols 1-30 shown"},
      {12, 5, 0, 0, "rows 1-5, co"},
  };
  for (const auto& c : cases) {
    const std::string notice =
        host::SizeNotice(c.columns, c.rows, 80, 25, c.first_row, c.first_col);
    EXPECT_EQ(notice, c.notice);
    EXPECT_LE(static_cast<int>(notice.size()), c.columns);
  }
}

}  // namespace
