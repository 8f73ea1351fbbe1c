// The picture of the screen that the window and the terminal's graphics view show: the
// display renderer's frame of the machine's current state.
#pragma once

#include <cstdint>
#include <vector>

#include "host/interactive/interactive_host.h"

namespace pc {
class Machine;
}

namespace host {

struct ScreenImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
};

// Renders what the display shows now, with the given blink phases; false when this build has
// no renderer for the mode.
bool RenderScreenImage(pc::Machine& machine, const BlinkPhase& phase, ScreenImage& image);

}  // namespace host
