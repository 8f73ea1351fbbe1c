// Graphics modes, pixels and palette: the BIOS mode setters, EGA/VGA planar pixels through the
// graphics controller, the palette and DAC registers, straight lines, Hercules graphics.
#pragma once

#include <cstdint>

#include "lib/system/library.h"

namespace sys {

// Mode setters. A `keep` whose low byte is not 0 sets bit 7 of the mode number, so that the
// BIOS keeps video memory. Each stores its mode in GraphicsModeByte.
void SetCga320Mode(Library& lib, std::int16_t& keep);      // 0x04, 320×200, 4 colours
void SetCga640Mode(Library& lib, std::int16_t& keep);      // 0x06, 640×200, 2 colours
void SetTextMode80(Library& lib, std::int16_t& keep);      // 0x02, then 0x03
void SetEga640Mode(Library& lib, std::int16_t& keep);      // 0x10, 640×350, 16 colours
void SetEgaMonoMode(Library& lib, std::int16_t& keep);     // 0x0F, 640×350 monochrome
void SetVga2ColourMode(Library& lib, std::int16_t& keep);  // 0x11, 640×480, 2 colours
void SetVga640Mode(Library& lib, std::int16_t& keep);      // 0x12, 640×480, 16 colours
void SetVga256Mode(Library& lib, std::int16_t& keep);      // 0x13, 320×200, 256 colours
// Programs a Hercules card for 720×348 graphics through its ports; `keep` is not looked at.
void SetHerculesGraphics(Library& lib, std::int16_t& keep);

// Planar pixels (80 bytes a row at 0xA000).
void SetPixel(Library& lib, std::int16_t x, std::int16_t y, std::int16_t colour);
std::int16_t GetPixel(Library& lib, std::int16_t x, std::int16_t y);
// Byte offset y × 80 + x / 8; mask := 0x80 shifted right by x mod 8.
std::uint16_t PixelAddress(Library& lib, std::int16_t x, std::int16_t y, std::int16_t& mask);
// Byte offset (y mod 4) × 8192 + (y / 4) × 90 + x / 8 in Hercules memory.
std::uint16_t HerculesPixelAddress(Library& lib, std::int16_t x, std::int16_t y,
                                   std::int16_t& mask);
void ResetGraphicsRegs(Library& lib);
void ClearGraphicsScreen(Library& lib);

// Palette registers (video BIOS service 0x10) and the VGA colour registers (each 0..63).
void SetPaletteReg(Library& lib, std::int16_t reg, std::int16_t value);
std::int16_t GetPaletteReg(Library& lib, std::int16_t reg);
void SetDacReg(Library& lib, std::int16_t reg, std::int16_t red, std::int16_t green,
               std::int16_t blue);
void GetDacReg(Library& lib, std::int16_t reg, std::int16_t& red, std::int16_t& green,
               std::int16_t& blue);

// A straight line in planar memory: the low byte of colourAndFunction is the colour, the high
// byte the graphics controller's rotate/function value (0 replace, 0x08 AND, 0x10 OR, 0x18 XOR).
// No clipping: offsets wrap inside the graphics segment.
void DrawLine(Library& lib, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::int16_t colourAndFunction);

// GraphicsModeByte := the current BIOS video mode.
void ReadVideoMode(Library& lib);

}  // namespace sys
