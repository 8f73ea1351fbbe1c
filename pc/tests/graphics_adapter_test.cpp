#include <gtest/gtest.h>

#include "pc/bios_data.h"
#include "pc/machine.h"
#include "pc/video/font.h"
#include "pc/video/render.h"

namespace {

// Set returns something true when it refuses a value, so an unknown adapter name is reported here
// and not as a puzzling pixel mismatch later.
std::unique_ptr<pc::Machine> MakeMachine(const char* adapter = "vga") {
  pc::Settings s;
  EXPECT_FALSE(s.Set("adapter", adapter));
  return std::make_unique<pc::Machine>(s);
}

// The mode fills AL and leaves AH at 0, the mode-set function. Bit 7 travels along: 0x90 is mode
// 0x10 with the screen memory kept.
void SetMode(pc::Machine& m, std::uint8_t mode) {
  pc::Regs r;
  r.ax = mode;
  m.Int(0x10, r);
}

// A word write reaches two ports at once: the low byte selects the register at the index port, the
// high byte goes to the data port above it. Index 8 with value 0x10 is sent as 0x1008.
void OutWord(pc::Machine& m, std::uint16_t port, std::uint8_t index, std::uint8_t value) {
  m.Out16(port, static_cast<std::uint16_t>(index | (value << 8)));
}

constexpr std::uint16_t kGc = 0x3CE, kSeq = 0x3C4;

TEST(PlanarMemory, WriteMode2ThroughTheLatchesSetsOnePixel) {
  auto m = MakeMachine();
  SetMode(*m, 0x10);
  auto& mem = m->memory();
  // Background colour 5 in the whole byte, then pixel 3 of the byte to colour 10.
  OutWord(*m, kGc, 5, 2);
  // In write mode 2 the CPU byte is a colour, not a pattern: 5 is binary 0101, so planes 0 and 2
  // get 0xFF and planes 1 and 3 get 0.
  mem.Write8(0xA000, 20, 5);
  OutWord(*m, kGc, 8, 0x10);
  (void)mem.Read8(0xA000, 20);  // loads the latches
  // Only the bit under mask 0x10 takes colour 10; the other seven come from the latches, so the
  // read of the same address has to come first.
  mem.Write8(0xA000, 20, 10);
  OutWord(*m, kGc, 8, 0xFF);
  OutWord(*m, kGc, 5, 0);
  // Each byte covers eight pixels, so offset 20 starts at x = 160.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(m->graphics().ReadPixel(160 + x, 0), x == 3 ? 10 : 5) << x;
  // Read map select gives each plane's byte.
  const std::uint8_t expected[4] = {0xEF, 0x10, 0xEF, 0x10};
  // Pixel 3 went from 0101 to 1010: planes 0 and 2 lost bit 0x10 and read 0xEF, planes 1 and 3
  // hold nothing but that bit.
  for (int p = 0; p < 4; ++p) {
    OutWord(*m, kGc, 4, static_cast<std::uint8_t>(p));
    EXPECT_EQ(mem.Read8(0xA000, 20), expected[p]) << p;
  }
}

TEST(PlanarMemory, SetResetFunctionsBitMaskAndMapMask) {
  auto m = MakeMachine("ega");
  SetMode(*m, 0x10);
  auto& mem = m->memory();
  auto& g = m->graphics();
  mem.Write8(0xA000, 0, 0xF0);  // plain write: colour 15 on the left half
  // Set/reset colour 6 with exclusive-or under a mask of the middle four pixels.
  OutWord(*m, kGc, 0, 6);
  // With set/reset enabled on all four planes the colour comes from register 0, and the 0 written
  // by the CPU below has no influence.
  OutWord(*m, kGc, 1, 0x0F);
  OutWord(*m, kGc, 3, 0x18);
  OutWord(*m, kGc, 8, 0x3C);
  (void)mem.Read8(0xA000, 0);
  mem.Write8(0xA000, 0, 0);
  // Mask 0x3C covers pixels 2 to 5. The latches hold 15 in pixels 0 to 3 and 0 in the rest, so the
  // exclusive-or gives 9, 9, 6, 6 under the mask and leaves the others as they were.
  const int after_xor[8] = {15, 15, 15 ^ 6, 15 ^ 6, 6, 6, 0, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(g.ReadPixel(x, 0), after_xor[x]) << x;
  // OR and AND with the CPU byte rotated by one; only planes 0 and 1 enabled.
  OutWord(*m, kGc, 1, 0);
  OutWord(*m, kGc, 8, 0xFF);
  OutWord(*m, kGc, 3, 0x01 | 0x08);  // rotate right 1, AND
  OutWord(*m, kSeq, 2, 0x03);
  (void)mem.Read8(0xA000, 0);
  mem.Write8(0xA000, 0, 0x01);  // rotated: 0x80
  // ANDing planes 0 and 1 with 0x80 spares pixel 0 and clears the two low colour bits elsewhere:
  // 15 becomes 12, 9 becomes 8 and 6 becomes 4. Planes 2 and 3 are not written.
  const int after_and[8] = {15, 12, 8, 8, 4, 4, 0, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(g.ReadPixel(x, 0), after_and[x]) << x;
  // Read mode 1: colour compare 12 with all planes cared for.
  OutWord(*m, kGc, 3, 0);
  OutWord(*m, kSeq, 2, 0x0F);
  OutWord(*m, kGc, 2, 12);
  // Bit 3 selects read mode 1, where a read returns a 1 for each pixel whose colour matches; write
  // mode 0 stays selected.
  OutWord(*m, kGc, 5, 0x08);
  EXPECT_EQ(mem.Read8(0xA000, 0), 0x40);
  // Don't care about plane 3: colour 4 matches 4 and 12.
  OutWord(*m, kGc, 2, 4);
  OutWord(*m, kGc, 7, 0x07);
  // Pixel 1 holds 12 and pixels 4 and 5 hold 4, which gives 0x40 + 0x08 + 0x04.
  EXPECT_EQ(mem.Read8(0xA000, 0), 0x4C);
}

TEST(PlanarMemory, WriteMode1CopiesTheLatches) {
  auto m = MakeMachine();
  SetMode(*m, 0x12);
  auto& mem = m->memory();
  m->graphics().WritePixel(0, 0, 9);
  m->graphics().WritePixel(7, 0, 3);
  OutWord(*m, kGc, 5, 1);
  (void)mem.Read8(0xA000, 0);
  // Write mode 1 ignores the CPU byte and stores the four latches, so one write copies eight
  // pixels in all planes. The target is the last byte on the screen: row 479, byte 79.
  mem.Write8(0xA000, 80 * 479 + 79, 0);
  EXPECT_EQ(m->graphics().ReadPixel(639 - 7, 479), 9);
  EXPECT_EQ(m->graphics().ReadPixel(639, 479), 3);
}

TEST(ModeSet, ClearsUnlessTheKeepBitAndResetsThePalette) {
  auto m = MakeMachine();
  SetMode(*m, 0x10);
  m->graphics().WritePixel(5, 5, 7);
  pc::Regs r;
  r.ax = 0x1000;
  r.bx = 0x3F07;  // palette register 7 := 63
  m->Int(0x10, r);
  EXPECT_EQ(m->video().palette()[7], 0x3F);
  // Bit 7 protects the pixels only; the palette is reloaded all the same, so register 7 goes back
  // from 0x3F to 7.
  SetMode(*m, 0x90);
  EXPECT_EQ(m->graphics().ReadPixel(5, 5), 7);
  EXPECT_EQ(m->video().palette()[7], 0x07);
  SetMode(*m, 0x10);
  EXPECT_EQ(m->graphics().ReadPixel(5, 5), 0);
  // Text modes leave the planes alone and the plain memory answers at 0xA000.
  SetMode(*m, 0x03);
  m->memory().Write8(0xA000, 0, 0x42);
  EXPECT_EQ(m->memory().Read8(0xA000, 0), 0x42);
}

TEST(CgaGraphics, BanksPaletteSelectAndColours) {
  for (const char* adapter : {"cga", "vga"}) {
    SCOPED_TRACE(adapter);
    auto m = MakeMachine(adapter);
    SetMode(*m, 0x04);
    auto& g = m->graphics();
    g.WritePixel(0, 0, 1);
    g.WritePixel(1, 1, 2);
    g.WritePixel(319, 199, 3);
    g.WritePixel(320, 0, 3);  // outside: nothing
    g.WritePixel(-1, 0, 3);
    EXPECT_EQ(m->memory().Read8(0xB800, 0), 0x40);
    EXPECT_EQ(m->memory().Read8(0xB800, 0x2000), 0x20);
    EXPECT_EQ(m->memory().Read8(0xB800, 0x2000 + 99 * 80 + 79), 0x03);
    // Background blue, palette 0 without intensity: green, red, brown.
    pc::Regs r;
    r.ax = 0x0B00;
    r.bx = 0x0001;
    m->Int(0x10, r);
    r.ax = 0x0B00;
    r.bx = 0x0100;
    m->Int(0x10, r);
    const pc::Frame f = pc::RenderScreen(*m);
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    // Nothing was drawn at (5, 5), so its value 0 shows the background colour chosen above.
    EXPECT_EQ(f.At(5, 5), 0x0000AAu);
    EXPECT_EQ(f.At(0, 0), 0x00AA00u);
    EXPECT_EQ(f.At(1, 1), 0xAA0000u);
    EXPECT_EQ(f.At(319, 199), 0xAA5500u);
  }
}

TEST(GraphicsText, CharacterReplacesItsCellOrCombinesByExclusiveOr) {
  auto m = MakeMachine();
  SetMode(*m, 0x04);
  auto& g = m->graphics();
  // Fills the target cell with colour 1 first, so that the glyph's empty pixels prove they were
  // overwritten with 0 and not merely skipped.
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 16; ++x) g.WritePixel(x, y, 1);
  pc::Regs r;
  r.ax = 0x0200;
  r.dx = 0x0101;  // row 1, column 1
  m->Int(0x10, r);
  r.ax = 0x0900 | 0xDF;  // ▀: upper half set
  r.bx = 0x0003;
  r.cx = 1;
  m->Int(0x10, r);
  const auto glyph = pc::font::Glyph(8, 0xDF);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(g.ReadPixel(8, 8 + y), (glyph[y] & 0x80) ? 3 : 0) << y;
  }
  r.ax = 0x0900 | 0xDF;
  // Bit 7 of BL asks for exclusive-or and the low bits give the colour: inked pixels turn from 3
  // into 3 ^ 1 = 2, while empty ones stay 0.
  r.bx = 0x0081;  // colour 1 by exclusive-or
  m->Int(0x10, r);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(g.ReadPixel(9, 8 + y), (glyph[y] & 0x40) ? 2 : 0) << y;
  }
  // Reading the character back.
  r.ax = 0x0900 | 'A';
  // Without bit 7 the character replaces the cell, wiping the combined block. Graphics memory
  // holds no character codes, so the read that follows has to recognise the glyph from its pixels.
  r.bx = 0x0002;
  m->Int(0x10, r);
  r.ax = 0x0800;
  r.bx = 0;
  m->Int(0x10, r);
  EXPECT_EQ(r.al(), 'A');
}

TEST(GraphicsText, TeletypeWrapsAndScrollsIn640x350) {
  auto m = MakeMachine("ega");
  SetMode(*m, 0x10);
  pc::Regs r;
  r.ax = 0x0200;
  // 350 lines of 14-line cells make 25 rows, so this is the bottom right cell.
  r.dx = (24 << 8) | 79;
  m->Int(0x10, r);
  r.ax = 0x0E00 | 'X';
  r.bx = 0x000E;
  m->Int(0x10, r);  // fills the last cell, wraps and scrolls
  int row, col;
  m->video().CursorPosition(0, row, col);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 0);
  const auto glyph = pc::font::Glyph(14, 'X');
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int want = (glyph[y] >> (7 - x)) & 1 ? 14 : 0;
      // The X was written in row 24 and is expected in row 23, since the scroll moved it up one
      // cell; the new bottom row must be blank.
      ASSERT_EQ(m->graphics().ReadPixel(632 + x, 23 * 14 + y), want) << x << "," << y;
      ASSERT_EQ(m->graphics().ReadPixel(632 + x, 24 * 14 + y), 0);
    }
  }
}

// The character services note which character each cell got, per page, and a scroll moves
// the notes with the pixels.
TEST(GraphicsText, EachCellNotesTheCharacterDrawnIntoIt) {
  auto m = MakeMachine("ega");
  SetMode(*m, 0x0D);  // 320x200, 16 colours, 8 pages
  auto& g = m->graphics();
  EXPECT_EQ(g.DrawnCharacter(0, 0, 0), -1);
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = 0x0000;
  r.dx = 0x0203;  // row 2, column 3
  m->Int(0x10, r);
  r.ax = 0x0900 | 'F';
  r.bx = 0x000E;
  r.cx = 2;
  m->Int(0x10, r);
  r.ax = 0x0E00 | 'e';  // teletype, after the cursor (which 09 leaves where it was)
  m->Int(0x10, r);
  EXPECT_EQ(g.DrawnCharacter(0, 2, 3), 'e');
  EXPECT_EQ(g.DrawnCharacter(0, 2, 4), 'F');
  EXPECT_EQ(g.DrawnCharacter(0, 2, 5), -1);
  EXPECT_EQ(g.DrawnCharacter(1, 2, 3), -1);  // another page
  EXPECT_EQ(g.displayed_page(), 0);
  // The run time's text in graphics modes draws through the same service.
  g.WriteCharCell(24, 39, 'x', 3, 1, false);
  EXPECT_EQ(g.DrawnCharacter(1, 24, 39), 'x');
  EXPECT_EQ(g.DrawnCharacter(0, 24, 39), -1);
  // Scrolling rows 1 to 3 up by one.
  r.ax = 0x0601;
  r.bx = 0x0000;
  r.cx = 0x0100;
  r.dx = 0x0327;
  m->Int(0x10, r);
  EXPECT_EQ(g.DrawnCharacter(0, 1, 3), 'e');
  EXPECT_EQ(g.DrawnCharacter(0, 2, 3), -1);
  SetMode(*m, 0x0D);
  EXPECT_EQ(g.DrawnCharacter(0, 1, 3), -1);
}

TEST(Hercules, GraphicsThroughItsPortsOnlyOnTheHerculesCard) {
  for (const char* adapter : {"hercules", "mda"}) {
    SCOPED_TRACE(adapter);
    auto m = MakeMachine(adapter);
    // The card accepts the graphics bit at 0x3B8 only after 0x3BF has allowed it, so this write
    // goes first.
    m->Out(0x3BF, 1);
    m->Out(0x3B8, 0x0A);
    const bool herc = std::string(adapter) == "hercules";
    EXPECT_EQ(m->graphics().layout() == pc::GraphicsLayout::kHercules, herc);
    if (!herc) continue;
    m->memory().Write8(0xB000, 0x2000 + 90, 0x80);  // row 5, pixel 0
    EXPECT_EQ(m->graphics().ReadPixel(0, 5), 1);
    const pc::Frame f = pc::RenderScreen(*m);
    EXPECT_EQ(f.width, 720);
    EXPECT_EQ(f.height, 348);
    EXPECT_EQ(f.At(0, 5), 0xFFFFFFu);
    EXPECT_EQ(f.At(1, 5), 0u);
    SetMode(*m, 7);  // the BIOS mode set brings the text back
    EXPECT_EQ(m->graphics().layout(), pc::GraphicsLayout::kNone);
  }
}

TEST(Render, TextThroughPaletteWithBlinkAndCursor) {
  auto m = MakeMachine();
  auto& mem = m->memory();
  mem.Write8(0xB800, 0, 0xDB);  // full block
  mem.Write8(0xB800, 1, 0x9E);  // blinking yellow on blue
  pc::Frame f = pc::RenderScreen(*m);
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 400);
  EXPECT_EQ(f.At(3, 3), 0xFFFF55u);
  // In the off phase a blinking character takes its background colour, so the full block turns
  // blue.
  f = pc::RenderScreen(*m, {.blink_on = false});
  EXPECT_EQ(f.At(3, 3), 0x0000AAu);
  // The cursor at row 0, column 1 (on a blank cell in grey on black): its lines at the cell's
  // bottom.
  pc::Regs r;
  r.ax = 0x0200;
  r.dx = 0x0001;
  m->Int(0x10, r);
  mem.Write8(0xB800, 3, 0x07);
  f = pc::RenderScreen(*m);
  // x = 12 lies in column 1, and y = 13 is among the cursor's lines while y = 5 is above them.
  EXPECT_EQ(f.At(12, 13), 0xAAAAAAu);
  EXPECT_EQ(f.At(12, 5), 0u);
  f = pc::RenderScreen(*m, {.cursor_on = false});
  EXPECT_EQ(f.At(12, 13), 0u);
  // A palette change recolours the text.
  r.ax = 0x1000;
  r.bx = 0x3F01;  // register 1 (blue) := white
  m->Int(0x10, r);
  f = pc::RenderScreen(*m, {.blink_on = false});
  EXPECT_EQ(f.At(3, 3), 0xFFFFFFu);
}

TEST(Render, PlanarAnd256ColourModesThroughPaletteAndDac) {
  auto m = MakeMachine();
  SetMode(*m, 0x12);
  m->graphics().WritePixel(10, 470, 6);
  pc::Frame f = pc::RenderScreen(*m);
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  EXPECT_EQ(f.At(10, 470), 0xAA5500u);
  pc::Regs r;
  r.ax = 0x1010;
  r.bx = 0x14;  // the DAC register palette entry 6 points at
  // DH, CH and CL carry red, green and blue as six-bit levels; 63 becomes 255 in the frame.
  r.dx = 0x3F00;
  r.cx = 0x003F;  // red 63, green 0, blue 63
  m->Int(0x10, r);
  f = pc::RenderScreen(*m);
  EXPECT_EQ(f.At(10, 470), 0xFF00FFu);
  SetMode(*m, 0x13);
  m->memory().Write8(0xA000, 320 * 2 + 3, 40);
  // The index is written once, then red, green and blue in that order; levels 21 and 42 come out
  // as 0x55 and 0xAA.
  m->Out(0x3C8, 40);
  m->Out(0x3C9, 0);
  m->Out(0x3C9, 21);
  m->Out(0x3C9, 42);
  f = pc::RenderScreen(*m);
  ASSERT_EQ(f.width, 320);
  EXPECT_EQ(f.At(3, 2), 0x0055AAu);
  EXPECT_EQ(f.At(0, 0), 0u);
}

TEST(Fonts, CodePage437GlyphsArePresent) {
  // Every printable byte has ink in all three fonts; blank ones are the space family.
  for (int h : {8, 14, 16}) {
    for (int c = 1; c < 256; ++c) {
      if (c == 0x20 || c == 0xFF) continue;
      const auto g = pc::font::Glyph(h, static_cast<std::uint8_t>(c));
      bool ink = false;
      for (auto row : g) ink |= row != 0;
      EXPECT_TRUE(ink) << h << " " << c;
    }
    // The triangles are not the arrows.
    const auto tri = pc::font::Glyph(h, 0x10), arrow = pc::font::Glyph(h, 0x1A);
    // Codes 0x10 and 0x1A are easily confused, and the ink check alone would accept one drawn as
    // the other.
    EXPECT_FALSE(std::equal(tri.begin(), tri.end(), arrow.begin())) << h;
  }
}

}  // namespace

namespace {

// Draws one pixel in the far corner of each mode, so a wrong width, height or row offset shows up
// together with a wrong default colour.
TEST(Render, EveryGraphicsModeThroughItsDefaultColours) {
  struct Case {
    const char* adapter;
    std::uint8_t mode;
    int width, height;
    int pixel;
    std::uint32_t rgb;
  };
  // The same pixel value can differ by mode: 2 is magenta in mode 0x04 but red in mode 0x05.
  const Case cases[] = {
      {"vga", 0x04, 320, 200, 2, 0xFF55FF},
      {"vga", 0x05, 320, 200, 2, 0xFF5555},
      {"cga", 0x05, 320, 200, 2, 0xFF5555},
      {"vga", 0x06, 640, 200, 1, 0xFFFFFF},
      {"cga", 0x06, 640, 200, 1, 0xFFFFFF},
      {"vga", 0x0D, 320, 200, 12, 0xFF5555},
      {"ega", 0x0E, 640, 200, 6, 0xAA5500},
      {"ega", 0x10, 640, 350, 14, 0xFFFF55},
      {"vga-mono", 0x0F, 640, 350, 1, 0xAAAAAA},
      {"vga-mono", 0x0F, 640, 350, 5, 0xFFFFFF},
      {"vga", 0x11, 640, 480, 1, 0xFFFFFF},
      {"mcga", 0x11, 640, 480, 1, 0xFFFFFF},
      {"vga", 0x12, 640, 480, 9, 0x5555FF},
      {"mcga", 0x13, 320, 200, 10, 0x55FF55},
      {"vga-mono-on-colour", 0x12, 640, 480, 4, 0x333333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode));
    auto m = MakeMachine(c.adapter);
    SetMode(*m, c.mode);
    // Stops if the adapter did not take the mode, since the sizes and colours below would then
    // describe another one.
    ASSERT_EQ(m->video().mode().mode, c.mode);
    m->graphics().WritePixel(c.width - 1, c.height - 1, c.pixel);
    const pc::Frame f = pc::RenderScreen(*m);
    ASSERT_EQ(f.width, c.width);
    ASSERT_EQ(f.height, c.height);
    EXPECT_EQ(f.At(c.width - 1, c.height - 1), c.rgb);
    EXPECT_EQ(f.At(0, 0), 0u);
  }
}

TEST(Render, TextCellsPerAdapterAndNineDotLineCharacters) {
  struct Case {
    const char* adapter;
    int width, height;
  };
  // The heights are 25 rows of 16, 14 or 8 lines.
  const Case cases[] = {{"vga", 640, 400},
                        {"ega", 640, 350},
                        {"cga", 640, 200},
                        {"mda", 640, 350},
                        {"hercules", 640, 350}};
  for (const Case& c : cases) {
    auto m = MakeMachine(c.adapter);
    const pc::Frame f = pc::RenderScreen(*m);
    EXPECT_EQ(f.width, c.width) << c.adapter;
    EXPECT_EQ(f.height, c.height) << c.adapter;
  }
  auto m = MakeMachine("mda");
  m->memory().Write8(0xB000, 0, 0xC4);  // ─ continues into the ninth column
  m->memory().Write8(0xB000, 1, 0x0F);
  m->memory().Write8(0xB000, 2, 'A');
  m->memory().Write8(0xB000, 3, 0x70);  // reverse
  const pc::Frame f = pc::RenderScreen(*m, {.nine_dot_cells = true});
  ASSERT_EQ(f.width, 720);
  // Searches for the line's row instead of fixing it, so the test does not depend on where the
  // font draws it.
  int ink_row = -1;
  for (int y = 0; y < 14 && ink_row < 0; ++y) {
    if (f.At(0, y) == 0xFFFFFFu) ink_row = y;
  }
  ASSERT_GE(ink_row, 0);
  EXPECT_EQ(f.At(8, ink_row), 0xFFFFFFu);
  // x = 17 is the ninth column of the second cell. A letter does not continue into it, so the grey
  // background of attribute 0x70 shows.
  EXPECT_EQ(f.At(17, 0), 0xAAAAAAu);  // the reverse cell's background
}

}  // namespace
