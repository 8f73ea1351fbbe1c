// Where the screen goes in the window: the largest 4:3 rectangle that fits, centred, and the
// integer pre-scale that keeps pixels sharp before the last smooth step to that size.
#pragma once

namespace host {

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowRect&) const = default;
};

// The picture's place in a window of window_w × window_h. With `aspect_4_3` the picture is
// shown at the 4:3 shape of a monitor; without, at its own pixel shape. Widths that are a
// whole multiple of the frame's are preferred when the window is close to one.
WindowRect DisplayRect(int window_w, int window_h, int frame_w, int frame_h, bool aspect_4_3);

// The size of the sharp intermediate picture: the frame scaled by whole factors to at least
// the display size (never below the frame itself).
void IntegerPrescale(int frame_w, int frame_h, const WindowRect& display, int& w, int& h);

// A window size for a frame: the largest whole multiple of it at 4:3 within max_w × max_h.
void InitialWindowSize(int frame_w, int frame_h, int max_w, int max_h, int& w, int& h);

// Maps a window point into the picture: pixel coordinates of the frame (false outside).
bool WindowToFrame(const WindowRect& display, int frame_w, int frame_h, int x, int y, int& fx,
                   int& fy);

}  // namespace host
