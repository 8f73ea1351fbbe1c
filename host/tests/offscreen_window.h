// The window front end on SDL's offscreen driver, for the tests: no display, no sound card.
#pragma once

#include <cstdlib>

namespace host_test {

inline void UseOffscreenWindow() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  // The window's surface straight in memory, not through OpenGL (whose drivers keep
  // allocations that the leak checker reports).
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

}  // namespace host_test
