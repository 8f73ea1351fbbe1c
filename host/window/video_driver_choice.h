// Which SDL video drivers the window may open on: only those that show it to a person. Left to
// itself SDL falls back to its offscreen driver when the X server cannot be reached, and the
// window then opens where no one can see it.
#pragma once

#include <string>

namespace host {

struct VideoDrivers {
  std::string names;       // for SDL's video driver hint, best first; empty: none
  bool asked_for = false;  // named by the user in SDL_VIDEODRIVER: taken as it stands
  std::string failure;     // what it means when none of them starts, for a message
  std::string problem;     // why there is none
};

// From the values of SDL_VIDEODRIVER, DISPLAY and WAYLAND_DISPLAY (null when unset): X11 where
// DISPLAY names a display, Wayland where WAYLAND_DISPLAY does.
VideoDrivers VisibleVideoDrivers(const char* sdl_videodriver, const char* display,
                                 const char* wayland_display);
// The same from this process's environment.
VideoDrivers VisibleVideoDrivers();

}  // namespace host
