/*
 * Draws and copies pixels through the machine's graphics adapter and charges the machine's clock
 * for the work. The public drawing calls first check that the screen is in a graphics mode, and
 * the rectangle copies also that the whole rectangle fits. Get produces a ScreenImage that Put
 * later combines with the screen. The class keeps no drawing state beyond the machine reference,
 * so mode, size and pixels are read afresh on each call.
 */
#include "runtime/graphics_statements.h"

#include <algorithm>
#include <cstdlib>

#include "pc/costs.h"
#include "pc/machine.h"
#include "pc/video/graphics_adapter.h"
#include "runtime/errors.h"

namespace runtime {

bool Graphics::Available() const {
  return !machine_.video().mode().text;
}

// Callers go straight on to the adapter afterwards, so this guards them only as long as
// IllegalFunctionCall does not return.
void Graphics::RequireGraphics() const {
  if (machine_.video().mode().text) IllegalFunctionCall();
}

// Accepts the corners in any order. The size is exclusive: with a width of 320 the last column
// allowed is 319.
void Graphics::RequireOnScreen(int x1, int y1, int x2, int y2) const {
  RequireGraphics();
  const auto& g = machine_.graphics();
  if (std::min(x1, x2) < 0 || std::min(y1, y2) < 0 || std::max(x1, x2) >= g.width() ||
      std::max(y1, y2) >= g.height()) {
    IllegalFunctionCall();
  }
}

// Clamps at both ends, so in a 16-colour mode 20 becomes 15 and -3 becomes 0.
int Graphics::Colour(int colour) const {
  const int last = machine_.video().mode().colours - 1;
  return std::clamp(colour, 0, last);
}

void Graphics::Pset(int x, int y, int colour) {
  RequireGraphics();
  machine_.graphics().WritePixel(x, y, Colour(colour));
  machine_.Charge(pc::cost::kPixel);
}

int Graphics::Point(int x, int y) {
  RequireGraphics();
  machine_.Charge(pc::cost::kPixel);
  return machine_.graphics().ReadPixel(x, y);
}

void Graphics::Line(int x1, int y1, int x2, int y2, int colour) {
  RequireGraphics();
  const int c = Colour(colour);
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // dy is held negative, so a single error term serves all slopes. From (0, 0) to (5, 2) it starts
  // at 3 and the points are (0,0), (1,0), (2,1), (3,1), (4,2), (5,2).
  int err = dx + dy;
  for (;;) {
    machine_.graphics().WritePixel(x1, y1, c);
    machine_.Charge(pc::cost::kPixel);
    // Tested after drawing, so a line with equal ends still gives one pixel.
    if (x1 == x2 && y1 == y2) return;
    // Both tests below must use the error from before either update; this is what allows a
    // diagonal step.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Graphics::FilledBox(int x1, int y1, int x2, int y2, int colour) {
  RequireGraphics();
  const int c = Colour(colour);
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
      machine_.graphics().WritePixel(x, y, c);
    }
  }
  machine_.Charge(pc::cost::kPixel *
                  static_cast<std::uint64_t>((std::abs(x2 - x1) + 1) * (std::abs(y2 - y1) + 1)));
}

ScreenImage Graphics::Get(int x1, int y1, int x2, int y2) {
  RequireOnScreen(x1, y1, x2, y2);
  ScreenImage image;
  // Both edges belong to the picture: columns 10 to 19 give a width of 10.
  image.width = std::abs(x2 - x1) + 1;
  image.height = std::abs(y2 - y1) + 1;
  image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
      image.pixels.push_back(static_cast<std::uint8_t>(machine_.graphics().ReadPixel(x, y)));
    }
  }
  machine_.Charge(pc::cost::kPixel * image.pixels.size());
  return image;
}

void Graphics::Put(int x, int y, const ScreenImage& image, PutAction action) {
  // A default-constructed image has width 0 and is refused here.
  if (image.width == 0) IllegalFunctionCall();
  RequireOnScreen(x, y, x + image.width - 1, y + image.height - 1);
  const int last = machine_.video().mode().colours - 1;
  auto& g = machine_.graphics();
  for (int row = 0; row < image.height; ++row) {
    for (int col = 0; col < image.width; ++col) {
      const int src = image.pixels[static_cast<std::size_t>(row * image.width + col)];
      const int old = g.ReadPixel(x + col, y + row);
      int value = src;
      switch (action) {
        case PutAction::kPset:
          break;
        case PutAction::kPreset:
          // The last colour serves as a bit mask to drop the high bits of the complement: with 16
          // colours, 5 becomes 10.
          value = ~src & last;
          break;
        case PutAction::kAnd:
          value = old & src;
          break;
        case PutAction::kOr:
          value = old | src;
          break;
        case PutAction::kXor:
          // Putting the same image twice at the same place restores the pixels beneath.
          value = old ^ src;
          break;
      }
      g.WritePixel(x + col, y + row, value);
    }
  }
  machine_.Charge(pc::cost::kPixel * image.pixels.size());
}

}  // namespace runtime
