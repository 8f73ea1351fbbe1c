/*
 * Pads strings, changes letter case and replaces the low part of a 16-bit number. The case
 * functions work byte by byte on code page 437, so the length stays the same, and both use the
 * same umlaut codes.
 */
#include "lib/dialog/text_case.h"

#include <cstdlib>

#include "runtime/errors.h"

namespace dialog {

namespace {
constexpr unsigned char kSmallAe = 0x84, kSmallOe = 0x94, kSmallUe = 0x81;
constexpr unsigned char kCapitalAe = 0x8E, kCapitalOe = 0x99, kCapitalUe = 0x9A;
}  // namespace

std::string PadRight(const std::string& s, std::int16_t width) {
  // Widths below 1 must go first: cast to size_t, a negative one would become huge.
  if (width <= 0 || s.size() >= static_cast<std::size_t>(width)) return s;
  return s + std::string(static_cast<std::size_t>(width) - s.size(), ' ');
}

std::string UpperCase(const std::string& s) {
  std::string out = s;
  for (char& ch : out) {
    // Where char is signed, the umlaut codes are negative and would not match the constants
    // without this cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') {
      ch = static_cast<char>(c - 32);
    } else if (c == kSmallAe) {
      ch = static_cast<char>(kCapitalAe);
    } else if (c == kSmallOe) {
      ch = static_cast<char>(kCapitalOe);
    } else if (c == kSmallUe) {
      ch = static_cast<char>(kCapitalUe);
    }
  }
  return out;
}

std::string LowerCase(const std::string& s) {
  std::string out = s;
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') {
      ch = static_cast<char>(c + 32);
    } else if (c == kCapitalAe) {
      ch = static_cast<char>(kSmallAe);
    } else if (c == kCapitalOe) {
      ch = static_cast<char>(kSmallOe);
    } else if (c == kCapitalUe) {
      ch = static_cast<char>(kSmallUe);
    }
  }
  return out;
}

// With x = 4660 and v = 7 the result is 18 * 256 + 7 = 4615; with x = -300 and v = 5 it is -256 +
// 5 = -251.
void SetLowByte(std::int16_t& x, std::int16_t v) {
  // In 32 bits: |v| of -32768 and the sum may leave the 16-bit range, as the run time's
  // arithmetic would report with an overflow.
  const long result = std::labs(static_cast<long>(v)) + static_cast<long>(x / 256) * 256;
  // v may exceed a byte: x = 32767 and v = 300 give 32512 + 300 = 32812, an overflow.
  if (result < -32768 || result > 32767) runtime::Raise(runtime::err::kOverflow);
  x = static_cast<std::int16_t>(result);
}

}  // namespace dialog
