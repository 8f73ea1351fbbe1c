// The converter's pure routines: the chooser's Shell sort, the colour translation and what a
// PCX header says about its screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "apps/converter/colour_translation.h"
#include "apps/converter/file_chooser.h"
#include "apps/shared/pcx_header.h"

namespace {

using apps::converter::SortNames;

TEST(ConverterSort, SortsTheRangeOnTwelveCharacters) {
  // Element 0 and the entries outside first..last stay where they are.
  std::vector<std::string> list = {"stats", "zeta",       "mess2.pie", "Mess1.pie",
                                   "a.pie", "mess10.pie", "aaa"};
  // The bounds are inclusive: "aaa" at index 6 would come first if the sort went beyond 5. Order
  // is by character code, so "Mess1.pie" precedes "a.pie", and "mess10.pie" precedes "mess2.pie"
  // because '1' is below '2'.
  SortNames(list, 0, 1, 5);
  EXPECT_EQ(list, (std::vector<std::string>{"stats", "Mess1.pie", "a.pie", "mess10.pie",
                                            "mess2.pie", "zeta", "aaa"}));
  // Only the first 12 characters count: the size column of a file line does not.
  std::vector<std::string> lines = {"", "b.pie               9", "b.pie               1",
                                    "a.pie             500"};
  SortNames(lines, 0, 1, 3);
  EXPECT_EQ(lines[1], "a.pie             500");
  // The two "b.pie" lines are equal in their first 12 characters, so the test leaves open which
  // comes first.
  EXPECT_EQ(lines[2].substr(0, 12), "b.pie       ");
}

TEST(ConverterSort, AgreesWithAnOrdinarySortOnManyNames) {
  // A fixed seed gives the same names on every run.
  std::mt19937 random(7);
  for (int size : {1, 2, 3, 16, 57}) {
    std::vector<std::string> list = {""};
    for (int i = 0; i < size; ++i) {
      std::string name;
      // The limit is drawn anew on each pass; names have 1 to 8 characters.
      for (int k = 0; k < 1 + static_cast<int>(random() % 8); ++k) name += "ABCD_09"[random() % 7];
      list.push_back(name);
    }
    std::vector<std::string> expected(list.begin() + 1, list.end());
    // Padding to 12 makes short names compare as fixed-width fields. Names contain no blanks, so
    // equal keys mean equal names and the order of duplicates cannot matter.
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return (a + std::string(12, ' ')).substr(0, 12) < (b + std::string(12, ' ')).substr(0, 12);
    });
    SortNames(list, 0, 1, size);
    EXPECT_EQ(std::vector<std::string>(list.begin() + 1, list.end()), expected) << size;
  }
}

// With 1 as the second argument the extension decides before the name: "c" without one leads, and
// "a.spa" comes after "b.pie".
TEST(ConverterSort, ExtensionFirstKey) {
  std::vector<std::string> list = {"", "b.pie", "a.spa", "c", "a.pie"};
  SortNames(list, 1, 1, 4);
  EXPECT_EQ(list, (std::vector<std::string>{"", "c", "a.pie", "b.pie", "a.spa"}));
}

TEST(ConverterColours, FirstPairDecidesAndNothingIsTranslatedTwice) {
  const auto table = apps::converter::StartColourTranslation();
  // Colour 12 becomes 0 and stays there, although 0 itself becomes 15: a result is not looked up
  // again.
  const int expected[16] = {15, 1, 15, 3, 4, 5, 0, 7, 8, 9, 10, 11, 0, 13, 0, 15};
  for (std::int16_t c = 0; c < 16; ++c) {
    EXPECT_EQ(apps::converter::TranslateColour(table, c), expected[c]) << c;
  }
  // Places beyond the count take no part.
  auto shorter = table;
  // The full table turns 0 into 15; cut to three pairs it leaves 0 unchanged.
  shorter.count = 3;
  EXPECT_EQ(apps::converter::TranslateColour(shorter, 0), 0);
}

std::string Header(int version, int bits, int xmax, int ymax, int hres, int vres, int planes) {
  std::string h(836, ' ');
  // Stores a number low byte first: 640 is written as 0x80, 0x02.
  auto word = [&](std::size_t at, int v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  h[0] = 0x0A;
  h[1] = static_cast<char>(version);
  h[3] = static_cast<char>(bits);
  // With both minimum coordinates at 0, the size is the maximum plus one, so xmax 639 means 640
  // wide.
  word(4, 0);
  word(6, 0);
  word(8, xmax);
  word(10, ymax);
  word(12, hres);
  word(14, vres);
  h[65] = static_cast<char>(planes);
  return h;
}

TEST(ConverterPcxHeader, PictureModes) {
  struct Case {
    int bits, xmax, ymax, hres, vres, planes, mode;
  };
  const Case cases[] = {
      {1, 639, 349, 640, 350, 4, 5},  // what this system writes
      {1, 639, 299, 640, 0, 4, 5},    // height 300
      {1, 639, 399, 640, 0, 4, 8},    // height 400
      {1, 639, 479, 640, 480, 4, 8}, {1, 639, 199, 640, 200, 1, 6}, {2, 319, 199, 320, 200, 1, 4},
      {8, 319, 199, 320, 200, 1, 9}, {1, 719, 347, 720, 348, 1, 2}, {1, 99, 99, 0, 0, 4, 8},
      {8, 99, 99, 0, 0, 1, 9},
  };
  for (const Case& c : cases) {
    // Starting from 0, which no case expects, shows that the mode was really set.
    std::int16_t mode = 0;
    apps::ReadPcxHeader(Header(5, c.bits, c.xmax, c.ymax, c.hres, c.vres, c.planes), mode);
    EXPECT_EQ(mode, c.mode) << c.xmax << "x" << c.ymax;
  }
  // 640 wide and taller than 480: no rule, so a mode given stays.
  std::int16_t mode = 6;
  apps::ReadPcxHeader(Header(5, 1, 639, 599, 640, 600, 4), mode);
  EXPECT_EQ(mode, 6);
}

// Each colour gives two bits: 0xAA sets the strong one (red 4, green 2, blue 1), 0x55 the weak one
// (red 32, green 16, blue 8), 0xFF both. Brown is 4 + 16 = 20, and dark grey is 32 + 16 + 8 = 56.
TEST(ConverterPcxHeader, EgaPaletteValues) {
  EXPECT_EQ(apps::EgaPaletteValue(0xAA, 0x55, 0x00), 20);  // brown
  EXPECT_EQ(apps::EgaPaletteValue(0x55, 0x55, 0x55), 56);
  EXPECT_EQ(apps::EgaPaletteValue(0xFF, 0xFF, 0xFF), 63);
  EXPECT_EQ(apps::EgaPaletteValue(0x00, 0x00, 0xAA), 1);
}

}  // namespace
