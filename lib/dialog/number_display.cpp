#include "lib/dialog/number_display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/numbers.h"

namespace dialog {

namespace {

// The number text (sign position, digits, optional point, optional exponent) laid out with
// `decimals` places after the point, rounded half away from zero on the decimal text, with at
// least one integer digit and "-" for a negative number: what the picture formatter makes of a
// picture of "+", "#" and "." that is wide enough.
std::string LayOut(const std::string& number, int decimals) {
  if (number.empty()) return "0";
  const bool negative = number[0] == '-';
  std::string digits;
  int point = -1;
  int exponent = 0;
  for (std::size_t i = 1; i < number.size(); ++i) {
    const char c = number[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '.' && point < 0) {
      point = static_cast<int>(digits.size());
    } else if (c >= 'D') {
      exponent = std::atoi(number.c_str() + i + 1);
      break;
    }
  }
  if (point < 0) point = static_cast<int>(digits.size());
  point += exponent;
  // Integer and fraction digits with the point at `point` (zeros where the exponent reaches past
  // the digits).
  std::string integer, fraction;
  if (point <= 0) {
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= static_cast<int>(digits.size())) {
    integer = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    integer = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
  }
  const bool roundUp = fraction.size() > static_cast<std::size_t>(decimals) &&
                       fraction[static_cast<std::size_t>(decimals)] >= '5';
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  std::string all = integer + fraction;
  if (roundUp) {
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[static_cast<std::size_t>(i)] == '9') {
        all[static_cast<std::size_t>(i)] = '0';
      } else {
        ++all[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) all.insert(all.begin(), '1');
  }
  std::string intPart = all.substr(0, all.size() - fraction.size());
  const std::string fracPart = all.substr(all.size() - fraction.size());
  intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
  if (intPart.empty()) intPart = "0";
  std::string out = negative ? "-" : "";
  out += intPart;
  if (decimals > 0) out += "." + fracPart;
  return out;
}

}  // namespace

void FormatNumber(Toolkit& tk) {
  const int digits = std::clamp<int>(tk.FormatDigits, 0, 7);
  const float scale =
      std::floor(std::pow(10.0f, static_cast<float>(digits)) * 10.0f + 0.5f) / 10.0f;
  const float rounded = std::floor(tk.FormatValue * scale + 0.5f) / scale;
  // The rounded value's text form, cut to 8 characters as the column has always shown it; a form
  // with an exponent is taken whole, since its cut would lose the magnitude.
  std::string text = runtime::NumberText(rounded);
  if (text.find_first_of("ED") == std::string::npos) text = text.substr(0, 8);
  const double x = runtime::Val(text);
  std::string f = LayOut(runtime::NumberText(x), digits);
  if (f.size() >= 1 && f[0] == '0' && (f.size() < 2 || f[1] != '.')) f.erase(0, 1);
  tk.FormatText = f.size() >= 8 ? f : std::string(8 - f.size(), ' ') + f;
}

}  // namespace dialog
