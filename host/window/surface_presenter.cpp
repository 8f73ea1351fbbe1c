/*
 * Scales a frame into a 32-bit surface in software and reports which rectangle it touched. Draw
 * compares the frame with a copy of the last one, and a table per axis tells which output pixels
 * read the changed columns and rows. Those tables are rebuilt just on a full drawing, so what they
 * depend on is remembered with them and a difference forces a full one. A partial drawing is right
 * only while the surface still holds the previous one.
 */
#include "host/window/surface_presenter.h"

#include <algorithm>
#include <cmath>

namespace host {

std::vector<SurfacePresenter::Tap> SurfacePresenter::Taps(int frame_size, int prescaled,
                                                          int display_size) {
  // Linear filtering of the frame scaled up by a whole factor: sample centres of the display
  // mapped onto the prescaled picture, whose pixels are the frame's repeated.
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, display_size)));
  const int factor = std::max(1, prescaled / std::max(1, frame_size));
  for (int d = 0; d < display_size; ++d) {
    // Frame size 2, prescaled 4 and display size 5 give d = 2 the position 2.5 * 4 / 5 - 0.5 =
    // 1.5, halfway between prescaled pixels 1 and 2, which are frame pixels 0 and 1: weight 128.
    // The other four land inside one repeated pixel and stay sharp.
    double p = (d + 0.5) * prescaled / display_size - 0.5;
    p = std::clamp(p, 0.0, double(prescaled - 1));
    const int i = static_cast<int>(std::floor(p));
    const int j = std::min(i + 1, prescaled - 1);
    Tap& t = taps[static_cast<std::size_t>(d)];
    t.a = std::min(i / factor, frame_size - 1);
    t.b = std::min(j / factor, frame_size - 1);
    t.weight = t.a == t.b ? 0 : static_cast<int>(std::lround((p - i) * 256));
  }
  return taps;
}

SDL_Rect SurfacePresenter::Draw(const pc::Frame& frame, SDL_Surface* surface,
                                const WindowRect& display, std::uint32_t border, bool full) {
  if (!surface || surface->format->BytesPerPixel != 4 || frame.width <= 0 || frame.height <= 0)
    return SDL_Rect{0, 0, 0, 0};
  // On the first call the stored surface size is 0 by 0, so a real surface gets a full drawing. A
  // partial one has a last frame of equal size, which the row comparison needs.
  full = full || display != display_ || surface->w != surface_w_ || surface->h != surface_h_ ||
         border != border_ || frame.width != last_.width || frame.height != last_.height;
  // The frame's changed pixels.
  int x0 = 0, y0 = 0, x1 = frame.width - 1, y1 = frame.height - 1;
  if (!full) {
    x0 = frame.width, y0 = frame.height, x1 = -1, y1 = -1;
    for (int y = 0; y < frame.height; ++y) {
      const std::uint8_t* a = frame.pixel(0, y);
      const std::uint8_t* b = last_.pixel(0, y);
      if (std::equal(a, a + frame.width * 3, b)) continue;
      // Rows come in rising order, so the latest differing one is the bottom; the columns widen to
      // one bounding box over all rows.
      y0 = std::min(y0, y), y1 = y;
      for (int x = 0; x < frame.width; ++x)
        if (!std::equal(a + x * 3, a + x * 3 + 3, b + x * 3))
          x0 = std::min(x0, x), x1 = std::max(x1, x);
    }
    if (x1 < 0) return SDL_Rect{0, 0, 0, 0};
  }
  if (full) {
    int sharp_w = 0, sharp_h = 0;
    IntegerPrescale(frame.width, frame.height, display, sharp_w, sharp_h);
    xs_ = Taps(frame.width, sharp_w, display.w);
    ys_ = Taps(frame.height, sharp_h, display.h);
    display_ = display;
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    border_ = border;
    SDL_FillRect(
        surface, nullptr,
        SDL_MapRGB(surface->format, border >> 16 & 0xFF, border >> 8 & 0xFF, border & 0xFF));
  }
  last_ = frame;
  // The display pixels whose sources touch the change.
  auto span = [](const std::vector<Tap>& taps, int lo, int hi, int& from, int& to) {
    from = static_cast<int>(taps.size()), to = -1;
    for (int d = 0; d < static_cast<int>(taps.size()); ++d) {
      const Tap& t = taps[static_cast<std::size_t>(d)];
      // Both sources count: a pixel blended from columns 0 and 1 is redrawn when either changes.
      if (t.b >= lo && t.a <= hi) from = std::min(from, d), to = d;
    }
  };
  int dx0 = 0, dx1 = -1, dy0 = 0, dy1 = -1;
  span(xs_, x0, x1, dx0, dx1);
  span(ys_, y0, y1, dy0, dy1);
  // Clipped to the surface (the display rectangle may stand out of a shrinking window).
  dx0 = std::max(dx0, -display.x), dx1 = std::min(dx1, surface->w - 1 - display.x);
  // A display.y of -10 starts dy at 10, which is surface row 0.
  dy0 = std::max(dy0, -display.y), dy1 = std::min(dy1, surface->h - 1 - display.y);
  if (dx1 >= dx0 && dy1 >= dy0) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const SDL_PixelFormat* f = surface->format;
    for (int dy = dy0; dy <= dy1; ++dy) {
      const Tap& ty = ys_[static_cast<std::size_t>(dy)];
      auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                   static_cast<std::size_t>(display.y + dy) *
                                                       surface->pitch) +
                  display.x;
      for (int dx = dx0; dx <= dx1; ++dx) {
        const Tap& tx = xs_[static_cast<std::size_t>(dx)];
        const std::uint8_t* p00 = frame.pixel(tx.a, ty.a);
        const std::uint8_t* p01 = frame.pixel(tx.b, ty.a);
        const std::uint8_t* p10 = frame.pixel(tx.a, ty.b);
        const std::uint8_t* p11 = frame.pixel(tx.b, ty.b);
        std::uint8_t c[3];
        for (int k = 0; k < 3; ++k) {
          const int top = p00[k] * (256 - tx.weight) + p01[k] * tx.weight;
          const int bottom = p10[k] * (256 - tx.weight) + p11[k] * tx.weight;
          // The weights of each axis sum to 256, so the sum is scaled by 65536; adding 32768
          // rounds, and 255 throughout stays 255.
          c[k] = static_cast<std::uint8_t>((top * (256 - ty.weight) + bottom * ty.weight + 32768) >>
                                           16);
        }
        out[dx] = SDL_MapRGB(f, c[0], c[1], c[2]);
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  // The fill has touched the border too, so the whole surface counts as changed.
  if (full) return SDL_Rect{0, 0, surface->w, surface->h};
  if (dx1 < dx0 || dy1 < dy0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{display.x + dx0, display.y + dy0, dx1 - dx0 + 1, dy1 - dy0 + 1};
}

}  // namespace host
