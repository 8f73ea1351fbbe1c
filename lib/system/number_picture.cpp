/*
 * Lays a number text out as wide as its picture, working on decimal characters throughout, so no
 * binary rounding enters. ReadPicture reduces the picture to flags and counts, while ReadNumber
 * splits the number into a sign and two digit strings with the exponent already applied.
 * FormatUsing rounds those strings with Increment, groups the integer part, puts sign and dollar
 * in front and pads on the left. The helpers share no state; only the finished text is left in the
 * library.
 */
#include "lib/system/number_picture.h"

#include <algorithm>

namespace sys {

namespace {

struct Picture {
  bool plus = false;
  bool dollar = false;
  bool stars = false;
  bool point = false;
  // True when the picture has a place before the point. FormatUsing then shows a 0 for a number
  // without integer digits: " .5" gives "0.50" in "#.##" but ".50" in ".##".
  bool integer_position = false;
  int decimals = 0;
  int commas = 0;
};

Picture ReadPicture(const std::string& p) {
  Picture pic;
  std::size_t i = 0;
  if (i < p.size() && p[i] == '+') {
    pic.plus = true;
    ++i;
  }
  // compare accepts i equal to the size but throws beyond it. i advances only over characters that
  // matched, so a used-up picture simply fails the test.
  if (p.compare(i, 2, "$$") == 0) {
    pic.dollar = true;
    pic.integer_position = true;
    i += 2;
  }
  if (p.compare(i, 2, "**") == 0) {
    pic.stars = true;
    pic.integer_position = true;
    i += 2;
    if (i < p.size() && p[i] == '$') {
      pic.dollar = true;
      ++i;
    }
  }
  for (; i < p.size(); ++i) {
    switch (p[i]) {
      case '#':
        if (pic.point) {
          ++pic.decimals;
        } else {
          pic.integer_position = true;
        }
        break;
      case ',':
        ++pic.commas;
        pic.integer_position = true;
        break;
      case '.':
        pic.point = true;
        break;
      default:
        break;
    }
  }
  return pic;
}

struct Digits {
  bool negative = false;
  std::string integer;   // digits before the point
  std::string fraction;  // digits after it
};

Digits ReadNumber(const std::string& n) {
  Digits d;
  if (n.empty()) return d;
  // The first character is the sign position and is never read as a digit; the loop starts after
  // it.
  d.negative = n[0] == '-';
  bool after_point = false;
  int exponent = 0;
  for (std::size_t i = 1; i < n.size(); ++i) {
    const char c = n[i];
    if (c >= '0' && c <= '9') {
      (after_point ? d.fraction : d.integer) += c;
    } else if (c == '.' && !after_point) {
      after_point = true;
    } else if (static_cast<unsigned char>(c) >= 'D') {
      // The exponent: a sign and two digits.
      const bool minus = i + 1 < n.size() && n[i + 1] == '-';
      // Skips the exponent's sign and takes at most two digits, which bounds the zeros added below
      // to 99.
      for (std::size_t k = i + 2; k < n.size() && k < i + 4; ++k) {
        if (n[k] >= '0' && n[k] <= '9') exponent = exponent * 10 + (n[k] - '0');
      }
      if (minus) exponent = -exponent;
      break;
    }
  }
  // Moves the point right, with zeros where the fraction runs out: " 1.5E+03" becomes integer
  // "1500" and an empty fraction.
  if (exponent > 0) {
    std::string moved = d.fraction.substr(0, std::min<std::size_t>(d.fraction.size(), exponent));
    moved.append(static_cast<std::size_t>(exponent) - moved.size(), '0');
    d.integer += moved;
    d.fraction.erase(0, std::min<std::size_t>(d.fraction.size(), exponent));
  } else if (exponent < 0) {
    // Moves the point left, with zeros in front where the integer is too short: " 1.5E-03" becomes
    // an empty integer and fraction "0015".
    const std::size_t shift = static_cast<std::size_t>(-exponent);
    std::string moved;
    if (d.integer.size() >= shift) {
      moved = d.integer.substr(d.integer.size() - shift);
      d.integer.erase(d.integer.size() - shift);
    } else {
      moved = std::string(shift - d.integer.size(), '0') + d.integer;
      d.integer.clear();
    }
    d.fraction = moved + d.fraction;
  }
  return d;
}

// Adds 1 to the last digit of `digits`; returns the carry out of the first.
bool Increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  // Also reached for an empty string, so a picture without decimals passes the rounding carry
  // straight to the integer.
  return true;
}

std::string Grouped(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come, so "1234567" becomes "1,234,567"; the test on i prevents a
    // leading comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string FormatUsing(Library& lib, const std::string& number, const std::string& picture) {
  const Picture pic = ReadPicture(picture);
  Digits d = ReadNumber(number);

  // Exactly D decimals, rounded half away from zero on the digits.
  std::string fraction =
      d.fraction.substr(0, std::min<std::size_t>(d.fraction.size(), pic.decimals));
  fraction.append(static_cast<std::size_t>(pic.decimals) - fraction.size(), '0');
  std::string integer = d.integer;
  if (d.fraction.size() > static_cast<std::size_t>(pic.decimals) &&
      d.fraction[static_cast<std::size_t>(pic.decimals)] >= '5') {
    // The integer changes only when the fraction carries out: " 9.96" in "##.#" turns "9" into
    // "0", then "9" into "0", and the added 1 gives "10.0".
    if (Increment(fraction) && Increment(integer)) integer = "1" + integer;
  }
  if (integer.empty() && pic.integer_position) integer.assign(1, '0');

  std::string number_part = pic.commas == 1 ? Grouped(integer) : integer;
  if (pic.point) number_part += '.';
  number_part += fraction;
  std::string prefix;
  if (d.negative) {
    prefix.assign(1, '-');
  } else if (pic.plus) {
    prefix.assign(1, '+');
  }
  if (pic.dollar) prefix += '$';
  const std::string body = prefix + number_part;

  const std::size_t width = picture.size();
  std::string result;
  // The % takes one place of the field: " 1234" in "##" gives "%4". The test on width keeps width
  // - 1 from wrapping for an empty picture.
  if (body.size() > width) {
    result.assign(1, '%');
    if (width > 1) result += body.substr(body.size() - (width - 1));
  } else {
    // The fill goes before the prefix, so sign and dollar stay next to the digits: " 7" in "**$##"
    // gives "***$7".
    result = std::string(width - body.size(), pic.stars ? '*' : ' ') + body;
  }
  lib.ResultBuffer = result;
  return result;
}

}  // namespace sys
