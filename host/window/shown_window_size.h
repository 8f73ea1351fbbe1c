// The size a window really has on the display. Without a window manager an X server never
// grants full screen, while SDL takes the window for as large as the desktop; drawing goes
// into the part that shows.
#pragma once

#include <SDL_video.h>

namespace host {

// The window's size as the display server has it, in pixels; false where it cannot be asked
// (then SDL's size holds).
bool ShownWindowSize(SDL_Window* window, int& w, int& h);

}  // namespace host
