// The one code-page-437 table: literals turned at compile time, and its pinned choices.
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace text::literals;

namespace {

TEST(Cp437, LiteralsAndGlyphs) {
  constexpr std::string_view text = "Größe ä§"_cp;
  EXPECT_EQ(text, std::string_view("Gr\x94\xE1"
                                   "e \x84\x15"));
  EXPECT_EQ(text::cp437::ToUtf8(std::string_view("\x10\x11\x00\xDB", 4)), std::string("►◄ █"));
  EXPECT_EQ(text::cp437::FromUtf8("\r\n"), "\r\n");
  bool ok = true;
  text::cp437::FromUtf8("€", &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
