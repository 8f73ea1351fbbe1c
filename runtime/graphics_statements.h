// The run time's graphics statements on the current graphics screen: points, lines, filled
// boxes, and pictures of screen rectangles copied out and put back (GET and PUT) with their
// combining rules. Colours above the mode's last colour count as the last one. Points outside
// the screen are not drawn; a rectangle that does not lie on the screen is error 5, as is any
// statement in a text mode.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {
class Machine;
}

namespace runtime {

// A copied screen rectangle: its size and its pixel colours, row by row.
struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

enum class PutAction {
  kPset,    // replaces the pixels there
  kPreset,  // replaces them by the complemented image
  kAnd,
  kOr,
  kXor,
};

class Graphics {
 public:
  explicit Graphics(pc::Machine& machine) : machine_(machine) {}

  // Whether the screen is in a graphics mode.
  bool Available() const;

  void Pset(int x, int y, int colour);
  int Point(int x, int y);  // -1 outside the screen
  // A straight line, both end points included.
  void Line(int x1, int y1, int x2, int y2, int colour);
  void FilledBox(int x1, int y1, int x2, int y2, int colour);

  ScreenImage Get(int x1, int y1, int x2, int y2);
  void Put(int x, int y, const ScreenImage& image, PutAction action);

 private:
  void RequireGraphics() const;
  void RequireOnScreen(int x1, int y1, int x2, int y2) const;
  int Colour(int colour) const;

  pc::Machine& machine_;
};

}  // namespace runtime
