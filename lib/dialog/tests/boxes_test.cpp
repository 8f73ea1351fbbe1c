/*
 * Checks boxes cell by cell, with frame, colours and shadow, and the stack of saved rectangles
 * both when nested and at its limits. The toolkit calls run inside a session, whose screen is then
 * compared with the expected text and attributes.
 */
#include "lib/dialog/boxes.h"

#include <gtest/gtest.h>

#include "lib/dialog/display_setup.h"
#include "lib/dialog/screen_save_stack.h"
#include "lib/dialog/tests/toolkit_session.h"
#include "runtime/errors.h"

namespace dialog {
namespace {

using testing::ToolkitSession;

TEST(DrawBox, DoubleFrameAndBothShadows) {
  for (int shadow : {2, 1}) {
    ToolkitSession s("");
    s.Run([&](Toolkit& tk) {
      PaintBackground(tk, 1, 25);
      DrawBox(tk, 10, 5, 20, 6, 31, 1,
              static_cast<std::int16_t>(shadow));  // style 1: double all the same
    });
    EXPECT_EQ(s.Text(5, 10, 20), "╔══════════════════╗") << shadow;
    EXPECT_EQ(s.Text(7, 10, 20), "║                  ║") << shadow;
    EXPECT_EQ(s.Text(10, 10, 20), "╚══════════════════╝") << shadow;
    EXPECT_EQ(s.AttrRun(7, 10, 20), 31);
    // The box covers columns 10-29 and rows 5-10. Its side shadow lies in columns 30-31 and starts
    // one row lower, so the background beside the top row keeps attribute 7.
    EXPECT_EQ(s.AttrRun(5, 30, 2), 7) << shadow;
    for (int row = 6; row <= 10; ++row) EXPECT_EQ(s.AttrRun(row, 30, 2), 8) << shadow;
    EXPECT_EQ(s.Text(6, 30, 2), "▒▒");  // the characters stay
    // Shadow 1 adds a row below the box, shifted two columns right: it begins at column 12, and
    // column 11 stays untouched. Shadow 2 leaves that row alone.
    EXPECT_EQ(s.AttrRun(11, 12, 20), shadow == 1 ? 8 : 7) << shadow;
    EXPECT_EQ(s.Attr(11, 11), 7) << shadow;
  }
}

TEST(ScreenSaveStack, NestedSavesComeBackInReverseOrder) {
  ToolkitSession s("");
  testing::Screen before;
  s.Run([&](Toolkit& tk) {
    PaintBackground(tk, 1, 25);
    before = s.Now();
    // As the dialogs do: one more column and row than the box, for its shadow.
    SaveScreenRect(tk, 5, 3, 31, 10);
    DrawBox(tk, 5, 3, 30, 10, 31, 4, 1);
    SaveScreenRect(tk, 20, 8, 11, 4);
    DrawBox(tk, 20, 8, 10, 4, 79, 4, 1);
    // The stack starts at depth 1 with start[1] = 1, so two saves give depth 3 and the first
    // rectangle's 32 * 11 words begin at word 1.
    EXPECT_EQ(tk.ScreenSaveStack.depth, 3);
    EXPECT_EQ(tk.ScreenSaveStack.start[2], 1 + 32 * 11);
    EXPECT_EQ(tk.ScreenSaveStack.start[3], 1 + 32 * 11 + 12 * 5);
    RestoreScreenRect(tk, 20, 8, 11, 4);
    RestoreScreenRect(tk, 5, 3, 31, 10);
  });
  const testing::Screen after = s.Now();
  EXPECT_EQ(after.chars, before.chars);
  EXPECT_EQ(after.attrs, before.attrs);  // the last row and column of each rectangle included
}

// Starting from depth 1, nine saves reach depth 10 and the next one is refused. The exception ends
// the loop at the first refusal, so error stays 0 only when all saves of a case went through.
TEST(ScreenSaveStack, RefusesATenthEntryAndAFullBuffer) {
  struct Case {
    int saves;
    std::int16_t width, height;
    int error;
  } cases[] = {
      {9, 2, 2, 0},
      {10, 2, 2, runtime::err::kSubscriptOutOfRange},
      {1, 79, 24, 0},  // a whole screen: 2000 words
      {2, 79, 24, 0},  // two fill the buffer exactly
      {3, 79, 24, runtime::err::kSubscriptOutOfRange},
  };
  for (const Case& c : cases) {
    ToolkitSession s("");
    int error = 0;
    s.Run([&](Toolkit& tk) {
      try {
        for (int i = 0; i < c.saves; ++i) SaveScreenRect(tk, 1, 1, c.width, c.height);
      } catch (const runtime::RuntimeError& e) {
        error = e.number();
      }
    });
    EXPECT_EQ(error, c.error) << c.saves << " x " << c.width;
  }
}

}  // namespace
}  // namespace dialog
