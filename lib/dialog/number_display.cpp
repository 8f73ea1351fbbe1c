#include "lib/dialog/number_display.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lib/system/number_picture.h"
#include "runtime/numbers.h"

namespace dialog {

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
  const std::string t = runtime::NumberText(x);
  int k = 1;
  while (std::pow(10.0, k) <= std::fabs(x) + 0.0000001) ++k;
  // The picture has room for every digit; should the formatter still find the number too wide,
  // the picture grows, so that no digit is ever dropped.
  std::string f;
  for (int extra = 0; extra < 4; ++extra) {
    const std::string picture =
        std::string(x < 0 ? "+" : "") + std::string(static_cast<std::size_t>(k + extra), '#') +
        (digits != 0 ? "." : "") + std::string(static_cast<std::size_t>(digits), '#');
    f = sys::FormatUsing(tk.lib, t, picture);
    if (f.empty() || f[0] != '%') break;
  }
  f.erase(0, std::min(f.find_first_not_of(' '), f.size()));
  if (f.size() >= 1 && f[0] == '0' && (f.size() < 2 || f[1] != '.')) f.erase(0, 1);
  tk.FormatText = f.size() >= 8 ? f : std::string(8 - f.size(), ' ') + f;
}

}  // namespace dialog
