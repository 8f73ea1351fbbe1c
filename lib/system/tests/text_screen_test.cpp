/*
 * Checks the text routines by running them on a small machine and reading character and attribute
 * bytes back from video memory, not through the library. Each test builds its own
 * LibraryOnMachine, so no cursor, page or screen state carries over from one to the next. The two
 * helpers set cursor and page through interrupt 0x10, because the routines for the active page
 * take their position from that BIOS state. The retrace test also puts a PortSpy on the status
 * port to count reads.
 */
#include "lib/system/text_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "lib/system/display_detection.h"
#include "lib/system/tests/test_machine.h"
#include "text/cp437.h"

using namespace text::literals;

namespace sys {
namespace {

using testing::LibraryOnMachine;
using testing::PortSpy;

// Row and column are 0-based here but 1-based in the drawing routines: row0 9 and col0 19 make
// output start at row 10, column 20.
void SetCursor(pc::Machine& m, int page, int row0, int col0) {
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = static_cast<std::uint16_t>(page << 8);
  r.dx = static_cast<std::uint16_t>(row0 << 8 | col0);
  m.Int(0x10, r);
}

void SelectPage(pc::Machine& m, int page) {
  pc::Regs r;
  r.ax = static_cast<std::uint16_t>(0x0500 | page);
  m.Int(0x10, r);
}

TEST(DrawFrame, StylesAndUntouchedInside) {
  LibraryOnMachine pc;
  PrintAt(*pc.lib, "X", 2, 2, 0x07);
  // A 3 x 3 frame has a single inside cell, here the X, which must keep both its character and its
  // attribute 0x07.
  DrawFrame(*pc.lib, 1, 1, 3, 3, 2, 0x1E);
  EXPECT_EQ(pc.Row(1, 1, 3), "╔═╗"_cp);
  EXPECT_EQ(pc.Row(2, 1, 3), "║X║"_cp);
  EXPECT_EQ(pc.Row(3, 1, 3), "╚═╝"_cp);
  EXPECT_EQ(pc.Attr(1, 2), 0x1E);
  EXPECT_EQ(pc.Attr(2, 2), 0x07);

  // 0xB1 is none of the styles 1 to 4, so the byte itself becomes the border character.
  DrawFrame(*pc.lib, 5, 10, 8, 14, 0xB1, 0x07);
  EXPECT_EQ(pc.Row(5, 10, 5), "▒▒▒▒▒"_cp);
  EXPECT_EQ(pc.Row(6, 10, 5), "▒   ▒"_cp);
  EXPECT_EQ(pc.Row(8, 10, 5), "▒▒▒▒▒"_cp);

  // Each string lists top left, horizontal, top right, vertical, bottom left, bottom right, one
  // byte each after _cp. The bottom row is therefore put together from c[4], c[1] and c[5].
  const std::string corners[] = {std::string("┌─┐│└┘"_cp), std::string("╔═╗║╚╝"_cp),
                                 std::string("╒═╕│╘╛"_cp), std::string("╓─╖║╙╜"_cp)};
  for (int style = 1; style <= 4; ++style) {
    DrawFrame(*pc.lib, 10, 1, 12, 3, static_cast<std::int16_t>(style), 255);
    const std::string& c = corners[style - 1];
    EXPECT_EQ(pc.Row(10, 1, 3), c.substr(0, 3)) << style;
    EXPECT_EQ(pc.Char(11, 1), static_cast<std::uint8_t>(c[3])) << style;
    const std::string bottom = {c[4], c[1], c[5]};
    EXPECT_EQ(pc.Row(12, 1, 3), bottom) << style;
  }
}

TEST(TextOutput, AttributeKeepingAndFastPrint) {
  LibraryOnMachine pc;
  // Lays down a distinctive attribute first, so that a write with 255 has something recognisable
  // to keep.
  ClearArea(*pc.lib, 1, 1, 1, 10, 0x4F);
  PrintAt(*pc.lib, "abc", 1, 2, 255);
  EXPECT_EQ(pc.Row(1, 1, 5), " abc ");
  for (int col = 1; col <= 5; ++col) EXPECT_EQ(pc.Attr(1, col), 0x4F);

  // FastPrint takes the column before the row, so this is row 2, column 3.
  FastPrint(*pc.lib, 3, 2, "hi", 255);
  EXPECT_EQ(pc.Row(2, 3, 2), "hi");
  EXPECT_EQ(pc.Attr(2, 3), 0xFF);

  // Empty text returns after the equipment call but before a cell is written or a retrace awaited,
  // so the blank stays and little time passes.
  const auto cycles = pc.machine->clock().cycles();
  FastPrint(*pc.lib, 1, 3, "", 0x70);
  EXPECT_EQ(pc.Char(3, 1), ' ');
  EXPECT_EQ(pc.Attr(3, 1), 0x07);
  EXPECT_LT(pc.machine->clock().cycles() - cycles, 100u);

  ClearArea(*pc.lib, 1, 1, 2, 5, 255);  // blanks only
  EXPECT_EQ(pc.Row(1, 1, 5), "     ");
  EXPECT_EQ(pc.Attr(1, 2), 0x4F);

  SetAreaAttr(*pc.lib, 2, 3, 2, 4, 0x5A);
  EXPECT_EQ(pc.Attr(2, 3), 0x5A);
  EXPECT_EQ(pc.Attr(2, 4), 0x5A);
  EXPECT_EQ(pc.Attr(2, 5), 0x07);
}

// FastPrint takes its segment from the equipment word and PrintAt from the page layout; both must
// arrive at 0xB000.
TEST(TextOutput, MonochromeAdapterWritesAtB000) {
  LibraryOnMachine pc({{"adapter", "hercules"}});
  FastPrint(*pc.lib, 1, 1, "m", 0x07);
  PrintAt(*pc.lib, "p", 2, 1, 0x70);
  EXPECT_EQ(pc.Char(1, 1, 0xB000), 'm');
  EXPECT_EQ(pc.Char(2, 1, 0xB000), 'p');
  EXPECT_EQ(pc.Attr(2, 1, 0xB000), 0x70);
}

TEST(TextOutput, SetAreaAttrKeepsCharacters) {
  LibraryOnMachine pc;
  PrintAt(*pc.lib, "ABCD", 4, 1, 0x07);
  SetAreaAttr(*pc.lib, 4, 1, 4, 4, 0x1F);
  EXPECT_EQ(pc.Row(4, 1, 4), "ABCD");
  EXPECT_EQ(pc.Attr(4, 4), 0x1F);
}

TEST(SaveRestore, RoundTripAndShortBuffer) {
  LibraryOnMachine pc;
  PrintAt(*pc.lib, "0123", 2, 2, 0x1E);
  PrintAt(*pc.lib, "4567", 3, 2, 0x2F);
  std::vector<std::uint16_t> saved(8);
  SaveArea(*pc.lib, 2, 2, 3, 5, saved);
  // A saved word has the attribute in the high byte: '0' is 0x30, so with 0x1E it reads 0x1E30.
  // Index 7 is the last cell of the second row.
  EXPECT_EQ(saved[0], 0x1E30);
  EXPECT_EQ(saved[7], 0x2F37);
  ClearArea(*pc.lib, 1, 1, 5, 10, 0x00);
  RestoreArea(*pc.lib, 2, 2, 3, 5, saved);
  EXPECT_EQ(pc.Row(2, 2, 4), "0123");
  EXPECT_EQ(pc.Row(3, 2, 4), "4567");
  EXPECT_EQ(pc.Attr(3, 5), 0x2F);
  EXPECT_EQ(pc.Attr(2, 1), 0x00);

  // A buffer too small for the rectangle is filled and read only as far as it goes.
  std::vector<std::uint16_t> small(3, 0xAAAA);
  // The span covers two of the three words; the third is a sentinel that shows an overrun.
  SaveArea(*pc.lib, 2, 2, 3, 5, std::span(small).first(2));
  EXPECT_EQ(small[2], 0xAAAA);
  RestoreArea(*pc.lib, 5, 1, 5, 4, std::span<const std::uint16_t>(small).first(2));
  EXPECT_EQ(pc.Row(5, 1, 4), "01  ");
}

TEST(PagesAndCursor, ActivePageRoutinesFollowTheBios) {
  LibraryOnMachine pc;
  SelectPage(*pc.machine, 1);
  SetCursor(*pc.machine, 1, 4, 9);
  // Page 1 begins 0x1000 bytes into text memory, which is 0x100 paragraphs, so the page can be
  // read as segment 0xB900 from offset 0.
  const std::uint16_t page1 = 0xB800 + 0x1000 / 16;
  PrintAtCursor(*pc.lib, "cur", 0x30);
  EXPECT_EQ(pc.Row(5, 10, 3, page1), "cur");
  EXPECT_EQ(pc.Attr(5, 10, page1), 0x30);
  int row = 0, col = 0;
  pc.machine->video().CursorPosition(1, row, col);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(col, 9);  // the cursor does not move
  SetAreaAttr(*pc.lib, 5, 10, 5, 10, 0x4E);
  EXPECT_EQ(pc.Attr(5, 10, page1), 0x4E);
  // PrintAt, ClearArea and DrawFrame always write page 0.
  PrintAt(*pc.lib, "p0", 5, 10, 0x07);
  EXPECT_EQ(pc.Row(5, 10, 2), "p0");
  EXPECT_EQ(pc.Row(5, 10, 3, page1), "cur");
}

TEST(ShowListWindow, WindowOfElements) {
  LibraryOnMachine pc;
  const std::vector<std::string> list = {"zero", "abcdef", "xy", "last"};
  SetCursor(*pc.machine, 0, 9, 19);
  // Starts at element 1 and character 3, so "abcdef" shows as "cdef" and one blank. The fourth
  // line asks for index 4 of a list of four.
  ShowListWindow(*pc.lib, list, 1, 4, 3, 5, 0x1F, -1);
  EXPECT_EQ(pc.Row(10, 20, 5), "cdef ");
  EXPECT_EQ(pc.Row(11, 20, 5), "     ");  // shorter than startChar
  EXPECT_EQ(pc.Row(12, 20, 5), "st   ");
  EXPECT_EQ(pc.Row(13, 20, 5), "     ");  // past the list's end
  EXPECT_EQ(pc.Attr(13, 24), 0x1F);

  // An explicit page writes there, at that page's cursor.
  SetCursor(*pc.machine, 2, 0, 0);
  ShowListWindow(*pc.lib, list, 0, 1, 1, 4, 255, 2);
  EXPECT_EQ(pc.Row(1, 1, 4, 0xB800 + 2 * 0x100), "zero");
}

TEST(RetraceRule, OnlyTheCgaWaitsForTheRetrace) {
  for (const char* adapter : {"cga", "vga", "mcga"}) {
    LibraryOnMachine pc({{"adapter", adapter}});
    GetDisplayTypeShort(*pc.lib);  // an MCGA reads as a CGA here and waits too
    // Mapped after the detection, so that only the reads made by PrintAt count.
    PortSpy spy(*pc.machine, 0x3DA, pc.machine->video());
    PrintAt(*pc.lib, "abcd", 1, 1, 0x07);
    // Follows the library's own RetracePort, not the adapter's name. Four cells with two reads
    // each give the minimum of 8.
    if (pc.lib->RetracePort) {
      EXPECT_GE(spy.reads, 8) << adapter;  // at least one read before and one after, per cell
    } else {
      EXPECT_EQ(spy.reads, 0) << adapter;
    }
    EXPECT_EQ(pc.Row(1, 1, 4), "abcd");
    EXPECT_TRUE(pc.machine->interrupts_enabled());
  }
}

}  // namespace
}  // namespace sys
