/*
 * Copies a rectangle of screen pixels into memory and combines it with the screen elsewhere, one
 * pixel at a time through the library's graphics calls. Get must run before PutXor has anything to
 * draw, and each new Get replaces the block.
 */
#include "apps/small/ptable/screen_block.h"

#include "lib/system/graphics.h"

namespace apps::ptable {

namespace {
constexpr std::int16_t kXorFunction = 0x1800;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
}  // namespace

void ScreenBlock::Get(sys::Library& lib, int x1, int y1, int x2, int y2) {
  // Both corners count: x from 10 to 17 gives a width of 8. The second corner must not lie before
  // the first.
  width_ = x2 - x1 + 1;
  height_ = y2 - y1 + 1;
  pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      pixels_[y * width_ + x] =
          sys::GetPixel(lib, static_cast<std::int16_t>(x1 + x), static_cast<std::int16_t>(y1 + y));
    }
  }
}

void ScreenBlock::PutXor(sys::Library& lib, int x, int y) const {
  for (int dy = 0; dy < height_; ++dy) {
    for (int dx = 0; dx < width_; ++dx) {
      const std::int16_t colour = At(dx, dy);
      const int px = x + dx, py = y + dy;
      // Exclusive-or with 0 changes nothing; the screen's edges clip the block.
      if (colour == 0 || px < 0 || py < 0 || px >= kScreenWidth || py >= kScreenHeight) continue;
      // A line with equal ends sets one pixel; the drawing function sits in the bits above the
      // colour.
      sys::DrawLine(lib, static_cast<std::int16_t>(px), static_cast<std::int16_t>(py),
                    static_cast<std::int16_t>(px), static_cast<std::int16_t>(py),
                    static_cast<std::int16_t>(kXorFunction | colour));
    }
  }
}

}  // namespace apps::ptable
