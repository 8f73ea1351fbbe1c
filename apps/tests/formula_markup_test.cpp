#include "apps/equations/eqtutor/formula_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "apps/tests/graphics_cells.h"
#include "pc/video/font.h"
#include "runtime/errors.h"
#include "runtime/runtime.h"
#include "runtime/tests/bench.h"

namespace {

using apps::eqtutor::MarkupRenderer;

struct Screen {
  explicit Screen(const std::string& keys = "") {
    bench.Keys(keys);
    rt.console.SetMode(4);
    rt.console.Cls();
    renderer.CaptureGlyphSprites();
    rt.console.Cls();
  }
  int Pixel(int x, int y) { return graphics.Point(x, y); }
  std::string Cells(int row, int column, int count) {
    return apps::testing::CellsOf([this](int x, int y) { return Pixel(x, y); }, row, column, count);
  }
  // Whether the 8x8 cell at pixel (x, y) shows the font's glyph of `ch`.
  bool GlyphAt(int x, int y, char ch) {
    const auto glyph = pc::font::Glyph(8, static_cast<std::uint8_t>(ch));
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        if ((Pixel(x + dx, y + dy) != 0) != (((glyph[dy] >> (7 - dx)) & 1) != 0)) return false;
      }
    }
    return true;
  }
  runtime_test::Bench bench;
  runtime::Runtime rt{bench.machine, ""};
  runtime::Graphics graphics{bench.machine, [](int n) { runtime::Raise(n); }};
  MarkupRenderer renderer{rt, graphics};
};

TEST(FormulaMarkup, CellsOfTheSequences) {
  struct Case {
    const char* text;
    const char* cells;  // from column 5 of row 5; "." a cell that is no character
  } cases[] = {
      {"S<-2>X", "SX"},
      {"Z/+2>nX", "ZnX"},
      {"O[2]X", "O.X"},
      {"C[1][2]X", "C..X"},
      {"A[7]X", "A X"},
      {"A[2}X", "A.X"},
      {"Cu(NO[3]>[2]", "Cu(NO.>"},
      {"a=b", "a.b"},
      {"O<-2>", "O"},
      {"O<-2", "O"},  // an unclosed charge ends with the text
  };
  for (const auto& c : cases) {
    Screen s;
    EXPECT_TRUE(s.renderer.RenderMarkupText(5, 5, c.text, true)) << c.text;
    std::string got = s.Cells(5, 5, static_cast<int>(std::string(c.cells).size()));
    for (char& ch : got) {
      if (ch == '?') ch = '.';
    }
    EXPECT_EQ(got, c.cells) << c.text;
  }
}

TEST(FormulaMarkup, IndexArrowAndChargePixels) {
  Screen s;
  s.renderer.RenderMarkupText(5, 5, "O[2]=S<-2>", true);
  // The index: the digit sprite 4 pixels below cell 6; the arrow in cell 7.
  EXPECT_TRUE(s.GlyphAt(40, 36, '2'));
  for (int x = 48; x <= 55; ++x) EXPECT_EQ(s.Pixel(x, 36), 3) << x;
  EXPECT_EQ(s.Pixel(52, 33), 3);
  EXPECT_EQ(s.Pixel(52, 39), 3);
  // "S<-2>" at column 8: the glyphs "-" and "2" from x = 56 and 60, y = 26.
  for (int x = 56; x <= 58; ++x) EXPECT_EQ(s.Pixel(x, 28), 3) << x;
  EXPECT_EQ(s.Pixel(56, 26), 0);
  for (auto [x, y] :
       std::vector<std::pair<int, int>>{{60, 26}, {62, 27}, {61, 28}, {60, 29}, {62, 30}}) {
    EXPECT_EQ(s.Pixel(x, y), 3) << x << "," << y;
  }
  EXPECT_EQ(s.Pixel(61, 27), 0);
  // The other glyphs, each 3x5 from its corner.
  Screen g;
  g.renderer.DrawChargeGlyphs(100, 100, "+134x4");
  const std::vector<std::pair<int, int>> lit = {
      {101, 101}, {101, 102}, {101, 103}, {100, 102}, {102, 102},  // +
      {105, 100}, {105, 104}, {104, 101},                          // 1
      {108, 100}, {110, 102}, {110, 104}, {109, 102}, {108, 104},  // 3
      {112, 100}, {112, 102}, {114, 100}, {114, 104}, {113, 102},  // 4
      {120, 100}, {122, 104},                                      // 4 after an empty place
  };
  for (auto [x, y] : lit) EXPECT_EQ(g.Pixel(x, y), 3) << x << "," << y;
  for (auto [x, y] :
       std::vector<std::pair<int, int>>{{100, 100}, {108, 102}, {108, 101}, {113, 104}}) {
    EXPECT_EQ(g.Pixel(x, y), 0) << x << "," << y;
  }
  for (int x = 116; x < 120; ++x) {
    for (int y = 100; y < 105; ++y) EXPECT_EQ(g.Pixel(x, y), 0) << x << "," << y;
  }
}

TEST(FormulaMarkup, KeysWhileDrawing) {
  // A space leaves the text when allowed; any key taken while drawing is lost.
  Screen leave(" ");
  EXPECT_FALSE(leave.renderer.RenderMarkupText(2, 2, "ABCDEFGH", true));
  EXPECT_NE(leave.Cells(2, 2, 8), "ABCDEFGH");
  Screen keep(" x");
  EXPECT_TRUE(keep.renderer.RenderMarkupText(2, 2, "ABCDEFGH", false));
  EXPECT_EQ(keep.Cells(2, 2, 8), "ABCDEFGH");
  EXPECT_EQ(keep.rt.console.KeyText(), "");
}

}  // namespace
