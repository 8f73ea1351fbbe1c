// The picture the window and the terminal's graphics view show: the renderer's frame of the
// display with the blink phases of the moment and the mouse driver's pointer drawn over it
// (the driver never draws into video memory).
#pragma once

#include <cstdint>

#include "host/interactive/interactive_host.h"
#include "pc/video/render.h"

namespace host {

void RenderDisplay(pc::Machine& machine, const BlinkPhase& phase, bool nine_dot_cells,
                   pc::Frame& frame);
// A hash of the pointer as it is drawn (0 when there is none to draw).
std::uint64_t PointerSignature(const pc::Machine& machine);

}  // namespace host
