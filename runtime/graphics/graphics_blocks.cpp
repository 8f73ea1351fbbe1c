// GET and PUT: rectangles of pixels in an array of 16-bit words.
#include <algorithm>

#include "pc/machine.h"
#include "runtime/graphics/graphics.h"

namespace runtime {

namespace {
constexpr int kIllegalFunctionCall = 5;

// Bytes are numbered from word0 with the low half of each word first: k = 0 is the low byte of
// a[word0], k = 1 its high byte, k = 2 the low byte of the next word. The index is not checked
// here, so callers must size-check the array first.
std::uint8_t ByteAt(const std::vector<std::int16_t>& a, std::size_t word0, std::size_t k) {
  const auto w = static_cast<std::uint16_t>(a[word0 + k / 2]);
  return static_cast<std::uint8_t>(k % 2 ? w >> 8 : w & 0xFF);
}

// Replaces one half of the word and keeps the other, so the two bytes of a word can be written in
// either order.
void SetByte(std::vector<std::int16_t>& a, std::size_t word0, std::size_t k, std::uint8_t v) {
  auto w = static_cast<std::uint16_t>(a[word0 + k / 2]);
  w = k % 2 ? static_cast<std::uint16_t>((w & 0x00FF) | (v << 8))
            : static_cast<std::uint16_t>((w & 0xFF00) | v);
  a[word0 + k / 2] = static_cast<std::int16_t>(w);
}
}  // namespace

int Graphics::BitsPerPixel() const {
  switch (CurrentScreen()) {
    case 1:
      return 2;
    case 13:
      return 8;
    default:
      return 1;
  }
}

int Graphics::Planes() const {
  switch (CurrentScreen()) {
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
      return 4;
    default:
      return 1;
  }
}

// Two header words plus the pixel bytes, rounded up twice: each row to whole bytes, then the total
// to whole words. A 10 by 3 block at 2 bits per pixel takes 3 bytes a row, 9 in all, hence 5 words
// and a result of 7. Get and Put both check the array against it.
std::size_t Graphics::BlockWords(int w, int h) const {
  if (w <= 0 || h <= 0) return 2;
  const std::size_t row_bytes = (static_cast<std::size_t>(w) * BitsPerPixel() + 7) / 8;
  return 2 + (row_bytes * Planes() * static_cast<std::size_t>(h) + 1) / 2;
}

void Graphics::Get(double x1, double y1, double x2, double y2, std::vector<std::int16_t>& block,
                   std::size_t start) {
  Follow();
  int ax, ay, bx, by;
  if (!ToPixel(x1, ax) || !ToPixel(y1, ay) || !ToPixel(x2, bx) || !ToPixel(y2, by)) return;
  const int left = std::min(ax, bx), right = std::max(ax, bx);
  const int top = std::min(ay, by), bottom = std::max(ay, by);
  if (mode_ == 0 || left < 0 || top < 0 || right >= width() || bottom >= height()) {
    Fail(kIllegalFunctionCall);
    return;
  }
  const int w = right - left + 1, h = bottom - top + 1;
  const std::size_t words = BlockWords(w, h);
  // Comparing start first keeps the unsigned subtraction from wrapping round.
  if (start > block.size() || block.size() - start < words) {
    Fail(kIllegalFunctionCall);
    return;
  }
  const int bpp = BitsPerPixel(), planes = Planes();
  const std::size_t row_bytes = (static_cast<std::size_t>(w) * bpp + 7) / 8;
  // The first word is the width in bits, not pixels: 10 pixels at 2 bits each are stored as 20,
  // and Put divides by the bits per pixel of the mode it runs in.
  block[start] = static_cast<std::int16_t>(w * bpp);
  block[start + 1] = static_cast<std::int16_t>(h);
  // The loop below writes single bytes, so with an odd byte count the high half of the last word
  // would otherwise keep its old contents.
  std::fill(block.begin() + static_cast<std::ptrdiff_t>(start + 2),
            block.begin() + static_cast<std::ptrdiff_t>(start + words), std::int16_t{0});
  std::size_t k = 0;
  for (int y = 0; y < h; ++y) {
    for (int p = 0; p < planes; ++p) {
      for (std::size_t b = 0; b < row_bytes; ++b, ++k) {
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; bit += bpp) {
          const int px = static_cast<int>(b * 8 + bit) / bpp;
          if (px >= w) break;
          int v = ReadRaw(left + px, top + y);
          if (planes > 1) v = (v >> p) & 1;
          // The leftmost pixel takes the highest bits. At 2 bits per pixel, pixel 5 has b = 1 and
          // bit = 2 and is shifted left by 4; positions past the right edge stay zero.
          byte = static_cast<std::uint8_t>(byte | ((v & ((1 << bpp) - 1)) << (8 - bpp - bit)));
        }
        SetByte(block, start + 2, k, byte);
      }
    }
  }
  machine_.Charge(static_cast<std::uint64_t>(w) * h / 4 + 24);
}

void Graphics::Put(double x, double y, const std::vector<std::int16_t>& block, PutAction action,
                   std::size_t start) {
  Follow();
  int left, top;
  if (!ToPixel(x, left) || !ToPixel(y, top)) return;
  if (mode_ == 0 || start + 2 > block.size()) {
    Fail(kIllegalFunctionCall);
    return;
  }
  const int bpp = BitsPerPixel(), planes = Planes();
  const int w = block[start] / bpp, h = block[start + 1];
  // A block that would cross a screen edge is refused whole, not clipped, before any pixel is
  // written.
  if (w <= 0 || h <= 0 || block.size() - start < BlockWords(w, h) || left < 0 || top < 0 ||
      left + w > width() || top + h > height()) {
    Fail(kIllegalFunctionCall);
    return;
  }
  const std::size_t row_bytes = (static_cast<std::size_t>(w) * bpp + 7) / 8;
  const int mask = planes > 1 ? 0x0F : (1 << bpp) - 1;
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      int v = 0;
      const std::size_t bit = static_cast<std::size_t>(px) * bpp;
      for (int p = 0; p < planes; ++p) {
        // Each row is stored once per plane, plane 0 first, as Get lays it out. With 4 planes and
        // 2 bytes a row, row 1 of plane 2 starts at byte (4 + 2) * 2 = 12.
        const std::size_t k = (static_cast<std::size_t>(py) * planes + p) * row_bytes + bit / 8;
        const int bits = (ByteAt(block, start + 2, k) >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
        v |= planes > 1 ? bits << p : bits;
      }
      const int screen = ReadRaw(left + px, top + py);
      int out = v;
      switch (action) {
        case PutAction::kXor:
          out = screen ^ v;
          break;
        case PutAction::kPset:
          out = v;
          break;
        case PutAction::kPreset:
          out = ~v & mask;
          break;
        case PutAction::kOr:
          out = screen | v;
          break;
        case PutAction::kAnd:
          out = screen & v;
          break;
      }
      WriteRaw(left + px, top + py, out & mask);
    }
  }
  ChargePixels();
}

}  // namespace runtime
