/*
 * Feeds numbers as text, with a leading blank or minus sign, through FormatUsing and compares the
 * result with the expected field. One library object serves all the cases, so its result buffer is
 * overwritten each time.
 */
#include "lib/system/number_picture.h"

#include <gtest/gtest.h>

#include "pc/machine.h"

namespace {

TEST(FormatUsing, EveryRowOfThePictureTable) {
  pc::Settings settings;
  pc::Machine machine(settings);
  sys::Library lib(machine);
  struct Case {
    const char* number;
    const char* picture;
    const char* result;
  };
  // The result is as wide as the picture. A number that does not fit keeps its rightmost
  // characters behind a "%": 999.996 rounds to 1000.00, one too wide for "###.##", and becomes
  // "%00.00". Halves round away from zero.
  const Case cases[] = {
      {" 123.45", "###.##", "123.45"},
      {" 123.45", "#####.#", "  123.5"},
      {" 12.5", "+###.##", " +12.50"},
      {"-12.5", "+###.##", " -12.50"},
      {" .5", "#.#", "0.5"},
      {" .5", ".##", ".50"},
      {" 0.005", "#.##", "0.01"},
      {" 999.996", "###.##", "%00.00"},
      {" 12345", "###", "%45"},
      {" 2.5", "#", "3"},
      {" 1.5", "##.", " 2."},
      {" 5", "$$###", "   $5"},
      {"-5", "$$###", "  -$5"},
      {" 5", "**###.##", "****5.00"},
      {"-5", "**###", "***-5"},
      {" 5", "**$###.##", "****$5.00"},
      {" 1234.5", "##,###.##", " 1,234.50"},
      {"-1234.5", "##,###.##", "-1,234.50"},
      {" 1234567", "#,###,###", "  1234567"},
      {" 999.5", "##,###", " 1,000"},
      {" 1.234568E+07", "##,#########", "  12,345,680"},
      {" 5.5E-03", "#.###", "0.006"},
      {"-1", "#", "%"},
      // Beyond the table: rounding away from zero, a carry through the point into an empty
      // integer part, the "D" exponent, a picture without integer places.
      {"-2.5", "##", "-3"},
      {" .96", "#.#", "1.0"},
      {" .96", ".#", "%0"},
      {" 1.5D+02", "####", " 150"},
      {" 12345678", "#,#########", " 12,345,678"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::FormatUsing(lib, c.number, c.picture), c.result)
        << "'" << c.number << "' with '" << c.picture << "'";
    // The result is also left in the library's buffer, which must agree with the returned string.
    EXPECT_EQ(lib.ResultBuffer, c.result);
  }
}

}  // namespace
