// DRAW: the pen path language, with scale and rotation.
#include <cctype>
#include <cmath>
#include <numbers>

#include "runtime/graphics/graphics.h"

namespace runtime {

namespace {
constexpr int kIllegalFunctionCall = 5;

// A cursor over the command text. It keeps a reference, so the string must outlive it, and the
// peeking methods move past blanks and semicolons but not past the character they test.
class Commands {
 public:
  explicit Commands(const std::string& text) : text_(text) {}
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == ';')) ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  // Reads without a bounds test, so call it only after AtEnd has returned false or PeekChar true.
  char Next() { return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++]))); }
  bool PeekSign() {
    SkipBlanks();
    return pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-');
  }
  bool PeekChar(char c) {
    SkipBlanks();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  // A number with an optional sign; false when there is none.
  bool Number(double& out) {
    SkipBlanks();
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    const std::size_t digits = p;
    double v = 0;
    while (p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p]))) {
      v = v * 10 + (text_[p++] - '0');
      // The cap keeps long digit strings within what the later conversions to int can hold; the
      // remaining digits are still consumed.
      if (v > 1e6) v = 1e6;
    }
    // On failure neither the cursor nor out has changed, which lets a direction letter without a
    // number fall back to one step.
    if (p == digits) return false;
    pos_ = p;
    out = negative ? -v : v;
    return true;
  }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
};
}  // namespace

void Graphics::Draw(const std::string& text) {
  Follow();
  Commands cmd(text);
  double x = last_x_, y = last_y_;
  int colour = foreground_;
  double scale = 4, angle = 0;  // scale in quarter pixels, angle in degrees
  bool blind = false, back = false;
  // Every pen movement passes through here. The pen is kept as a real position, so fractions from
  // scaling and turning carry over to the next move and rounding errors do not add up.
  auto move = [&](double dx, double dy, bool turn) {
    if (turn) {
      dx *= scale / 4;
      dy *= scale / 4;
      // After A1 the angle is 90 degrees: U10 arrives as (0, -10) and leaves as (-10, 0), a move
      // to the left.
      const double a = angle * std::numbers::pi / 180;
      const double c = std::cos(a), s = std::sin(a);
      // Counter-clockwise on the screen, whose y grows downwards.
      const double rx = dx * c + dy * s, ry = -dx * s + dy * c;
      dx = rx;
      dy = ry;
    }
    const double nx = x + dx, ny = y + dy;
    if (!blind) Line(x, y, nx, ny, colour);
    if (!back) {
      x = nx;
      y = ny;
    }
    // B and N last until the next move, not just the next command: in "BC2U5" the B still applies
    // to the U.
    blind = back = false;
  };
  while (!cmd.AtEnd()) {
    const char c = cmd.Next();
    double n = 1;
    switch (c) {
      case 'B':
        blind = true;
        continue;
      case 'N':
        back = true;
        continue;
      case 'U':
      case 'D':
      case 'L':
      case 'R':
      case 'E':
      case 'F':
      case 'G':
      case 'H': {
        if (!cmd.Number(n)) n = 1;
        static const std::string kDirs = "UDLREFGH";
        // Indexed by the letter's place in kDirs. Diagonals step n on both axes, so E10 goes 10
        // right and 10 up at the default scale.
        static const int kDx[] = {0, 0, -1, 1, 1, 1, -1, -1}, kDy[] = {-1, 1, 0, 0, -1, 1, 1, -1};
        const auto d = kDirs.find(c);
        move(kDx[d] * n, kDy[d] * n, true);
        break;
      }
      case 'M': {
        // Must be looked at before Number consumes the sign. A sign on the first number makes both
        // numbers offsets, which are scaled and turned; otherwise they are a screen position and
        // neither applies.
        const bool relative = cmd.PeekSign();
        double mx, my;
        if (!cmd.Number(mx) || !cmd.PeekChar(',')) return void(Fail(kIllegalFunctionCall));
        cmd.Next();
        if (!cmd.Number(my)) return void(Fail(kIllegalFunctionCall));
        if (relative) {
          move(mx, my, true);
        } else {
          move(mx - x, my - y, false);
        }
        break;
      }
      case 'A':
        if (!cmd.Number(n) || n < 0 || n > 3) return void(Fail(kIllegalFunctionCall));
        angle = 90 * n;
        break;
      case 'T':
        if (cmd.AtEnd() || cmd.Next() != 'A' || !cmd.Number(n) || n < -360 || n > 360) {
          return void(Fail(kIllegalFunctionCall));
        }
        angle = n;
        break;
      case 'C':
        if (!cmd.Number(n) || n < 0) return void(Fail(kIllegalFunctionCall));
        colour = ClampColour(static_cast<int>(n));
        break;
      case 'S':
        if (!cmd.Number(n) || n < 1 || n > 255) return void(Fail(kIllegalFunctionCall));
        scale = n;
        break;
      case 'P': {
        double paint, border;
        if (!cmd.Number(paint) || !cmd.PeekChar(',')) return void(Fail(kIllegalFunctionCall));
        cmd.Next();
        if (!cmd.Number(border)) return void(Fail(kIllegalFunctionCall));
        Paint(x, y, static_cast<int>(paint), static_cast<int>(border));
        break;
      }
      default:
        return void(Fail(kIllegalFunctionCall));
    }
    // Line and Paint set the last point themselves, and after N that is the far end of the line,
    // so the pen position is written back after each command.
    last_x_ = std::nearbyint(x);
    last_y_ = std::nearbyint(y);
  }
  last_x_ = std::nearbyint(x);
  last_y_ = std::nearbyint(y);
}

}  // namespace runtime
