#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "pc/machine.h"
#include "pc/video/font.h"
#include "pc/video/graphics_adapter.h"
#include "pc/video/render.h"
#include "runtime/graphics/graphics.h"
#include "runtime/runtime.h"

namespace {

using runtime::Graphics;
using runtime::PutAction;
using Kind = Graphics::LineKind;

struct Fixture {
  explicit Fixture(const char* adapter = "vga") {
    pc::Settings s;
    EXPECT_FALSE(s.Set("adapter", adapter));
    machine = std::make_unique<pc::Machine>(s);
    g = std::make_unique<Graphics>(*machine, [this](int n) { errors.push_back(n); });
  }
  int Count(int colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = g->width() - 1;
    if (y1 < 0) y1 = g->height() - 1;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += g->Point(x, y) == colour;
    return n;
  }
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<Graphics> g;
  std::vector<int> errors;
};

TEST(GraphicsScreen, ModesByAdapter) {
  struct Case {
    const char* adapter;
    int screen;
    int bios_mode;  // -1: error 5
  };
  const Case cases[] = {{"vga", 1, 0x04},  {"vga", 9, 0x10},   {"vga", 12, 0x12},
                        {"vga", 13, 0x13}, {"cga", 1, 0x04},   {"cga", 9, -1},
                        {"ega", 12, -1},   {"mcga", 13, 0x13}, {"hercules", 1, -1},
                        {"vga", 3, -1},    {"vga", 4, -1},     {"ega-mono", 10, 0x0F}};
  for (const Case& c : cases) {
    Fixture f(c.adapter);
    f.g->Screen(c.screen);
    if (c.bios_mode < 0) {
      EXPECT_EQ(f.errors, std::vector<int>{5}) << c.adapter << " " << c.screen;
      EXPECT_EQ(f.g->screen_mode(), 0);
    } else {
      EXPECT_TRUE(f.errors.empty()) << c.adapter << " " << c.screen;
      EXPECT_EQ(f.machine->video().mode().mode, c.bios_mode);
    }
  }
  Fixture herc("hercules");
  herc.g->Screen(3);
  EXPECT_EQ(herc.g->width(), 720);
  herc.g->PSet(719, 347, 1);
  EXPECT_EQ(herc.g->Point(719, 347), 1);
  herc.g->Screen(0);
  EXPECT_EQ(herc.machine->graphics().layout(), pc::GraphicsLayout::kNone);
}

TEST(GraphicsPoints, RoundingColoursAndTheEdge) {
  Fixture f;
  f.g->Screen(1);
  f.g->PSet(2.5, 3.5);  // halves to even: (2, 4)
  EXPECT_EQ(f.g->Point(2, 4), 3);
  EXPECT_EQ(f.g->Point(3, 4), 0);
  f.g->PSet(10, 10, 7);  // above 3 counts as 3
  EXPECT_EQ(f.g->Point(10, 10), 3);
  f.g->PSet(11, 10, 1);
  f.g->PReset(11, 10);
  EXPECT_EQ(f.g->Point(11, 10), 0);
  EXPECT_EQ(f.g->Point(-1, 0), -1);
  EXPECT_EQ(f.g->Point(320, 0), -1);
  f.g->PSet(5000, -7000, 2);  // off the screen: nothing
  EXPECT_TRUE(f.errors.empty());
  f.g->PSet(1e9, 0);
  EXPECT_EQ(f.errors, std::vector<int>{6});
  EXPECT_EQ(f.g->last_x(), 5000);
  // A mode set elsewhere (the console, the library) is followed.
  pc::Regs r;
  r.ax = 0x0012;
  f.machine->Int(0x10, r);
  EXPECT_EQ(f.g->screen_mode(), 12);
  f.g->PSet(639, 479);
  EXPECT_EQ(f.g->Point(639, 479), 15);
  EXPECT_EQ(f.g->BlockWords(8, 1), 2u + 2);
}

TEST(GraphicsLines, ClippedLinesBoxesInAnyOrder) {
  Fixture f;
  f.g->Screen(1);
  f.g->Line(-50, -50, 250, 250, 2);
  EXPECT_EQ(f.Count(2), 200);
  EXPECT_EQ(f.g->Point(0, 0), 2);
  EXPECT_EQ(f.g->Point(199, 199), 2);
  EXPECT_EQ(f.g->last_x(), 250);
  f.g->Screen(1);
  f.g->Line(10, 20, 5, 8, 1, Kind::kBox);
  EXPECT_EQ(f.Count(1), 2 * 6 + 2 * 13 - 4);
  f.g->Line(5, 8, 10, 20, 0, Kind::kBox);
  EXPECT_EQ(f.Count(1), 0);
  f.g->Line(10.4, 20.6, 4.6, 8, 3, Kind::kFilledBox);  // rounded to (10, 21)-(5, 8)
  EXPECT_EQ(f.Count(3), 6 * 14);
  f.g->Line(300, 190, 400, 400, 2, Kind::kFilledBox);
  EXPECT_EQ(f.Count(2, 300, 190), 20 * 10);
  // Style: every other pixel.
  f.g->Screen(1);
  f.g->Line(0, 0, 15, 0, 1, Kind::kLine, 0xAAAA);
  EXPECT_EQ(f.Count(1), 8);
  EXPECT_EQ(f.g->Point(0, 0), 1);
  EXPECT_EQ(f.g->Point(1, 0), 0);
  f.g->LineTo(15, 9);
  EXPECT_EQ(f.g->Point(15, 9), 3);
}

TEST(GraphicsCircles, AspectOfTheModeArcsAndFill) {
  Fixture f;
  f.g->Screen(1);  // aspect 5/6: 40 across, 33 up and down
  f.g->Circle(160, 100, 40, 1);
  EXPECT_EQ(f.g->Point(200, 100), 1);
  EXPECT_EQ(f.g->Point(120, 100), 1);
  EXPECT_EQ(f.g->Point(160, 67), 1);
  EXPECT_EQ(f.g->Point(160, 133), 1);
  EXPECT_EQ(f.g->Point(160, 66), 0);
  EXPECT_EQ(f.g->Point(201, 100), 0);
  f.g->Paint(160, 100, 2, 1);
  EXPECT_NEAR(f.Count(2), 3.14159 * 40 * 33, 200);
  EXPECT_EQ(f.g->Point(160, 60), 0);  // outside stays
  EXPECT_EQ(f.g->Point(0, 0), 0);
  f.g->Paint(200, 100, 3, 1);  // on the border: nothing
  EXPECT_EQ(f.Count(3), 0);
  // A closed shape in the paint colour itself is its own border.
  f.g->Screen(9);
  f.g->Circle(320, 175, 20, 5, {}, {}, 1.0);
  f.g->Paint(320, 175, 5);
  EXPECT_EQ(f.g->Point(320, 175), 5);
  EXPECT_EQ(f.g->Point(320, 150), 0);
  // A quarter arc with a radius line at its start.
  f.g->Screen(12);
  f.g->Circle(100, 100, 30, 4, -0.0001, 1.5708);
  EXPECT_EQ(f.g->Point(130, 100), 4);
  EXPECT_EQ(f.g->Point(100, 70), 4);
  EXPECT_EQ(f.g->Point(70, 100), 0);
  EXPECT_EQ(f.g->Point(115, 100), 4);  // the radius
  f.g->Circle(100, 100, -1);
  EXPECT_EQ(f.errors, std::vector<int>{5});
}

TEST(GraphicsDraw, PenPathWithRotation) {
  Fixture f;
  f.g->Screen(1);
  f.g->PSet(100, 100);
  f.g->Draw("U1 R44 U3 F5 G5 U3 L44 U1");
  EXPECT_EQ(f.g->Point(144, 99), 3);
  EXPECT_EQ(f.g->Point(149, 101), 3);  // the tip
  EXPECT_EQ(f.g->Point(100, 102), 3);
  EXPECT_EQ(f.g->last_x(), 100);
  EXPECT_EQ(f.g->last_y(), 102);
  // Turned by 90 degrees counter-clockwise, "right" goes up.
  f.g->Screen(1);
  f.g->PSet(50, 50, 0);
  f.g->Draw("TA90 R10");
  EXPECT_EQ(f.g->Point(50, 40), 3);
  EXPECT_EQ(f.g->Point(60, 50), 0);
  // Blind moves, returns, colours, absolute and relative moves, the scale.
  f.g->Draw("TA0 BM10,10 C1 NR5 D5 M+3,-2 S8 BR1 L1");
  EXPECT_EQ(f.g->Point(15, 10), 1);
  EXPECT_EQ(f.g->Point(10, 15), 1);
  EXPECT_EQ(f.g->Point(13, 13), 1);
  EXPECT_EQ(f.g->Point(15, 13), 1);  // S8 doubles: the blind step ends at 15, the line back at 13
  EXPECT_EQ(f.g->Point(16, 13), 0);
  EXPECT_EQ(f.g->last_x(), 13);
  f.g->Draw("Q");
  EXPECT_EQ(f.errors, std::vector<int>{5});
}

TEST(GraphicsBlocks, GetAndPutInEveryCombination) {
  for (int screen : {1, 9, 13}) {
    SCOPED_TRACE(screen);
    Fixture f;
    f.g->Screen(screen);
    const int max = f.g->max_colour();
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 5; ++y) f.g->PSet(20 + x, 30 + y, (x + y) % (max + 1));
    std::vector<std::int16_t> block(f.g->BlockWords(10, 5));
    f.g->Get(29, 34, 20, 30, block);  // corners in any order
    ASSERT_TRUE(f.errors.empty());
    if (screen == 1) {
      EXPECT_EQ(block.size(), 2u + 8);  // 3 bytes a row, 5 rows
    }
    EXPECT_EQ(block[1], 5);
    const int at_3_1 = (3 + 1) % (max + 1);
    // XOR twice restores; PSET replaces; PRESET inverts; OR and AND combine.
    f.g->Line(100, 100, 109, 104, 1, Kind::kFilledBox);
    f.g->Put(100, 100, block);
    EXPECT_EQ(f.g->Point(103, 101), 1 ^ at_3_1);
    f.g->Put(100, 100, block, PutAction::kXor);
    EXPECT_EQ(f.g->Point(103, 101), 1);
    f.g->Put(100, 100, block, PutAction::kPset);
    EXPECT_EQ(f.g->Point(103, 101), at_3_1);
    const int mask = screen == 13 ? 255 : max;
    f.g->Put(100, 100, block, PutAction::kPreset);
    EXPECT_EQ(f.g->Point(103, 101), ~at_3_1 & mask);
    f.g->Line(100, 100, 109, 104, 1, Kind::kFilledBox);
    f.g->Put(100, 100, block, PutAction::kOr);
    EXPECT_EQ(f.g->Point(102, 100), 1 | 2);
    f.g->Put(100, 100, block, PutAction::kAnd);
    EXPECT_EQ(f.g->Point(102, 100), (1 | 2) & 2);
    // Off the screen or too small an array: error 5 and nothing changes.
    f.g->Put(f.g->width() - 5, 0, block);
    f.g->Put(-1, 0, block);
    std::vector<std::int16_t> small(3);
    f.g->Get(0, 0, 9, 4, small);
    f.g->Get(0, 0, f.g->width(), 4, block);
    EXPECT_EQ(f.errors, (std::vector<int>{5, 5, 5, 5}));
    EXPECT_EQ(f.g->Point(f.g->width() - 1, 0), 0);
  }
}

TEST(GraphicsPalette, ColoursPerModeFamily) {
  Fixture f;
  f.g->Screen(1);
  f.g->Palette(0, 11);  // light cyan on the 200-line display
  f.g->Palette(1, 12);
  EXPECT_EQ(f.machine->video().palette()[0], 0x13);
  EXPECT_EQ(f.machine->video().palette()[1], 0x14);
  f.g->PSet(1, 1, 1);
  pc::Frame frame = pc::RenderScreen(*f.machine);
  EXPECT_EQ(frame.At(0, 0), 0x55FFFFu);
  EXPECT_EQ(frame.At(1, 1), 0xFF5555u);
  f.g->ResetPalette();
  EXPECT_EQ(f.machine->video().palette()[1], 0x13);
  EXPECT_EQ(f.g->Point(1, 1), 1);  // the picture stays
  f.g->Screen(9);
  f.g->Palette(2, 63);
  EXPECT_EQ(f.machine->video().palette()[2], 63);
  f.g->Screen(12);
  f.g->Palette(4, 63 + 32 * 256);  // red 63, green 32: into the register attribute 4 uses
  const auto& dac = f.machine->video().dac()[f.machine->video().palette()[4]];
  EXPECT_EQ(dac[0], 63);
  EXPECT_EQ(dac[1], 32);
  EXPECT_EQ(dac[2], 0);
  f.g->Palette(16, 1);
  f.g->Palette(1, 64);
  EXPECT_EQ(f.errors, (std::vector<int>{5, 5}));
  Fixture cga("cga");
  cga.g->Screen(1);
  cga.g->Palette(0, 1);
  EXPECT_EQ(cga.errors, std::vector<int>{5});
}

TEST(GraphicsPalette, AnMcgaSetsTheColourRegisterTheAttributeShows) {
  // The same colours as on a VGA in the 320x200 screen, though an MCGA has no palette
  // registers.
  Fixture vga, mcga("mcga");
  for (Fixture* f : {&vga, &mcga}) {
    f->g->Screen(1);
    f->g->Palette(0, 11);
    f->g->Palette(3, 1);
    f->g->Palette(1, 12);
    for (int c = 1; c < 4; ++c) f->g->PSet(c, c, c);
  }
  const pc::Frame shown = pc::RenderScreen(*mcga.machine);
  EXPECT_EQ(shown.At(0, 0), 0x55FFFFu);
  EXPECT_EQ(shown.At(1, 1), 0xFF5555u);
  EXPECT_EQ(shown.At(3, 3), 0x0000AAu);
  const pc::Frame expected = pc::RenderScreen(*vga.machine);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(shown.At(c, c), expected.At(c, c)) << c;
  const auto& dac = mcga.machine->video().dac();
  // The text screen's attribute is its register; 256 colours take RGB values as on a VGA.
  mcga.g->Screen(0);
  mcga.g->Palette(1, 14);
  EXPECT_EQ(dac[1], (std::array<std::uint8_t, 3>{63, 63, 21}));
  mcga.g->Palette(1, 16);
  mcga.g->Palette(16, 1);
  mcga.g->Screen(13);
  mcga.g->Palette(200, 63 + 32 * 256);
  EXPECT_EQ(dac[200], (std::array<std::uint8_t, 3>{63, 32, 0}));
  mcga.g->Palette(1, 64 * 65536);
  EXPECT_EQ(mcga.errors, (std::vector<int>{5, 5, 5}));
  EXPECT_TRUE(vga.errors.empty());
}

TEST(GraphicsText, CellsReplacedAndClipped) {
  Fixture f;
  f.g->Screen(1);
  f.g->Line(0, 0, 319, 7, 1, Kind::kFilledBox);
  f.g->PrintAt(1, 39, "\x84x!", 2);  // the third character would leave the row
  const auto glyph = pc::font::Glyph(8, 0x84);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(f.g->Point(304 + x, y), (glyph[y] >> (7 - x)) & 1 ? 2 : 0) << x << "," << y;
  EXPECT_EQ(f.g->Point(303, 0), 1);
  EXPECT_EQ(f.g->Point(0, 8), 0);
}

// Text in graphics modes, from PRINT and from the graphics text statement, leaves the
// machine a note of each cell's character (for front ends that show text as text).
TEST(GraphicsText, TheMachineNotesTheCharactersPrinted) {
  pc::Machine machine{pc::Settings()};
  runtime::Runtime rt(machine, "");
  rt.graphics.Screen(9);
  rt.console.Locate(3, 5);
  rt.console.Print("Eisen");
  rt.graphics.PrintAt(22, 1, "Fe", 14);
  const pc::GraphicsAdapter& adapter = machine.graphics();
  std::string row3, row22;
  for (int c = 4; c < 9; ++c) row3 += static_cast<char>(adapter.DrawnCharacter(0, 2, c));
  for (int c = 0; c < 2; ++c) row22 += static_cast<char>(adapter.DrawnCharacter(0, 21, c));
  EXPECT_EQ(row3, "Eisen");
  EXPECT_EQ(row22, "Fe");
  EXPECT_EQ(adapter.DrawnCharacter(0, 2, 9), -1);
}

TEST(GraphicsSafety, RandomStatementsStayOnTheScreen) {
  for (int screen : {1, 2, 9, 12, 13}) {
    Fixture f;
    f.g->Screen(screen);
    auto& mem = f.machine->memory();
    mem.Write8(0x9FFF, 0x000F, 0x5A);
    mem.Write8(0xC000, 0, 0xA5);
    const bool planar_or_linear = screen != 1 && screen != 2;
    if (planar_or_linear) mem.Write8(0xB000, 0, 0x3C);
    std::mt19937 rng(static_cast<unsigned>(screen));
    auto coord = [&] {
      return static_cast<double>(static_cast<int>(rng() % 80000) - 40000) / (rng() % 2 ? 1 : 97.0);
    };
    std::vector<std::int16_t> block(f.g->BlockWords(32, 32));
    for (int i = 0; i < 200; ++i) {
      const int colour = static_cast<int>(rng() % 300) - 20;
      switch (rng() % 7) {
        case 0:
          f.g->PSet(coord(), coord(), colour);
          break;
        case 1:
          f.g->Line(coord(), coord(), coord(), coord(), colour, static_cast<Kind>(rng() % 2));
          break;
        case 2:
          f.g->Circle(coord() / 50, coord() / 50, std::abs(coord()) / 100, colour);
          break;
        case 3:
          // Mostly a small region: a box drawn first, filled from inside.
          f.g->Line(40, 40, 80, 70, 1, Kind::kBox);
          f.g->Paint(rng() % 2 ? 60 : static_cast<double>(rng() % 700), 55, colour, 1);
          break;
        case 4:
          f.g->Draw("TA" + std::to_string(rng() % 360) + "R" + std::to_string(rng() % 900) + "E40");
          break;
        case 5:
          f.g->Get(rng() % 400, rng() % 400, rng() % 400, rng() % 400, block);
          break;
        default:
          f.g->Put(coord() / 100, coord() / 100, block, static_cast<PutAction>(rng() % 5));
          break;
      }
    }
    EXPECT_EQ(mem.Read8(0x9FFF, 0x000F), 0x5A);
    EXPECT_EQ(mem.Read8(0xC000, 0), 0xA5);
    if (planar_or_linear) {
      EXPECT_EQ(mem.Read8(0xB000, 0), 0x3C);
    }
  }
}

}  // namespace

namespace {

// The program's run time draws in COLOR's foreground by default, and its errors are the run
// time's errors.
TEST(GraphicsInTheRunTime, ColourFromColorAndErrorsRaised) {
  pc::Settings s;
  pc::Machine machine(s);
  runtime::Runtime rt(machine, "");
  rt.graphics.Screen(1);
  rt.console.Color(2);
  rt.graphics.PSet(10, 10);
  EXPECT_EQ(rt.graphics.Point(10, 10), 2);
  try {
    rt.graphics.Screen(99);
    ADD_FAILURE() << "no error for SCREEN 99";
  } catch (const runtime::RuntimeError& e) {
    EXPECT_EQ(e.number(), 5);
  }
}

}  // namespace
