/*
 * Integer geometry for fitting a frame into a window. DisplayRect picks the picture's rectangle,
 * IntegerPrescale sizes the intermediate image from it, and WindowToFrame inverts it for points,
 * so both must get the rectangle currently on show. Products are taken in long long before
 * dividing, which keeps large sizes from overflowing.
 */
#include "host/window/window_geometry.h"

#include <algorithm>

namespace host {

WindowRect DisplayRect(int window_w, int window_h, int frame_w, int frame_h, bool aspect_4_3) {
  WindowRect r;
  if (window_w <= 0 || window_h <= 0 || frame_w <= 0 || frame_h <= 0) return r;
  // Shape of the picture as width / height.
  const int shape_w = aspect_4_3 ? 4 : frame_w, shape_h = aspect_4_3 ? 3 : frame_h;
  int w = window_w, h = static_cast<int>(static_cast<long long>(w) * shape_h / shape_w);
  if (h > window_h) {
    h = window_h;
    w = static_cast<int>(static_cast<long long>(h) * shape_w / shape_h);
  }
  // A whole multiple of the frame's width when one lies within a few per cent.
  const int n = w / frame_w;
  // The slack allowed is a sixteenth of the width: with a 640-wide frame, 1340 snaps to 1280 (60
  // <= 83), while 933 stays as it is (293 > 58).
  if (n >= 1 && w - n * frame_w <= w / 16) {
    w = n * frame_w;
    h = static_cast<int>(static_cast<long long>(w) * shape_h / shape_w);
  }
  r.w = std::max(1, w);
  r.h = std::max(1, h);
  r.x = (window_w - r.w) / 2;
  r.y = (window_h - r.h) / 2;
  return r;
}

void IntegerPrescale(int frame_w, int frame_h, const WindowRect& display, int& w, int& h) {
  // Rounds up: 640 into 933 gives factor 2.
  const int fx = std::max(1, (display.w + frame_w - 1) / std::max(1, frame_w));
  const int fy = std::max(1, (display.h + frame_h - 1) / std::max(1, frame_h));
  w = frame_w * fx;
  h = frame_h * fy;
}

void InitialWindowSize(int frame_w, int frame_h, int max_w, int max_h, int& w, int& h) {
  (void)frame_h;
  int n = 1;
  while ((n + 1) * frame_w <= max_w && (n + 1) * frame_w * 3 / 4 <= max_h) ++n;
  w = n * frame_w;
  h = w * 3 / 4;
}

bool WindowToFrame(const WindowRect& display, int frame_w, int frame_h, int x, int y, int& fx,
                   int& fy) {
  if (display.w <= 0 || display.h <= 0) return false;
  // Right and bottom edges are exclusive, so the results stay below frame_w and frame_h.
  if (x < display.x || y < display.y || x >= display.x + display.w || y >= display.y + display.h)
    return false;
  fx = static_cast<int>(static_cast<long long>(x - display.x) * frame_w / display.w);
  fy = static_cast<int>(static_cast<long long>(y - display.y) * frame_h / display.h);
  return true;
}

}  // namespace host
