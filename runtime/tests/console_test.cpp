#include "runtime/console.h"

#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/tests/bench.h"

namespace {

using runtime_test::Bench;

// The output rules hold at both widths.
class ConsoleWidth : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    console.Width(GetParam());
    console.Cls();
  }
  int W() const { return GetParam(); }
  Bench bench;
  runtime::Console console{bench.machine};
};

TEST_P(ConsoleWidth, AnItemThatDoesNotFitStartsTheNextRow) {
  console.Locate(1, W() - 2);
  console.Print("ab", "cdef");  // "ab" fits, "cdef" does not
  EXPECT_EQ(bench.Row(1), std::string(W() - 3, ' ') + "ab");
  EXPECT_EQ(bench.Row(2), "cdef");
  // An item longer than a row wraps where the row ends.
  console.Locate(4, 1);
  console.Print(std::string(W() + 3, 'x'));
  EXPECT_EQ(bench.Row(4), std::string(W(), 'x'));
  EXPECT_EQ(bench.Row(5), "xxx");
  // Numbers are items in their printed form.
  console.Locate(7, W() - 1);
  console.Print(12);
  EXPECT_EQ(bench.Row(8), " 12");
}

TEST_P(ConsoleWidth, ALineEndAfterAFullRowAddsNoEmptyRow) {
  console.Locate(3, 1);
  console.PrintLine(std::string(W(), '='));
  console.Print("next");
  EXPECT_EQ(bench.Row(4), "next");
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(console.CursorColumn(), 5);
  // Without a line end the next character still goes to the next row.
  console.Locate(6, 1);
  console.Print(std::string(W(), '-'));
  EXPECT_EQ(console.CursorRow(), 6);
  console.Print("z");
  EXPECT_EQ(bench.Row(7), "z");
  // A line end of its own on an empty row does add a row.
  console.Locate(9, 1);
  console.NewLine();
  EXPECT_EQ(console.CursorRow(), 10);
}

TEST_P(ConsoleWidth, WritingPastTheLastRowScrolls) {
  console.Locate(1, 1);
  console.Print("top");
  console.Locate(2, 1);
  console.Print("second");
  // Filling the last row leaves the line end pending: nothing scrolls yet.
  console.Locate(25, 1);
  console.Print(std::string(W(), '#'));
  EXPECT_EQ(bench.Row(1), "top");
  EXPECT_EQ(bench.Row(25), std::string(W(), '#'));
  console.NewLine();
  EXPECT_EQ(bench.Row(1), "second");
  EXPECT_EQ(bench.Row(24), std::string(W(), '#'));
  EXPECT_EQ(bench.Row(25), "");
  EXPECT_EQ(console.CursorRow(), 25);
  // The new row takes the current colours.
  console.Color(14, 1);
  console.PrintLine("last");
  EXPECT_EQ(bench.Row(24), "last");
  EXPECT_EQ(bench.Attribute(25, W()), 0x1E);
}

TEST_P(ConsoleWidth, ControlCharactersMoveTheCursorAndRingTheBell) {
  console.Locate(5, 5);
  console.Print("abc\x1d\x1dX");  // two left
  EXPECT_EQ(bench.Row(5), "    aXc");
  console.Print(
      "\x1e"
      "U");  // up
  EXPECT_EQ(bench.Row(4), "      U");
  console.Print(
      "\x1f\x1f"
      "D");  // down twice
  EXPECT_EQ(bench.Row(6), "       D");
  console.Print(
      "\x1c"
      "R");  // right
  EXPECT_EQ(bench.Row(6), "       D R");
  // Left from column 1 goes to the end of the row above; right from the last column to the
  // start of the next row.
  console.Locate(10, 1);
  console.Print(
      "\x1d"
      "L");
  EXPECT_EQ(bench.Row(9), std::string(W() - 1, ' ') + "L");
  console.Locate(11, W());
  console.Print(
      "\x1c"
      "N");
  EXPECT_EQ(bench.Row(12), "N");

  const std::size_t tones = bench.machine.speaker().tones().size();
  console.Locate(14, 1);
  console.Print(
      "a\x07"
      "b");
  EXPECT_EQ(bench.Row(14), "ab");
  ASSERT_EQ(bench.machine.speaker().tones().size(), tones + 1);
  const pc::ToneEvent& bell = bench.machine.speaker().tones().back();
  EXPECT_NEAR(bell.frequency(), 800, 1);
  EXPECT_NEAR(bell.length_ticks, 4, 0.01);
  // CR LF together end the line once.
  console.Locate(18, 1);
  console.Print("a\r\nb\rc");
  EXPECT_EQ(bench.Row(18), "a");
  EXPECT_EQ(bench.Row(19), "b");
  EXPECT_EQ(bench.Row(20), "c");
  // Control characters are not counted as shown: a cursor move does not wrap an item.
  console.Locate(16, W() - 1);
  console.Print(
      "\x1d\x1d"
      "ab");
  EXPECT_EQ(bench.Row(16), std::string(W() - 4, ' ') + "ab");
}

INSTANTIATE_TEST_SUITE_P(FortyAndEighty, ConsoleWidth, ::testing::Values(40, 80));

TEST(Console, ColoursCursorAndWidth) {
  Bench bench;
  runtime::Console console(bench.machine);
  struct Case {
    int fg, bg;
    std::uint8_t attribute;
  } cases[] = {{7, 0, 0x07},  {14, 1, 0x1E}, {31, 1, 0x9F},
               {16, 0, 0x80}, {0, 15, 0xF0}, {1, 15, 0xF1}};
  for (const Case& c : cases) {
    console.Color(c.fg, c.bg);
    EXPECT_EQ(console.attribute(), c.attribute) << c.fg << " on " << c.bg;
  }
  console.Color(11, 1, 4);
  EXPECT_EQ(bench.machine.video().border_colour(), 4);
  console.Cls();
  EXPECT_EQ(bench.Attribute(1, 1), 0x1B);
  EXPECT_EQ(bench.Attribute(25, 80), 0x1B);
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_EQ(console.CursorColumn(), 1);
  // A background colour left out keeps the one set before.
  console.Color(15);
  EXPECT_EQ(console.attribute(), 0x1F);

  for (auto bad : {std::pair{32, 0}, std::pair{-1, 0}, std::pair{0, 16}}) {
    EXPECT_THROW(console.Color(bad.first, bad.second), runtime::RuntimeError);
  }
  EXPECT_THROW(console.Locate(26, 1), runtime::RuntimeError);
  EXPECT_THROW(console.Locate(1, 81), runtime::RuntimeError);
  EXPECT_THROW(console.Width(60), runtime::RuntimeError);

  // The cursor shows only when asked for, in the shape asked for.
  EXPECT_TRUE(bench.machine.video().cursor_hidden());
  console.SetCursorShape(0, 7);
  console.ShowCursor(true);
  EXPECT_FALSE(bench.machine.video().cursor_hidden());
  EXPECT_EQ(bench.machine.video().cursor_shape(), 0x0007);
  // The position is the BIOS cursor, 0-based there.
  console.Locate(12, 30);
  int row = 0, col = 0;
  bench.machine.video().CursorPosition(0, row, col);
  EXPECT_EQ(row, 11);
  EXPECT_EQ(col, 29);

  console.Width(40);
  EXPECT_EQ(bench.machine.video().mode().mode, 1);
  EXPECT_EQ(console.columns(), 40);
  console.Width(80);
  EXPECT_EQ(bench.machine.video().mode().mode, 3);
}

TEST(Console, FortyColumnsIsAnIllegalCallOnAMonochromeAdapter) {
  Bench bench(runtime_test::SettingsWith("adapter", "hercules"));
  runtime::Console console(bench.machine);
  try {
    console.Width(40);
    FAIL() << "no error";
  } catch (const runtime::RuntimeError& e) {
    EXPECT_EQ(e.number(), 5);
  }
}

TEST(Console, FollowsTheBiosCursorMovedByOtherCode) {
  Bench bench;
  runtime::Console console(bench.machine);
  console.Locate(3, 1);
  console.Print(std::string(80, 'a'));  // line end pending
  bench.machine.video().SetCursorPosition(0, 9, 4);
  console.Print("here");
  EXPECT_EQ(bench.Row(10), "    here");
}

TEST(Console, KeyTextPollsAndWaits) {
  Bench bench;
  runtime::Console console(bench.machine);
  EXPECT_EQ(console.KeyText(), "");
  bench.machine.keyboard().Push(0x1E61);  // a
  bench.machine.keyboard().Push(0x3B00);  // F1
  bench.machine.keyboard().Push(0x48E0);  // grey cursor up
  EXPECT_EQ(console.KeyText(), "a");
  EXPECT_EQ(console.KeyText(), std::string("\0\x3b", 2));
  EXPECT_EQ(console.KeyText(), std::string("\0\x48", 2));
  EXPECT_EQ(console.KeyText(), "");
  // A waiting read lets the clock run until the key comes.
  bench.Keys("{wait 5}x");
  const std::uint32_t before = bench.machine.ReadTicks();
  EXPECT_EQ(console.WaitKey(), "x");
  EXPECT_GE(bench.machine.ReadTicks() - before, 5u);
}

TEST(ConsoleInput, ANonNumericAnswerIsAskedAgain) {
  Bench bench;
  runtime::Console console(bench.machine);
  console.Cls();
  bench.Keys("abc{Enter}1x{Backspace}2.5{Enter}");
  EXPECT_DOUBLE_EQ(console.InputNumber("Zahl"), 12.5);
  EXPECT_EQ(bench.Row(1), "Zahl? abc");
  EXPECT_EQ(bench.Row(2), "Korrigieren Sie die Eingabe");
  EXPECT_EQ(bench.Row(3), "Zahl? 12.5");
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_TRUE(bench.machine.video().cursor_hidden());  // shown only while reading
}

TEST(ConsoleInput, ItemRulesAndEditing) {
  Bench bench;
  runtime::Console console(bench.machine);
  console.Cls();
  // Quotes keep commas and blanks; unquoted items lose their leading and trailing blanks; Esc
  // clears the line typed so far.
  bench.Keys("junk{Esc}  \"Meier, Hans\" , 3  {Enter}{Enter}Fe ,x{Enter}");
  auto items = console.InputItems("Name, Zahl", {false, true});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], "Meier, Hans");
  EXPECT_EQ(items[1], "3");
  EXPECT_EQ(bench.Row(1), "Name, Zahl?   \"Meier, Hans\" , 3");
  // An empty line is an empty text (and would be 0 for a number).
  EXPECT_EQ(console.InputString(""), "");
  EXPECT_EQ(console.InputString(""), "Fe");
  // LINE INPUT keeps the line as typed.
  bench.Keys("a, \"b\" {Enter}");
  EXPECT_EQ(console.LineInput("> "), "a, \"b\" ");
  // § and ¶ (0x15, 0x14: a German keyboard types §) are characters, not control codes.
  bench.Keys("§3 ¶{Enter}");
  EXPECT_EQ(console.LineInput("> "),
            "\x15"
            "3 \x14");
}

TEST(ConsoleInput, ANumberLineWithMoreItemsIsAskedAgain) {
  Bench bench;
  runtime::Console console(bench.machine);
  console.Cls();
  bench.Keys("1,5{Enter}1.5{Enter}Fe,2,x{Enter}Fe,2{Enter}");
  EXPECT_DOUBLE_EQ(console.InputNumber("Zahl"), 1.5);
  EXPECT_EQ(bench.Row(1), "Zahl? 1,5");
  EXPECT_EQ(bench.Row(2), "Korrigieren Sie die Eingabe");
  EXPECT_EQ(bench.Row(3), "Zahl? 1.5");
  const auto items = console.InputItems("", {false, true});
  EXPECT_EQ(items, (std::vector<std::string>{"Fe", "2"}));
  EXPECT_EQ(bench.Row(5), "Korrigieren Sie die Eingabe");
}

TEST(ConsoleInput, TypingStopsAtTheLastColumnGiven) {
  struct Case {
    int width, row, col, last_column;
    std::size_t kept;
  } cases[] = {
      {80, 3, 10, 20, 9},    // columns 12 to 20
      {80, 24, 10, 80, 69},  // to the row's end: nothing scrolls
      {40, 2, 1, 40, 38},
  };
  for (const auto& c : cases) {
    Bench bench;
    runtime::Console console(bench.machine);
    console.Width(c.width);
    console.Locate(1, 1);
    console.Print("oben");
    console.Locate(c.row, c.col);
    bench.Keys(std::string(100, 'a') + "{Backspace}b{Enter}");
    EXPECT_EQ(console.LineInput("", true, c.last_column), std::string(c.kept - 1, 'a') + "b");
    EXPECT_EQ(bench.Row(1), "oben") << c.last_column;
    EXPECT_EQ(bench.Row(c.row),
              std::string(c.col - 1, ' ') + "? " + std::string(c.kept - 1, 'a') + "b");
    EXPECT_EQ(bench.Row(c.row + 1), "");
  }
}

TEST(ConsoleInput, BackspaceCrossesARowEnd) {
  Bench bench;
  runtime::Console console(bench.machine);
  console.Width(40);
  console.Locate(1, 1);
  bench.Keys(std::string(38, 'a') + "bc{Backspace}{Backspace}{Backspace}Z{Enter}");
  EXPECT_EQ(console.LineInput("", true), std::string(37, 'a') + "Z");
  EXPECT_EQ(bench.Row(1), "? " + std::string(37, 'a') + "Z");
  EXPECT_EQ(bench.Row(2), "");
}

}  // namespace

namespace {

// Lit pixels of one 8×8 character cell of the 320×200 screen (row and column from 1).
int LitPixels(pc::Machine& machine, int row, int col) {
  int lit = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (machine.graphics().ReadPixel((col - 1) * 8 + x, (row - 1) * 8 + y) > 0) ++lit;
    }
  }
  return lit;
}

TEST(Console, GraphicsModesWriteThroughTheVideoBios) {
  Bench bench;
  runtime::Console console(bench.machine);
  console.SetMode(4);
  EXPECT_EQ(console.columns(), 40);
  console.Color(3);
  console.Locate(1, 39);
  console.Print("ab", "cd");  // "cd" no longer fits row 1
  EXPECT_GT(LitPixels(bench.machine, 1, 39), 0);
  EXPECT_GT(LitPixels(bench.machine, 1, 40), 0);
  EXPECT_GT(LitPixels(bench.machine, 2, 1), 0);
  EXPECT_EQ(LitPixels(bench.machine, 2, 3), 0);
  EXPECT_EQ(console.CursorRow(), 2);
  EXPECT_EQ(console.CursorColumn(), 3);
  // Past the last row the picture scrolls by a character row.
  console.Locate(25, 1);
  console.PrintLine("x");
  EXPECT_GT(LitPixels(bench.machine, 24, 1), 0);
  EXPECT_EQ(LitPixels(bench.machine, 25, 1), 0);
  EXPECT_GT(LitPixels(bench.machine, 1, 1), 0);  // "cd" moved up from row 2
  console.Cls();
  EXPECT_EQ(LitPixels(bench.machine, 1, 1), 0);
  // A colour above the mode's last one counts as the last.
  console.Color(7);
  console.Print("\xdb");  // the full block
  EXPECT_EQ(bench.machine.graphics().ReadPixel(3, 3), 3);
}

}  // namespace
