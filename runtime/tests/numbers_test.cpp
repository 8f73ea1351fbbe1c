/*
 * Checks how numbers become text, how text becomes numbers, how reals are rounded to 16-bit
 * integers, and the string functions. The calls are plain functions without shared state, so most
 * tests run tables of inputs with their results. Calls that must fail go through ErrorOf, which
 * gives the number of the raised error.
 */
#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/errors.h"
#include "runtime/text.h"

namespace {

// Returns 0 when f raises nothing, so a missing error shows as a wrong number.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const runtime::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

TEST(NumberForm, SinglePrecision) {
  // Seven digits at most. 1234567 just fits, while 1E7 would need eight and takes an exponent.
  // Small values stay plain while seven decimals are enough: .000001 does, but 1/300 would need
  // more and becomes 3.333333E-03. Rounding to seven digits also turns the sum of .1 and .2 into
  // .3.
  struct Case {
    float value;
    const char* printed;
  } cases[] = {
      {0.5f, " .5 "},
      {-1.5f, "-1.5 "},
      {0.0f, " 0 "},
      {100.0f, " 100 "},
      {18.02f, " 18.02 "},
      {1234567.0f, " 1234567 "},
      {1e7f, " 1E+07 "},
      {12345678.0f, " 1.234568E+07 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {1.0f / 300.0f, " 3.333333E-03 "},
      {0.03125f, " .03125 "},
      {0.01f, " .01 "},
      {0.0001f, " .0001 "},
      {-0.000001f, "-.000001 "},
      {1e-8f, " 1E-08 "},
      {0.1f + 0.2f, " .3 "},
      {99.99999f, " 99.99999 "},
      {999999.94f, " 999999.9 "},
      {3.4e38f, " 3.4E+38 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runtime::NumberForm(c.value), c.printed) << c.value;
    const std::string text = c.printed;
    // NumberText is the same form without the blank at the end. The sign's place in front stays.
    EXPECT_EQ(runtime::NumberText(c.value), text.substr(0, text.size() - 1));
  }
}

TEST(NumberForm, IntegersAndDoubles) {
  EXPECT_EQ(runtime::NumberForm(5), " 5 ");
  EXPECT_EQ(runtime::NumberForm(-32768), "-32768 ");
  EXPECT_EQ(runtime::NumberText(70), " 70");
  EXPECT_EQ(runtime::NumberForm(std::int16_t{-3}), "-3 ");
  // A double shows up to 16 digits and marks its exponent with D instead of E.
  EXPECT_EQ(runtime::NumberText(1.0 / 3.0), " .3333333333333333");
  EXPECT_EQ(runtime::NumberText(1e16), " 1D+16");
  EXPECT_EQ(runtime::NumberText(0.1), " .1");
  EXPECT_EQ(runtime::NumberText(-2.5), "-2.5");
  // A computed decimal shows without a stray sixteenth digit.
  EXPECT_EQ(runtime::NumberText(std::floor(6525.9 + 0.5) / 100.0), " 65.26");
}

TEST(Val, ReadsTheLeadingNumber) {
  // Blanks are skipped even between digits, so "1 2" is 12. Reading stops at the first character
  // that does not fit, which leaves 3 of "3e" and 1.2 of "1.2.3". Hex is taken as a signed 16-bit
  // number, so FFFF is -1.
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12", 12},   {"  12abc", 12}, {"1 2", 12}, {"-1.5E2", -150}, {"1D3", 1000},
      {".5", 0.5},  {"abc", 0},      {"", 0},     {"&H1F", 31},     {"&HFFFF", -1},
      {"&O17", 15}, {"+7", 7},       {"3e", 3},   {"1.2.3", 1.2},   {"  -  4", -4},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(runtime::Val(c.text), c.value) << c.text;
}

TEST(Val, InputItemsMustBeWholeNumbers) {
  double v = -1;
  for (const char* good : {"12", " 12 ", "-1.5", ".5", "1E3", "", "+2"}) {
    EXPECT_TRUE(runtime::ParseNumberItem(good, v)) << good;
  }
  // An empty item is valid and stands for 0. It is read again after the loop, which ended on "+2",
  // so the 0 has to be stored by this call.
  EXPECT_TRUE(runtime::ParseNumberItem("", v));
  EXPECT_EQ(v, 0);
  // Stricter than Val: "1 2" and "12a" have a leading number but are refused, and so is 1E999,
  // which is too large for a double.
  for (const char* bad : {"abc", "12a", "1 2", ".", "-", "1E", "1,5", "1E999"}) {
    EXPECT_FALSE(runtime::ParseNumberItem(bad, v)) << bad;
  }
}

TEST(Rounding, RealToIntegerIsHalfToEven) {
  // The limits apply after rounding: 32767.4 and -32768.5 round into the range, while 32767.5 goes
  // to the even 32768 and overflows.
  struct Case {
    double value;
    int rounded;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2},       {-3.5, -4},        {2.4999, 2},
               {0.5, 0}, {1.5, 2}, {32767.4, 32767}, {-32768.5, -32768}};
  for (const Case& c : cases) EXPECT_EQ(runtime::ToInteger(c.value), c.rounded) << c.value;
  EXPECT_EQ(ErrorOf([] { runtime::ToInteger(32767.5); }), 6);
  EXPECT_EQ(ErrorOf([] { runtime::ToInteger(-32769); }), 6);
  EXPECT_EQ(runtime::Floor(-1.5), -2);
  EXPECT_EQ(runtime::Fix(-1.5), -1);
  EXPECT_EQ(runtime::IntDiv(7, 2), 3);
  // Division cuts towards zero and Mod keeps the sign of the dividend, so they fit together: -3 *
  // 2 + -1 = -7.
  EXPECT_EQ(runtime::IntDiv(-7, 2), -3);
  EXPECT_EQ(runtime::Mod(-7, 2), -1);
  EXPECT_EQ(ErrorOf([] { runtime::IntDiv(1, 0.4); }), 11);  // 0.4 rounds to 0
}

TEST(Text, FunctionsAndIllegalCalls) {
  EXPECT_EQ(runtime::Mid("Natrium", 3, 2), "tr");
  EXPECT_EQ(runtime::Mid("Na", 5), "");
  EXPECT_EQ(runtime::Left("Na", 5), "Na");
  EXPECT_EQ(runtime::Right("Natrium", 3), "ium");
  EXPECT_EQ(runtime::Instr("H2SO4", "SO"), 3);
  EXPECT_EQ(runtime::Instr("H2SO4", "SO", 4), 0);
  EXPECT_EQ(runtime::UCase("fe\x84"), "FE\x84");  // only a-z change
  EXPECT_EQ(runtime::LTrim("  a "), "a ");
  EXPECT_EQ(runtime::RTrim("  a "), "  a");
  std::string s = "abcdef";
  // Overwrites from position 5 and never lengthens the string, so the Z has no place.
  runtime::SetMid(s, 5, "XYZ");
  EXPECT_EQ(s, "abcdXY");
  EXPECT_EQ(runtime::Hex(-1), "FFFF");
  for (auto call : std::vector<std::function<void()>>{
           [] { runtime::Chr(256); }, [] { runtime::Asc(""); }, [] { runtime::Mid("a", 0); },
           [] { runtime::Space(-1); }, [] { runtime::Left("a", -1); }}) {
    EXPECT_EQ(ErrorOf(call), 5);
  }
}

}  // namespace
