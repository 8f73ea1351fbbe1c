/*
 * Switches video modes and draws by driving the machine's video BIOS (INT 10h), the EGA/VGA
 * graphics controller and the Hercules ports directly. The mode setters record the mode in
 * GraphicsModeByte, which ClearGraphicsScreen uses to decide how many bytes to zero and fills
 * through ReadVideoMode when it is still 0. Pixel and line routines share one address scheme,
 * PlanarOffset plus BitOf, and program controller registers around their memory accesses.
 * Controller state outlives a call, so SetPixel and DrawLine put back the mode, mask and function
 * values that other writers depend on.
 */
#include "lib/system/graphics.h"

#include <cstdlib>

#include "lib/system/display_detection.h"
#include "lib/system/machine_access.h"
#include "pc/machine.h"

namespace sys {

namespace {

constexpr std::uint16_t kGraphicsSegment = 0xA000;
constexpr std::uint16_t kHerculesSegment = 0xB000;
constexpr std::uint16_t kGraphicsController = 0x3CE;
constexpr std::uint16_t kSequencer = 0x3C4;

// Index and data as one word, as the library writes them.
void Gc(Library& lib, std::uint8_t index, std::uint8_t value) {
  // The low byte reaches the index port and the high byte the data port just above it, so one
  // 16-bit write selects and loads a register: index 8 with value 0x80 goes out as 0x8008.
  MachineAccess::Of(lib).Out16(kGraphicsController,
                               static_cast<std::uint16_t>(index | (value << 8)));
}
void Seq(Library& lib, std::uint8_t index, std::uint8_t value) {
  MachineAccess::Of(lib).Out16(kSequencer, static_cast<std::uint16_t>(index | (value << 8)));
}

void SetBiosMode(Library& lib, std::uint8_t mode, std::int16_t keep) {
  pc::Regs r;
  // Just the low byte of `keep` counts, so 0x0100 still clears the screen. With keep = 1, mode
  // 0x12 is sent as 0x92.
  r.ax = static_cast<std::uint16_t>(mode | ((keep & 0xFF) ? 0x80 : 0x00));
  MachineAccess::Of(lib).Int(0x10, r);
}

void SetModeAndRemember(Library& lib, std::uint8_t mode, std::int16_t keep) {
  SetBiosMode(lib, mode, keep);
  // The mode is stored without the keep bit, because ClearGraphicsScreen compares this byte with
  // plain mode numbers.
  lib.GraphicsModeByte = mode;
}

// Eight pixels share a byte and a row takes 80 bytes: x = 100, y = 2 gives 160 + 12 = 172. The
// cast makes a negative x a large unsigned number before the shift, and the sum is cut to 16 bits,
// so coordinates off the screen wrap within the segment.
std::uint16_t PlanarOffset(std::int16_t x, std::int16_t y) {
  return static_cast<std::uint16_t>(y * 80 + (static_cast<std::uint16_t>(x) >> 3));
}

// The leftmost pixel of a byte is its highest bit: x = 100 has remainder 4, which gives 0x08.
std::uint8_t BitOf(std::int16_t x) {
  return static_cast<std::uint8_t>(0x80 >> (x & 7));
}

// Writes one masked byte as the line routine does: the bit mask selects the pixels, a read
// loads the latches and the write lets the set/reset colour and the function act on them.
void ExchangeWithLatch(Library& lib, std::uint16_t offset, std::uint8_t mask) {
  pc::Memory& m = MachineAccess::Of(lib).memory();
  Gc(lib, 8, mask);
  const std::uint8_t old = m.Read8(kGraphicsSegment, offset);
  // DrawLine has enabled set/reset on all four planes, so the value of `old` does not affect the
  // result. The read before it does: without fresh latches, the pixels outside the mask would be
  // overwritten with those of an earlier address.
  m.Write8(kGraphicsSegment, offset, old);
}

}  // namespace

void SetCga320Mode(Library& lib, std::int16_t& keep) {
  SetModeAndRemember(lib, 0x04, keep);
}
void SetCga640Mode(Library& lib, std::int16_t& keep) {
  SetModeAndRemember(lib, 0x06, keep);
}
void SetEga640Mode(Library& lib, std::int16_t& keep) {
  SetModeAndRemember(lib, 0x10, keep);
}
void SetEgaMonoMode(Library& lib, std::int16_t& keep) {
  SetModeAndRemember(lib, 0x0F, keep);
}
void SetVga2ColourMode(Library& lib, std::int16_t& keep) {
  SetModeAndRemember(lib, 0x11, keep);
}
void SetVga640Mode(Library& lib, std::int16_t& keep) {
  SetModeAndRemember(lib, 0x12, keep);
}
void SetVga256Mode(Library& lib, std::int16_t& keep) {
  SetModeAndRemember(lib, 0x13, keep);
}

void SetTextMode80(Library& lib, std::int16_t& keep) {
  // A monochrome text screen (the one the detection found at 0xB000) has its own 80-column
  // mode; the colour modes would move the screen away from where the text routines write.
  EnsureDisplayState(lib);
  if (lib.TextVideoSegment == 0xB000) {
    SetModeAndRemember(lib, 0x07, keep);
    return;
  }
  SetBiosMode(lib, 0x02, keep);
  SetBiosMode(lib, 0x03, keep);
  lib.GraphicsModeByte = 3;
}

// The BIOS has no part in this mode: the sequence allows graphics, blanks the display, loads the
// twelve CRTC registers by index and data port, zeroes the page and turns the display on last, so
// that neither half-set timings nor old memory content is shown.
void SetHerculesGraphics(Library& lib, std::int16_t& /*keep*/) {
  static const std::uint8_t kCrtc[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                         0x58, 0x58, 0x02, 0x03, 0x00, 0x00};
  pc::Machine& m = MachineAccess::Of(lib);
  m.Out(0x3BF, 1);     // graphics allowed
  m.Out(0x3B8, 0x02);  // graphics, display off
  for (std::uint8_t i = 0; i < 12; ++i) {
    m.Out(0x3B4, i);
    m.Out(0x3B5, kCrtc[i]);
  }
  // 32768 bytes are the four interleaved banks of 8192 that HerculesPixelAddress computes offsets
  // in.
  for (std::uint32_t i = 0; i < 32768; ++i) {
    m.memory().Write8(kHerculesSegment, static_cast<std::uint16_t>(i), 0);
  }
  m.Out(0x3B8, 0x0A);  // graphics, display on, page 0
  // No BIOS mode number exists for this state, so a marker value stands in GraphicsModeByte.
  lib.GraphicsModeByte = 0xFF;
}

// Uses write mode 2, in which the low four bits of the written byte are the colour, one bit for
// each plane. The read beforehand loads the latches, which supply the seven neighbours that the
// bit mask shuts out. The function in register 3 still applies, so it must be 0 for a plain
// replace, as DrawLine and ResetGraphicsRegs leave it.
void SetPixel(Library& lib, std::int16_t x, std::int16_t y, std::int16_t colour) {
  pc::Memory& m = MachineAccess::Of(lib).memory();
  const std::uint16_t offset = PlanarOffset(x, y);
  Gc(lib, 5, 2);
  Gc(lib, 8, BitOf(x));
  (void)m.Read8(kGraphicsSegment, offset);
  m.Write8(kGraphicsSegment, offset, static_cast<std::uint8_t>(colour));
  // Back to a full mask and write mode 0, without which later byte writes would change a single
  // pixel or be taken as colours.
  Gc(lib, 8, 0xFF);
  Gc(lib, 5, 0);
}

// Collects the colour plane by plane: the read map register selects plane k, whose bit at this
// pixel becomes bit k of the result. A pixel set in planes 0 and 2 gives 1 + 4 = 5. Read mode 0
// must be active, which is what the writers here leave behind.
std::int16_t GetPixel(Library& lib, std::int16_t x, std::int16_t y) {
  pc::Memory& m = MachineAccess::Of(lib).memory();
  const std::uint16_t offset = PlanarOffset(x, y);
  const std::uint8_t bit = BitOf(x);
  std::int16_t colour = 0;
  for (std::uint8_t k = 0; k < 4; ++k) {
    Gc(lib, 4, k);
    if (m.Read8(kGraphicsSegment, offset) & bit)
      colour = static_cast<std::int16_t>(colour | (1 << k));
  }
  return colour;
}

std::uint16_t PixelAddress(Library&, std::int16_t x, std::int16_t y, std::int16_t& mask) {
  mask = BitOf(x);
  return PlanarOffset(x, y);
}

// Rows are spread over four banks by their two lowest bits. For x = 20, y = 6 the offset is 2 ×
// 8192 + 1 × 90 + 2 = 16476 and the mask 0x08.
std::uint16_t HerculesPixelAddress(Library&, std::int16_t x, std::int16_t y, std::int16_t& mask) {
  mask = BitOf(x);
  const auto uy = static_cast<std::uint16_t>(y);
  return static_cast<std::uint16_t>((uy & 3) * 8192 + (uy >> 2) * 90 +
                                    (static_cast<std::uint16_t>(x) >> 3));
}

// Returns the controller to plain byte writes: all planes writable, set/reset off, replace
// function, full bit mask, read and write mode 0. Useful before direct writes to video memory when
// the register state is unknown.
void ResetGraphicsRegs(Library& lib) {
  Seq(lib, 2, 0x0F);
  Gc(lib, 1, 0);
  Gc(lib, 2, 0);
  Gc(lib, 3, 0);
  Gc(lib, 8, 0xFF);
  Gc(lib, 7, 0x0F);
  Gc(lib, 5, 0);
}

void ReadVideoMode(Library& lib) {
  pc::Regs r;
  r.set_ah(0x0F);
  MachineAccess::Of(lib).Int(0x10, r);
  lib.GraphicsModeByte = r.al();
}

void ClearGraphicsScreen(Library& lib) {
  if (lib.GraphicsModeByte == 0) ReadVideoMode(lib);
  // Still 0 after asking the BIOS means mode 0, a text mode, so there is no graphics memory to
  // clear.
  if (lib.GraphicsModeByte == 0) return;
  const auto mode = static_cast<std::int8_t>(lib.GraphicsModeByte);
  // The sizes are one plane of 350 rows × 80 bytes, one of 480 × 80, and 320 × 200 single-byte
  // pixels for mode 0x13.
  const std::uint32_t count = mode <= 0x10 ? 28000 : mode <= 0x12 ? 38400 : 64000;
  pc::Memory& m = MachineAccess::Of(lib).memory();
  for (std::uint32_t i = 0; i < count; ++i) {
    // In the planar modes one write reaches every plane enabled in the sequencer, so this relies
    // on the register values that ResetGraphicsRegs sets.
    m.Write8(kGraphicsSegment, static_cast<std::uint16_t>(i), 0);
  }
}

void SetPaletteReg(Library& lib, std::int16_t reg, std::int16_t value) {
  pc::Regs r;
  r.ax = 0x1000;
  r.set_bl(static_cast<std::uint8_t>(reg));
  r.set_bh(static_cast<std::uint8_t>(value));
  MachineAccess::Of(lib).Int(0x10, r);
}

std::int16_t GetPaletteReg(Library& lib, std::int16_t reg) {
  pc::Regs r;
  r.ax = 0x1007;
  r.set_bl(static_cast<std::uint8_t>(reg));
  MachineAccess::Of(lib).Int(0x10, r);
  // The BIOS returns the value in BH; being an unsigned byte, it is never negative here.
  return r.bh();
}

// The BIOS takes the register number in the whole of BX and the colour in DH, CH and CL, in the
// order red, green, blue; GetDacReg reads the same three registers back.
void SetDacReg(Library& lib, std::int16_t reg, std::int16_t red, std::int16_t green,
               std::int16_t blue) {
  pc::Regs r;
  r.ax = 0x1010;
  r.bx = static_cast<std::uint16_t>(reg);
  r.set_dh(static_cast<std::uint8_t>(red));
  r.set_ch(static_cast<std::uint8_t>(green));
  r.set_cl(static_cast<std::uint8_t>(blue));
  MachineAccess::Of(lib).Int(0x10, r);
}

void GetDacReg(Library& lib, std::int16_t reg, std::int16_t& red, std::int16_t& green,
               std::int16_t& blue) {
  pc::Regs r;
  r.ax = 0x1015;
  r.bx = static_cast<std::uint16_t>(reg);
  MachineAccess::Of(lib).Int(0x10, r);
  red = r.dh();
  green = r.ch();
  blue = r.cl();
}

// Loads the colour into set/reset and enables it for all planes, so the write in ExchangeWithLatch
// needs only a bit mask. Horizontal lines go byte by byte, the others pixel by pixel, and the
// registers are restored at the end.
void DrawLine(Library& lib, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::int16_t colourAndFunction) {
  Gc(lib, 5, 0);
  Gc(lib, 0, static_cast<std::uint8_t>(colourAndFunction & 0xFF));
  Gc(lib, 3, static_cast<std::uint8_t>((colourAndFunction >> 8) & 0xFF));
  Gc(lib, 1, 0x0F);

  if (y1 == y2) {
    // A horizontal line a byte at a time between its partial end bytes.
    const std::int16_t left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    const std::uint16_t first = PlanarOffset(left, y1), last = PlanarOffset(right, y1);
    // The masks keep the pixels from `left` rightwards and up to `right`: for x = 3 to 12 they are
    // 0x1F in byte 0 and 0xF8 in byte 1, with no full bytes between.
    const auto left_mask = static_cast<std::uint8_t>(0xFF >> (left & 7));
    const auto right_mask = static_cast<std::uint8_t>(0xFF << (7 - (right & 7)));
    const int bytes =
        (static_cast<std::uint16_t>(right) >> 3) - (static_cast<std::uint16_t>(left) >> 3);
    // Both ends lie in one byte, so the masks are combined: x = 2 to 5 gives 0x3F & 0xFC = 0x3C.
    // Two separate writes would touch pixels twice, which would cancel out under XOR.
    if (bytes == 0) {
      ExchangeWithLatch(lib, first, static_cast<std::uint8_t>(left_mask & right_mask));
    } else {
      ExchangeWithLatch(lib, first, left_mask);
      for (int i = 1; i < bytes; ++i)
        ExchangeWithLatch(lib, static_cast<std::uint16_t>(first + i), 0xFF);
      ExchangeWithLatch(lib, last, right_mask);
    }
  } else {
    // One pixel per step along the longer axis; Bresenham's error term for the other.
    int x = x1, y = y1;
    // Worked out in int, because the difference of two 16-bit coordinates may not fit 16 bits.
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    auto plot = [&] {
      ExchangeWithLatch(lib,
                        PlanarOffset(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)),
                        BitOf(static_cast<std::int16_t>(x)));
    };
    if (dx >= dy) {
      // `d` tells when the shorter axis is due a step. From (0,0) to (4,2) it starts at 0 and
      // alternates between 0 and 4, plotting (0,0), (1,0), (2,1), (3,1), (4,2). Plotting before
      // stepping, dx + 1 times, includes both end points.
      int d = 2 * dy - dx;
      for (int i = 0; i <= dx; ++i) {
        plot();
        if (d > 0) {
          y += sy;
          d -= 2 * dx;
        }
        d += 2 * dy;
        x += sx;
      }
    } else {
      // The same with the axes exchanged. For a vertical line dx is 0, so `d` stays negative and x
      // does not move.
      int d = 2 * dx - dy;
      for (int i = 0; i <= dy; ++i) {
        plot();
        if (d > 0) {
          x += sx;
          d -= 2 * dy;
        }
        d += 2 * dx;
        y += sy;
      }
    }
  }

  // Set/reset must be switched off again, or later writes in mode 0 would store the line's colour
  // instead of their own data.
  Gc(lib, 1, 0);
  Gc(lib, 3, 0);
  Gc(lib, 8, 0xFF);
}

}  // namespace sys
