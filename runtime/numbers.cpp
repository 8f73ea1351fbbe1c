/*
 * Converts numbers to and from the text that programs print and read, and rounds reals to integers
 * with range checks. The real printers choose a precision and share RealText, while the NumberForm
 * functions add the trailing blank to NumberText. Val reads as much of a text as makes sense, and
 * ParseNumberItem first insists on a complete number before using it. IntDiv and Mod take their
 * operands through ToInteger, so they share its rounding and its overflow error.
 */
#include "runtime/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/errors.h"

namespace runtime {

namespace {

// The digits of a real rounded to `precision` significant places, in the run time's layout:
// fixed when that needs no more than `precision` places, else mantissa and exponent.
// `digits` (at most `precision`) is how many places the value is rounded to.
std::string RealText(double value, int precision, char exponent_letter, int digits_wanted) {
  // Also catches negative zero, which therefore prints without a minus sign.
  if (value == 0) return " 0";
  if (!std::isfinite(value)) return value < 0 ? "-inf" : " inf";
  char buffer[64];
  // One digit stands before the point, so digits_wanted - 1 decimals give the wanted count. The
  // sign is left out here and added later.
  std::snprintf(buffer, sizeof buffer, "%.*e", digits_wanted - 1, std::fabs(value));
  // buffer: d.dddddde±XX
  std::string text(buffer);
  const std::size_t e_at = text.find('e');
  // Taking out the point leaves bare digits: 1.234568e-08 becomes "1234568" with exponent -8.
  std::string digits = text.substr(0, 1) + text.substr(2, e_at - 2);
  const int exponent = std::atoi(text.c_str() + e_at + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int significant = static_cast<int>(digits.size());

  std::string out = value < 0 ? "-" : " ";
  // In single precision 1000000 has exponent 6 and is padded with six zeros, while 10000000 has
  // exponent 7 and falls through to "1E+07".
  if (exponent >= 0 && exponent < precision) {
    if (significant <= exponent + 1) {
      out += digits + std::string(exponent + 1 - significant, '0');
    } else {
      out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
  } else if (exponent < 0 && significant - exponent - 1 <= precision) {
    // The test counts the places after the point, leading zeros included. 0.05 has one digit and
    // exponent -2, needs 2 places and prints as ".05"; 1.234568e-08 would need 14, too many for
    // single precision.
    out += "." + std::string(-exponent - 1, '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (significant > 1) out += "." + digits.substr(1);
    char exp_text[24];
    std::snprintf(exp_text, sizeof exp_text, "%c%c%02d", exponent_letter, exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    out += exp_text;
  }
  return out;
}

}  // namespace

std::string NumberText(int value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}
std::string NumberText(float value) {
  // Seven digits hide the error of widening to double, so the float nearest 0.1 prints as ".1".
  return RealText(value, 7, 'E', 7);
}
std::string NumberText(double value) {
  // Sixteen places only where fifteen do not give the value back: a computed 65.26 is the double
  // nearest 65.26 and shows as "65.26", not with a stray last digit.
  char shorter[64];
  std::snprintf(shorter, sizeof shorter, "%.14e", value);
  const int digits = std::strtod(shorter, nullptr) == value ? 15 : 16;
  return RealText(value, 16, 'D', digits);
}
std::string NumberForm(int value) {
  return NumberText(value) + " ";
}
std::string NumberForm(float value) {
  return NumberText(value) + " ";
}
std::string NumberForm(double value) {
  return NumberText(value) + " ";
}

double Val(const std::string& text) {
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  };
  skip_blanks();
  if (i < text.size() && text[i] == '&') {
    ++i;
    int base = 8;
    if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
      base = 16;
      ++i;
    } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
      ++i;
    }
    long v = 0;
    while (i < text.size()) {
      const int c = std::toupper(static_cast<unsigned char>(text[i]));
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0 || d >= base) break;
      // Only the low 16 bits survive each step: &HFFFF ends as -1, and &H12345 keeps 2345
      // hexadecimal, which is 9029.
      v = (v * base + d) & 0xFFFF;
      ++i;
    }
    return static_cast<std::int16_t>(v);  // 16-bit constants read as signed
  }
  // Collects the accepted characters in a form strtod understands, without blanks and with D
  // written as e: "1 2.5D+2x" becomes "12.5e+2" and gives 1250.
  std::string clean;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
  bool point = false, exponent = false, digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (std::isdigit(static_cast<unsigned char>(c))) {
      clean += c;
      digits = true;
    } else if (c == '.' && !point && !exponent) {
      clean += c;
      point = true;
    } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && !exponent && digits) {
      exponent = true;
      std::string exp = "e";
      std::size_t j = i + 1;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
      // The exponent letter is kept only when a digit follows it or its sign, so "5E" reads as 5.
      // Stepping back by one lets the main loop pick up that digit next.
      if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
        clean += exp;
        i = j - 1;
      } else {
        break;
      }
    } else {
      break;
    }
  }
  // A lone sign or point has no digits and reads as 0.
  if (!digits) return 0;
  return std::strtod(clean.c_str(), nullptr);
}

// Stricter than Val: "1 2" is refused here though Val reads 12, and so are the & forms. A
// malformed item leaves value alone, but one that is too large has already stored an infinity when
// false is returned.
bool ParseNumberItem(const std::string& item, double& value) {
  std::size_t b = item.find_first_not_of(' ');
  if (b == std::string::npos) {
    value = 0;
    return true;
  }
  std::size_t e = item.find_last_not_of(' ');
  const std::string t = item.substr(b, e - b + 1);
  std::size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  bool digits = false;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool exp_digits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, exp_digits = true;
    if (!exp_digits) return false;
  }
  if (i != t.size()) return false;
  value = Val(t);
  return std::isfinite(value);  // too large a number is asked for again like a wrong one
}

std::int16_t ToInteger(double value) {
  const double r = std::nearbyint(value);
  // The range is tested after rounding, so 32767.4 passes and 32767.5 overflows. The negated form
  // also sends NaN to the error.
  if (!(r >= -32768 && r <= 32767)) Raise(err::kOverflow);
  return static_cast<std::int16_t>(r);
}

std::int32_t ToLong(double value) {
  const double r = std::nearbyint(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(err::kOverflow);
  return static_cast<std::int32_t>(r);
}

// Differs from Fix below zero: -1.5 gives -2 here and -1 there.
double Floor(double value) {
  return std::floor(value);
}
double Fix(double value) {
  return std::trunc(value);
}

std::int16_t IntDiv(double a, double b) {
  const int x = ToInteger(a), y = ToInteger(b);
  if (y == 0) Raise(err::kDivisionByZero);
  // The quotient is cut towards zero, so -7 by 2 gives -3. It is range-checked again because
  // -32768 by -1 gives 32768, which does not fit.
  return ToInteger(x / y);
}

std::int16_t Mod(double a, double b) {
  const int x = ToInteger(a), y = ToInteger(b);
  if (y == 0) Raise(err::kDivisionByZero);
  // The remainder takes the sign of the first operand: -7 and 3 give -1.
  return static_cast<std::int16_t>(x % y);
}

}  // namespace runtime
