// A rectangle of graphics pixels copied off the 16-colour planar screen and put back elsewhere,
// combined by exclusive-or (putting it twice at one place restores the screen), as the run
// time's GET and PUT do.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/system/library.h"

namespace apps::ptable {

class ScreenBlock {
 public:
  // GET (x1, y1)-(x2, y2), corners included.
  void Get(sys::Library& lib, int x1, int y1, int x2, int y2);
  // PUT (x, y), XOR: every pixel of the block is exclusive-ored onto the screen.
  void PutXor(sys::Library& lib, int x, int y) const;

  int width() const { return width_; }
  int height() const { return height_; }
  std::int16_t At(int x, int y) const { return pixels_[y * width_ + x]; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::int16_t> pixels_;
};

}  // namespace apps::ptable
