#include "lib/dialog/number_display.h"

#include <gtest/gtest.h>

#include "lib/dialog/tests/toolkit_session.h"

namespace dialog {
namespace {

TEST(FormatNumber, RoundsAndRightAlignsInEightColumns) {
  struct Case {
    int digits;
    float value;
    const char* text;
  } cases[] = {
      {2, 3.14159f, "    3.14"},
      {1, 0.04f, "     0.0"},
      {0, 0.3f, "        "},  // a bare "0" is dropped
      {1, 99.96f, "   100.0"},
      {2, 0.125f, "    0.13"},
      {0, -2.5f, "      -2"},  // halves upwards
      {2, -3.14159f, "   -3.14"},
      {3, 1234.567f, "1234.560"},  // the text form is cut to 8 characters first
      // Wider results are written whole: no leading digit or sign is lost.
      {3, 12345.678f, "12345.600"},
      {3, -1234.567f, "-1234.560"},
      {0, 12345678.0f, "12345680"},  // an exponent form keeps its magnitude
      {2, 1.0e8f, "100000000.00"},
      // The decimals are brought into 0..7.
      {-3, 2.5f, "       3"},
      {40, 1.5f, "1.5000000"},
  };
  for (const Case& c : cases) {
    testing::ToolkitSession s("");
    std::string text;
    s.Run([&](Toolkit& tk) {
      tk.FormatDigits = static_cast<std::int16_t>(c.digits);
      tk.FormatValue = c.value;
      FormatNumber(tk);
      text = tk.FormatText;
      EXPECT_EQ(tk.FormatDigits, c.digits);
    });
    EXPECT_EQ(text, c.text) << c.digits << " " << c.value;
  }
}

}  // namespace
}  // namespace dialog
