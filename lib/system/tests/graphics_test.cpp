/*
 * Runs the library's graphics routines against a simulated PC and checks what reaches the planes,
 * the controller registers and the BIOS data area. Tests build a machine for an adapter, select a
 * mode through a library setter, then draw or write ports and read back either through the library
 * or straight from the machine. The mode set has to come first, because it clears the planes
 * unless told to keep them and resets the palette. Library and machine share the emulated memory
 * and registers, so a mistake in one call can show up in a later check.
 */
#include "lib/system/graphics.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/system/display_detection.h"
#include "pc/bios_data.h"
#include "pc/machine.h"

namespace {

struct Fixture {
  explicit Fixture(const char* adapter = "vga") {
    pc::Settings s;
    // Set returns something that tests false when it accepts the value, so a misspelt adapter name
    // is reported here and not as a puzzling pixel failure later.
    EXPECT_FALSE(s.Set("adapter", adapter));
    machine = std::make_unique<pc::Machine>(s);
    lib = std::make_unique<sys::Library>(*machine);
  }
  std::uint8_t PlaneByte(int plane, std::uint32_t offset) const {
    return machine->graphics().plane_byte(plane, offset);
  }
  // Declared before lib because members are destroyed in reverse order: the library, built on a
  // reference to the machine, goes first.
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<sys::Library> lib;
};

TEST(GraphicsModes, SettersStoreTheModeAndPassTheKeepBit) {
  Fixture f;
  std::int16_t keep = 0;
  sys::SetEga640Mode(*f.lib, keep);
  EXPECT_EQ(f.lib->GraphicsModeByte, 0x10);
  EXPECT_EQ(f.machine->memory().Read8(0x40, pc::bda::kVideoMode), 0x10);
  sys::SetPixel(*f.lib, 1, 1, 9);
  keep = 0x0100;  // only the low byte counts: memory is cleared
  sys::SetVga640Mode(*f.lib, keep);
  EXPECT_EQ(f.lib->GraphicsModeByte, 0x12);
  EXPECT_EQ(sys::GetPixel(*f.lib, 1, 1), 0);
  sys::SetPixel(*f.lib, 1, 1, 9);
  keep = 1;  // the BIOS receives 0x90 and keeps the planes
  // Modes 0x12 and 0x10 both use 80 bytes a row, so the pixel kept at (1, 1) is found at the same
  // plane offset after the switch.
  sys::SetEga640Mode(*f.lib, keep);
  EXPECT_EQ(f.lib->GraphicsModeByte, 0x10);
  EXPECT_EQ(sys::GetPixel(*f.lib, 1, 1), 9);
  EXPECT_EQ(f.machine->log().lines().back().find("mode 0x10") != std::string::npos, true);
  struct Case {
    void (*setter)(sys::Library&, std::int16_t&);
    std::uint8_t mode;
  };
  const Case cases[] = {{sys::SetCga320Mode, 0x04},
                        {sys::SetCga640Mode, 0x06},
                        {sys::SetVga2ColourMode, 0x11},
                        {sys::SetVga256Mode, 0x13},
                        {sys::SetTextMode80, 0x03}};
  for (const Case& c : cases) {
    keep = 0;
    c.setter(*f.lib, keep);
    EXPECT_EQ(f.lib->GraphicsModeByte, c.mode);
    EXPECT_EQ(f.machine->memory().Read8(0x40, pc::bda::kVideoMode), c.mode);
  }
  // Mode 0x0F is the monochrome graphics mode, so it gets a machine with a monochrome screen.
  Fixture mono("vga-mono");
  keep = 0;
  sys::SetEgaMonoMode(*mono.lib, keep);
  EXPECT_EQ(mono.machine->memory().Read8(0x40, pc::bda::kVideoMode), 0x0F);
}

TEST(GraphicsModes, TextMode80StaysWhereTheTextRoutinesWriteOnAMonochromeScreen) {
  // Colour text at 0xB800 would leave the detected screen at 0xB000 out of sight.
  for (const char* adapter : {"vga-mono", "ega-mono", "mda", "hercules"}) {
    Fixture f(adapter);
    sys::GetDisplayType(*f.lib);  // as a program does before its first graphics screen
    std::int16_t keep = 0;
    sys::SetEga640Mode(*f.lib, keep);
    sys::SetTextMode80(*f.lib, keep);
    EXPECT_EQ(f.lib->TextVideoSegment, 0xB000) << adapter;
    EXPECT_EQ(f.machine->memory().Read8(0x40, pc::bda::kVideoMode), 7) << adapter;
  }
}

TEST(GraphicsPixels, SetAndGetThroughTheGraphicsController) {
  Fixture f;
  std::int16_t keep = 0;
  sys::SetEga640Mode(*f.lib, keep);
  sys::SetPixel(*f.lib, 639, 349, 15);
  // Row 349 starts at 349 * 80, and x = 639 is the last pixel of byte 79, hence bit 0. Colour 15
  // has all four bits set, so the same byte must appear in each plane.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(f.PlaneByte(p, 349 * 80 + 79), 0x01) << p;
  EXPECT_EQ(sys::GetPixel(*f.lib, 639, 349), 15);
  // Neighbours keep their colours (the latches carry them through write mode 2).
  sys::SetPixel(*f.lib, 638, 349, 6);
  EXPECT_EQ(sys::GetPixel(*f.lib, 639, 349), 15);
  EXPECT_EQ(sys::GetPixel(*f.lib, 638, 349), 6);
  // A pixel set only in plane 2 reads as 4.
  f.machine->graphics().set_plane_byte(2, 0, 0x80);
  EXPECT_EQ(sys::GetPixel(*f.lib, 0, 0), 4);
  // The controller is left in its plain state.
  EXPECT_EQ(f.machine->graphics().gc_register(5), 0);
  EXPECT_EQ(f.machine->graphics().gc_register(8), 0xFF);

  std::int16_t mask = 0;
  // 2 * 80 + 10 / 8 = 161, and the mask is 0x80 shifted right by 10 & 7 = 2, which gives 0x20.
  EXPECT_EQ(sys::PixelAddress(*f.lib, 10, 2, mask), 161);
  EXPECT_EQ(mask, 0x20);
  EXPECT_EQ(sys::HerculesPixelAddress(*f.lib, 0, 5, mask), 8192 + 90);
  EXPECT_EQ(mask, 0x80);
  EXPECT_EQ(sys::HerculesPixelAddress(*f.lib, 719, 347, mask), 3 * 8192 + 86 * 90 + 89);
  EXPECT_EQ(mask, 0x01);
}

TEST(GraphicsPixels, CoordinatesOffTheScreenStayInsideTheGraphicsSegment) {
  Fixture f;
  std::int16_t keep = 0;
  sys::SetEga640Mode(*f.lib, keep);
  // 0xB000:0 is the first byte after the 64 KB segment at 0xA000, so an offset that runs past the
  // segment instead of wrapping would overwrite this marker.
  f.machine->memory().Write8(0xB000, 0, 0x5A);
  for (std::int16_t v : {std::int16_t{-1}, std::int16_t{-32768}, std::int16_t{32767}}) {
    sys::SetPixel(*f.lib, v, v, 15);
    sys::DrawLine(*f.lib, v, 0, 0, v, 15);
  }
  EXPECT_EQ(f.machine->memory().Read8(0xB000, 0), 0x5A);
}

TEST(GraphicsLines, EndPointsIncludedInEitherOrderAndFunctionsPerPixel) {
  Fixture f;
  std::int16_t keep = 0;
  sys::SetEga640Mode(*f.lib, keep);
  auto& g = f.machine->graphics();
  // Horizontal across partial and whole bytes, drawn right to left.
  sys::DrawLine(*f.lib, 37, 10, 5, 10, 12);
  // The span 5 to 37 covers three pixels of byte 0, the whole bytes 1 to 3 and six pixels of byte
  // 4, so the left edge, middle and right edge are all exercised.
  for (int x = 0; x < 48; ++x) EXPECT_EQ(g.ReadPixel(x, 10), x >= 5 && x <= 37 ? 12 : 0) << x;
  // Inside one byte.
  sys::DrawLine(*f.lib, 2, 11, 4, 11, 3);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(g.ReadPixel(x, 11), x >= 2 && x <= 4 ? 3 : 0) << x;
  // Vertical, bottom to top.
  sys::DrawLine(*f.lib, 100, 40, 100, 20, 9);
  for (int y = 15; y < 45; ++y) EXPECT_EQ(g.ReadPixel(100, y), y >= 20 && y <= 40 ? 9 : 0) << y;
  // A diagonal: one pixel per step of the longer axis, both ends set.
  sys::DrawLine(*f.lib, 200, 100, 210, 104, 14);
  int count = 0;
  for (int y = 95; y < 110; ++y)
    for (int x = 195; x < 215; ++x) count += g.ReadPixel(x, y) == 14;
  // The longer axis runs from 200 to 210, which is 10 steps and so 11 pixels with both ends
  // counted.
  EXPECT_EQ(count, 11);
  EXPECT_EQ(g.ReadPixel(200, 100), 14);
  EXPECT_EQ(g.ReadPixel(210, 104), 14);
  // Exclusive-or (function 0x18) over the horizontal line changes only its pixels and twice
  // restores them; OR adds bits.
  sys::DrawLine(*f.lib, 0, 10, 20, 10, 0x1800 | 5);
  EXPECT_EQ(g.ReadPixel(4, 10), 5);
  EXPECT_EQ(g.ReadPixel(5, 10), 12 ^ 5);
  EXPECT_EQ(g.ReadPixel(21, 10), 12);
  sys::DrawLine(*f.lib, 0, 10, 20, 10, 0x1800 | 5);
  EXPECT_EQ(g.ReadPixel(4, 10), 0);
  EXPECT_EQ(g.ReadPixel(5, 10), 12);
  sys::DrawLine(*f.lib, 100, 20, 100, 30, 0x1000 | 6);
  // The vertical line was drawn in 9, and 9 | 6 = 15.
  EXPECT_EQ(g.ReadPixel(100, 25), 15);
  EXPECT_EQ(g.gc_register(1), 0);
  EXPECT_EQ(g.gc_register(3), 0);
}

TEST(GraphicsRegisters, ResetAndClearThroughTheEnabledPlanes) {
  Fixture f;
  std::int16_t keep = 0;
  sys::SetVga640Mode(*f.lib, keep);
  // These offsets straddle the ends of the two screen sizes: 350 rows * 80 = 28000 bytes and 480
  // rows * 80 = 38400 bytes.
  for (std::uint32_t off : {0u, 27999u, 28000u, 38399u, 38400u}) {
    for (int p = 0; p < 4; ++p) f.machine->graphics().set_plane_byte(p, off, 0xFF);
  }
  // Only planes 1 and 3 enabled: the others keep their bytes.
  f.machine->Out16(0x3C4, 0x0A02);
  f.lib->GraphicsModeByte = 0;  // read from the BIOS first
  sys::ClearGraphicsScreen(*f.lib);
  EXPECT_EQ(f.lib->GraphicsModeByte, 0x12);
  EXPECT_EQ(f.PlaneByte(0, 0), 0xFF);
  EXPECT_EQ(f.PlaneByte(1, 0), 0x00);
  EXPECT_EQ(f.PlaneByte(3, 38399), 0x00);
  EXPECT_EQ(f.PlaneByte(3, 38400), 0xFF);
  f.machine->Out16(0x3CE, 0x1803);
  f.machine->Out16(0x3CE, 0x0208);
  sys::ResetGraphicsRegs(*f.lib);
  EXPECT_EQ(f.machine->graphics().sequencer_register(2), 0x0F);
  EXPECT_EQ(f.machine->graphics().gc_register(3), 0);
  EXPECT_EQ(f.machine->graphics().gc_register(8), 0xFF);
  EXPECT_EQ(f.machine->graphics().gc_register(7), 0x0F);
  // Mode 0x10 and the Hercules value clear 28000 bytes.
  for (std::uint8_t mode : {std::uint8_t{0x10}, std::uint8_t{0xFF}}) {
    f.machine->graphics().set_plane_byte(0, 27999, 1);
    f.machine->graphics().set_plane_byte(0, 28000, 1);
    // No mode is set here: the machine stays in mode 0x12, and the library's own byte alone
    // selects the length to clear. Plane 0 is writable again because ResetGraphicsRegs enabled all
    // planes.
    f.lib->GraphicsModeByte = mode;
    sys::ClearGraphicsScreen(*f.lib);
    EXPECT_EQ(f.PlaneByte(0, 27999), 0);
    EXPECT_EQ(f.PlaneByte(0, 28000), 1);
  }
}

TEST(GraphicsPalette, RegistersAndDacRoundTripAndAModeSetResetsThem) {
  Fixture f;
  std::int16_t keep = 0;
  sys::SetEga640Mode(*f.lib, keep);
  sys::SetPaletteReg(*f.lib, 6, 20);
  sys::SetPaletteReg(*f.lib, 8, 57);
  EXPECT_EQ(sys::GetPaletteReg(*f.lib, 8), 57);
  sys::SetDacReg(*f.lib, 57, 63, 9, 36);
  std::int16_t r = 0, g = 0, b = 0;
  sys::GetDacReg(*f.lib, 57, r, g, b);
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 9);
  EXPECT_EQ(b, 36);
  sys::SetEga640Mode(*f.lib, keep);
  EXPECT_EQ(sys::GetPaletteReg(*f.lib, 8), 0x38);
  sys::GetDacReg(*f.lib, 57, r, g, b);
  // The default DAC entry follows the six colour bits of its number. 57 is 111001 in binary: the
  // weak red, green and blue bits give 21 each, and the strong blue bit adds 42 to make 63.
  EXPECT_EQ(r, 21);
  EXPECT_EQ(g, 21);
  EXPECT_EQ(b, 63);
}

TEST(Hercules, GraphicsThroughThePorts) {
  Fixture f("hercules");
  // The last byte of the 32 KB page at 0xB000. Together with the byte at 0xB800:0 it marks both
  // sides of the page boundary, so clearing too little or too much is noticed.
  f.machine->memory().Write8(0xB000, 0x7FFF, 0x77);
  f.machine->memory().Write8(0xB800, 0x0000, 0x66);  // page 1 is left alone
  std::int16_t keep = 0;
  sys::SetHerculesGraphics(*f.lib, keep);
  EXPECT_EQ(f.lib->GraphicsModeByte, 0xFF);
  EXPECT_EQ(f.machine->graphics().layout(), pc::GraphicsLayout::kHercules);
  EXPECT_EQ(f.machine->memory().Read8(0xB000, 0x7FFF), 0);
  EXPECT_EQ(f.machine->memory().Read8(0xB800, 0), 0x66);
  f.machine->Out(0x3B4, 6);
  EXPECT_EQ(f.machine->In(0x3B5), 0x58);
}

}  // namespace
