// The picture the window and the terminal's graphics view show: the renderer's frame of the
// display with the blink phases of the moment and the mouse driver's pointer drawn over it
// (the driver never draws into video memory).
#pragma once

#include <cstdint>
#include <vector>

#include "host/interactive/interactive_host.h"
#include "pc/video/render.h"

namespace host {

void RenderDisplay(pc::Machine& machine, const BlinkPhase& phase, bool nine_dot_cells,
                   pc::Frame& frame);

// The same picture, drawn again only where it changed since the last call into the same
// frame: in text modes only the cells whose character, colours, cursor, blink phase or
// pointer changed (a blinking cursor redraws one cell).
class DisplayRenderer {
 public:
  void Render(pc::Machine& machine, const BlinkPhase& phase, bool nine_dot_cells, pc::Frame& frame);

 private:
  bool valid_ = false;
  std::uint64_t global_ = 0;
  std::vector<std::uint32_t> keys_, next_;
  std::vector<std::uint8_t> dirty_;
};
// A hash of the pointer as it is drawn (0 when there is none to draw).
std::uint64_t PointerSignature(const pc::Machine& machine);

}  // namespace host
