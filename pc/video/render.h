// A picture of what the display shows: every text and graphics mode, through the current
// attribute palette and DAC, as RGB pixels. The headless PNG output and the window front end
// both draw from it.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

class Machine;

struct RenderOptions {
  bool blink_on = true;         // blink phase: when false, blinking text shows only its background
  bool cursor_on = true;        // cursor phase: when false, the hardware cursor is not drawn
  bool nine_dot_cells = false;  // 9-pixel text cells (the line-drawing characters 0xC0-0xDF
                                // repeat their eighth column into the ninth)
  // Text modes: when set (one byte a cell, row by row), only the cells marked non-zero are
  // drawn, into a frame of the right size that holds the others from an earlier call.
  const std::vector<std::uint8_t>* cells = nullptr;
};

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width × height pixels, 3 bytes each (red, green, blue)

  const std::uint8_t* pixel(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
  // The pixel as 0xRRGGBB.
  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p = pixel(x, y);
    return (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
  }
};

// The frame in the mode's own pixels: graphics modes at their resolution (320×200, 640×350,
// 720×348, ...), text modes as columns × cell width by rows × cell height (8×16 cells on the
// VGA and MCGA, 8×14 on the EGA, MDA and Hercules, 8×8 on the CGA). The display is 4:3.
// Reuses `frame`'s storage.
void RenderScreen(const Machine& machine, Frame& frame, const RenderOptions& options = {});
Frame RenderScreen(const Machine& machine, const RenderOptions& options = {});

}  // namespace pc
