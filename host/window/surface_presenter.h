// The software path of the window: the frame scaled straight into the window's surface as the
// renderer would show it (whole factors first, then smoothly to the display rectangle), and
// only the part of the window that a changed part of the frame reaches is redrawn and handed
// to the display. A blinking cursor then costs the few pixels of its cell, not the window.
#pragma once

#include <SDL_surface.h>

#include <cstdint>
#include <vector>

#include "host/window/window_geometry.h"
#include "pc/video/render.h"

namespace host {

class SurfacePresenter {
 public:
  // Draws `frame` at `display` (with `border`, 0xRRGGBB, around it) into `surface`, whose
  // content is taken to be the last drawing unless `full`. Returns the rectangle of the
  // window that changed (w = 0: none).
  SDL_Rect Draw(const pc::Frame& frame, SDL_Surface* surface, const WindowRect& display,
                std::uint32_t border, bool full);

 private:
  // One output pixel's two source pixels along an axis and the weight of the second (0..256).
  struct Tap {
    int a = 0, b = 0, weight = 0;
  };
  static std::vector<Tap> Taps(int frame_size, int prescaled, int display_size);

  pc::Frame last_;
  WindowRect display_;
  int surface_w_ = 0, surface_h_ = 0;
  std::uint32_t border_ = 0xFFFFFFFF;
  std::vector<Tap> xs_, ys_;
};

}  // namespace host
