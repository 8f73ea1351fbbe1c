// Lines, boxes, circles and the flood fill.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "pc/machine.h"
#include "runtime/graphics/graphics.h"

namespace runtime {

namespace {
constexpr int kIllegalFunctionCall = 5;
}

// Bresenham from the first point to the second, one pixel per step of the longer axis; the
// style's bits (bit 15 first) say which steps are drawn. Coordinates fit 16 bits, so the walk
// is short; pixels off the screen are skipped.
void Graphics::PlotLine(int x1, int y1, int x2, int y2, int colour, std::uint16_t style) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const int steps = std::max(dx, dy);
  int x = x1, y = y1;
  int err = (dx >= dy ? dx : dy) / 2;
  std::uint16_t bits = style;
  for (int i = 0; i <= steps; ++i) {
    if (bits & 0x8000) Plot(x, y, colour);
    // Rotates the style by one bit, so the pattern repeats every 16 steps. It advances for skipped
    // steps too, off the screen as well.
    bits = static_cast<std::uint16_t>((bits << 1) | (bits >> 15));
    if (dx >= dy) {
      x += sx;
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    } else {
      y += sy;
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
}

// Clips before looping, so a huge box costs no more than the screen. With a width of 320, columns
// 300 to 400 become 300 to 319; a box wholly outside leaves an empty range.
void Graphics::FillBox(int x1, int y1, int x2, int y2, int colour) {
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), width() - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), height() - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) Plot(x, y, colour);
  }
}

void Graphics::Line(double x1, double y1, double x2, double y2, int colour, LineKind kind,
                    std::uint16_t style) {
  Follow();
  int ax, ay, bx, by;
  if (!ToPixel(x1, ax) || !ToPixel(y1, ay) || !ToPixel(x2, bx) || !ToPixel(y2, by)) return;
  const int c = colour == kDefault ? foreground_ : ClampColour(colour);
  switch (kind) {
    case LineKind::kLine:
      PlotLine(ax, ay, bx, by, c, style);
      break;
    case LineKind::kBox:
      // Each side starts the style afresh at its first corner, and going round the box makes each
      // side begin where the one before ended.
      PlotLine(ax, ay, bx, ay, c, style);
      PlotLine(bx, ay, bx, by, c, style);
      PlotLine(bx, by, ax, by, c, style);
      PlotLine(ax, by, ax, ay, c, style);
      break;
    case LineKind::kFilledBox:
      FillBox(ax, ay, bx, by, c);
      break;
  }
  // The last point becomes the second corner as given, even for a box or when it lies off the
  // screen; LineTo starts from it.
  last_x_ = bx;
  last_y_ = by;
  ChargePixels();
}

void Graphics::LineTo(double x2, double y2, int colour, LineKind kind) {
  Line(last_x_, last_y_, x2, y2, colour, kind);
}

void Graphics::Circle(double x, double y, double radius, int colour, std::optional<double> start,
                      std::optional<double> end, std::optional<double> aspect) {
  Follow();
  int cx, cy, r;
  if (!ToPixel(x, cx) || !ToPixel(y, cy) || !ToPixel(radius, r)) return;
  if (r < 0) {
    Fail(kIllegalFunctionCall);
    return;
  }
  const double a = aspect.value_or(default_aspect());
  // Written as a negated test so that a NaN aspect is refused along with zero and negative ones.
  if (!(a > 0) || !std::isfinite(a)) {
    Fail(kIllegalFunctionCall);
    return;
  }
  const int c = colour == kDefault ? foreground_ : ClampColour(colour);
  // The longer radius is r; the aspect shortens the other one.
  const double rxd = a < 1 ? r : r / a, ryd = a < 1 ? r * a : r;
  const long rx = std::lround(std::min(rxd, 65535.0)), ry = std::lround(std::min(ryd, 65535.0));

  const double two_pi = 2 * std::numbers::pi;
  const bool arc = start.has_value() || end.has_value();
  double from = start.value_or(0), to = end.value_or(two_pi);
  if (std::fabs(from) > two_pi || std::fabs(to) > two_pi) {
    Fail(kIllegalFunctionCall);
    return;
  }
  // A minus sign on an arc end asks for a line from the centre to that end, and the angle itself
  // is the absolute value. Zero carries no such request; minus two pi reaches the same direction.
  const bool radius_from = from < 0, radius_to = to < 0;
  from = std::fabs(from);
  to = std::fabs(to);
  auto in_arc = [&](long dx, long dy) {
    if (!arc) return true;
    // Weighting by the opposite radius undoes the flattening, so angles are those of the circle
    // before it was squashed. With rx = 100 and ry = 50, the offset (71, -35) compares 3500 with
    // 3550, close to 45 degrees. The y offset is negated because screen rows grow downwards.
    double angle = std::atan2(static_cast<double>(-dy) * rx, static_cast<double>(dx) * ry);
    if (angle < 0) angle += two_pi;
    // When the start is larger than the end the arc runs through angle zero: from 5 to 1 accepts
    // angles from 5 up and angles up to 1.
    return from <= to ? (angle >= from && angle <= to) : (angle >= from || angle <= to);
  };
  // Mirrors one computed offset into the four quadrants, testing each against the arc separately.
  // An offset of zero has no mirror image, so its loop runs once and points on the axes are not
  // plotted twice.
  auto plot4 = [&](long dx, long dy) {
    const long xs[2] = {dx, -dx}, ys[2] = {dy, -dy};
    for (int i = 0; i < (dx ? 2 : 1); ++i) {
      for (int j = 0; j < (dy ? 2 : 1); ++j) {
        if (in_arc(xs[i], ys[j])) {
          const long px = cx + xs[i], py = cy + ys[j];
          if (px >= 0 && py >= 0 && px < width() && py < height()) {
            Plot(static_cast<int>(px), static_cast<int>(py), c);
          }
        }
      }
    }
  };
  if (ry == 0) {
    // Flat: a horizontal line (a point when the radius is 0).
    for (long dxl = 0; dxl <= rx; ++dxl) plot4(dxl, 0);
  }
  // The midpoint ellipse, in 64-bit arithmetic.
  const long long rx2 = static_cast<long long>(rx) * rx, ry2 = static_cast<long long>(ry) * ry;
  // px and py hold 2 * ry2 * dx and 2 * rx2 * dy, kept up by addition. While px < py the curve is
  // flatter than 45 degrees and steps in x; after that it steps in y. For rx = 100 and ry = 50
  // they start at 0 and 1000000, and p at -495000.
  long long px = 0, py = static_cast<long long>(rx2) * 2 * ry;
  long dx = 0, dy = ry;
  long long p = ry2 - rx2 * ry + rx2 / 4;
  while (ry > 0 && px < py) {
    plot4(dx, dy);
    ++dx;
    px += 2 * ry2;
    if (p < 0) {
      p += ry2 + px;
    } else {
      --dy;
      py -= 2 * rx2;
      p += ry2 + px - py;
    }
  }
  // The second half tests a different midpoint, half a column right and one row nearer the centre,
  // so p is computed anew from the ellipse equation rather than carried over.
  p = static_cast<long long>(ry2 * (dx * 2 + 1) * (dx * 2 + 1) / 4) + rx2 * (dy - 1) * (dy - 1) -
      rx2 * ry2;
  while (ry > 0 && dy >= 0) {
    plot4(dx, dy);
    --dy;
    py -= 2 * rx2;
    if (p > 0) {
      p += rx2 - py;
    } else {
      ++dx;
      px += 2 * ry2;
      p += rx2 - py + px;
    }
  }
  auto radius_line = [&](double angle) {
    // Uses the same unsquashed angle as in_arc, so the line meets the end of the arc.
    const double ex = cx + rx * std::cos(angle), ey = cy - ry * std::sin(angle);
    PlotLine(cx, cy, static_cast<int>(std::lround(ex)), static_cast<int>(std::lround(ey)), c,
             0xFFFF);
  };
  if (arc && radius_from) radius_line(from);
  if (arc && radius_to) radius_line(to);
  last_x_ = cx;
  last_y_ = cy;
  ChargePixels();
}

void Graphics::Paint(double x, double y, int paint, int border) {
  Follow();
  int sx, sy;
  if (!ToPixel(x, sx) || !ToPixel(y, sy)) return;
  const int fill = paint == kDefault ? foreground_ : ClampColour(paint);
  // The border is converted to its stored form because it is compared with what ReadRaw returns.
  // Without a border colour, the fill colour itself is the border.
  const int stop = StoredColour(border == kDefault ? fill : ClampColour(border));
  last_x_ = sx;
  last_y_ = sy;
  const int w = width(), h = height();
  if (sx < 0 || sy < 0 || sx >= w || sy >= h) return;
  // Span by span from a stack of seeds; each pixel is visited once.
  std::vector<std::uint8_t> done(static_cast<std::size_t>(w) * h, 0);
  auto fillable = [&](int px, int py) {
    return !done[static_cast<std::size_t>(py) * w + px] && ReadRaw(px, py) != stop;
  };
  std::vector<std::pair<int, int>> seeds{{sx, sy}};
  while (!seeds.empty()) {
    auto [px, py] = seeds.back();
    seeds.pop_back();
    // The same run can be seeded from several spans, so a seed may already be filled when it is
    // taken.
    if (!fillable(px, py)) continue;
    int left = px, right = px;
    while (left > 0 && fillable(left - 1, py)) --left;
    while (right < w - 1 && fillable(right + 1, py)) ++right;
    for (int i = left; i <= right; ++i) {
      done[static_cast<std::size_t>(py) * w + i] = 1;
      Plot(i, py, fill);
    }
    for (int ny : {py - 1, py + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool in_run = false;
      for (int i = left; i <= right; ++i) {
        const bool f = fillable(i, ny);
        // One seed per unbroken run is enough, since the run is widened when the seed is taken.
        // For a span from 10 to 20 with a border pixel at 14 in the next row, the seeds are 10 and
        // 15.
        if (f && !in_run) seeds.emplace_back(i, ny);
        in_run = f;
      }
    }
  }
  ChargePixels();
}

}  // namespace runtime
