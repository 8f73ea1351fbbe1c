#include "lib/dialog/pick_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "lib/dialog/tests/toolkit_session.h"

namespace dialog {
namespace {

using testing::ToolkitSession;

std::vector<std::string> Items(int n) {
  std::vector<std::string> items(1);
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Item%02d", i);
    items.push_back(name);
  }
  return items;
}

// The list of the examples: top 5, left 24, width 26, ten rows, colour 1, no dividers: the box
// on rows 4-20 and columns 22-47, the scroll bar in column 47, items from column 24.
struct ListRun {
  std::int16_t sel = 12;
  std::int16_t rowOut = 0;
  std::int16_t count = 20;
  std::int16_t save = 1;
  void Run(ToolkitSession& s) {
    const auto items = Items(count);
    s.Run([&](Toolkit& tk) {
      SelectFromList(tk, 5, 24, 26, 10, 10, count, 0, 0, "Titel", sel, 1, items, rowOut, 0, save);
    });
  }
};

TEST(SelectFromList, OpensAtTheSelectionWithTheThumbAndArrows) {
  ToolkitSession s("{snap open}{Esc}");
  ListRun list;
  list.Run(s);
  EXPECT_EQ(s.Text("open", 4, 22, 26), "╔╤═══════════════════════╗");
  EXPECT_EQ(s.Text("open", 5, 22, 7), "╟┘Titel");
  EXPECT_EQ(s.Text("open", 6, 22, 26), "╟────────────────────────╢");
  EXPECT_EQ(s.Text("open", 7, 24, 21), "Wählen:  [↑↓], [Bild]");
  EXPECT_EQ(s.Text("open", 9, 47, 1), "↑");
  EXPECT_EQ(s.Text("open", 20, 47, 1), "↓");
  EXPECT_EQ(s.Attr("open", 9, 47), 1);
  EXPECT_EQ(s.Attr("open", 20, 47), 1);
  // First = 10: Item11..Item20 on rows 10-19, Item12 marked; thumb round(12 x 0.5) = 6.
  EXPECT_EQ(s.Text("open", 10, 24, 6), "Item11");
  EXPECT_EQ(s.Text("open", 19, 24, 6), "Item20");
  EXPECT_EQ(s.AttrRun("open", 11, 24, 6), 1);
  EXPECT_EQ(s.AttrRun("open", 12, 24, 6), 16);
  EXPECT_EQ(s.Text("open", 15, 47, 1), "♦");
  EXPECT_EQ(s.Text("open", 14, 47, 1), "▒");
  // Esc gives the last item, the screen comes back.
  EXPECT_EQ(list.sel, 20);
  EXPECT_EQ(list.rowOut, 0);
  EXPECT_EQ(s.Text(4, 22, 26), std::string(26, ' '));
}

TEST(SelectFromList, KeysMoveTheSelectionThePageAndTheThumb) {
  struct Case {
    const char* keys;
    int sel, first, marked_row, thumb_row;
  } cases[] = {
      {"{Down}{Down}{Down}", 15, 10, 14, 17},  // 7.5 rounds to the even 8
      {"{Down}{Down}{Down}{Up}", 14, 10, 13, 16},
      {"{Home}{PgDn}", 10, 0, 19, 14},
      {"{End}", 20, 10, 19, 19},
      {"P", 12, 10, 11, 15},  // a typed P is no cursor key
      {"G", 1, 0, 10, 10},    // Home's scan character typed jumps all the same
      {"{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}", 1, 0, 10, 10},
      {"{End}{Down}", 20, 10, 19, 19},
  };
  for (const Case& c : cases) {
    ToolkitSession s(std::string(c.keys) + "{snap keys}{Esc}");
    ListRun list;
    list.Run(s);
    char first_item[8], marked_item[8];
    std::snprintf(first_item, sizeof first_item, "Item%02d", c.first + 1);
    std::snprintf(marked_item, sizeof marked_item, "Item%02d", c.sel);
    EXPECT_EQ(s.Text("keys", 10, 24, 6), first_item) << c.keys;
    EXPECT_EQ(s.Text("keys", c.marked_row, 24, 6), marked_item) << c.keys;
    EXPECT_EQ(s.AttrRun("keys", c.marked_row, 24, 6), 1) << c.keys;
    EXPECT_EQ(s.Text("keys", c.thumb_row, 47, 1), "♦") << c.keys;
    int thumbs = 0;
    for (int row = 10; row <= 19; ++row) thumbs += s.Text("keys", row, 47, 1) == "♦";
    EXPECT_EQ(thumbs, 1) << c.keys;
  }
}

TEST(SelectFromList, EnterMarksTheChoiceWithACheckMark) {
  ToolkitSession s("{Down}{Down}{Down}{Up}{Enter}");
  ListRun list;
  list.save = 0;
  list.Run(s);
  EXPECT_EQ(list.sel, 14);
  EXPECT_EQ(list.rowOut, 13);
  EXPECT_EQ(s.Text(13, 22, 8), "√ Item14");
  EXPECT_EQ(s.AttrRun(13, 22, 8), 1);
}

TEST(SelectFromList, DividersFrameANarrowerItemColumn) {
  // Width 27, divider width 10: D1 = 24 - 4 + 8.5 rounds to the even 28, D2 = 41; items from
  // column 30, the check mark on the divider column.
  ToolkitSession s(
      "{snap open}{mouse 10,29}{press left}{wait 2}{release left}"
      "{mouse 10,30}{press left}{wait 2}{release left}");
  const auto items = Items(20);
  std::int16_t sel = 12, rowOut = 0;
  s.Run([&](Toolkit& tk) {
    SelectFromList(tk, 5, 24, 27, 10, 10, 20, 1, 10, "Titel", sel, 1, items, rowOut, 0, 0);
  });
  EXPECT_EQ(s.Text("open", 9, 28, 1), "┬");
  EXPECT_EQ(s.Text("open", 9, 41, 1), "┬");
  EXPECT_EQ(s.Text("open", 15, 28, 14), "│ Item16     │");
  EXPECT_EQ(s.Text("open", 20, 28, 1), "╧");
  // A click left of the item column does nothing; one on Item11 chooses it.
  EXPECT_EQ(sel, 11);
  EXPECT_EQ(s.Text(10, 28, 8), "√ Item11");
}

TEST(SelectFromList, MouseClicks) {
  struct Case {
    const char* script;
    int sel;
  } cases[] = {
      {"{mouse 14,26}{press left}{wait 2}{release left}", 15},  // another item: chosen at once
      {"{mouse 11,26}{press left}{wait 2}{release left}", 12},  // the selected one
      {"{mouse 4,23}{press left}{wait 2}{release left}", 20},   // the notch: Esc
      {"{mouse 9,47}{press left}{wait 1}{release left}{Enter}", 11},   // the up arrow
      {"{mouse 16,47}{press left}{wait 1}{release left}{Enter}", 12},  // below the thumb: nothing
      {"{mouse 18,47}{press left}{wait 1}{release left}{Enter}", 20},  // further down: a page
      {"{mouse 15,47}{press left}{wait 6}{mouse 18,47}{wait 3}{release left}{Enter}", 18},
  };
  for (const Case& c : cases) {
    ToolkitSession s(c.script);
    ListRun list;
    list.Run(s);
    EXPECT_EQ(list.sel, c.sel) << c.script;
  }
}

TEST(SelectFromList, EveryShadowComesOffWithTheList) {
  for (std::int16_t shadow : {1, 2}) {
    ToolkitSession s("{Esc}");
    const auto items = Items(20);
    testing::Screen before;
    s.Run([&](Toolkit& tk) {
      before = s.Now();
      std::int16_t sel = 1, rowOut = 0;
      SelectFromList(tk, 5, 24, 26, 10, 10, 20, 0, 0, "Titel", sel, 1, items, rowOut, shadow, 1);
    });
    EXPECT_EQ(s.Now().attrs, before.attrs) << shadow;
  }
}

TEST(SelectFromList, EmptyListReturnsAtOnceAndShortListShowsBlankRows) {
  {
    ToolkitSession s("");
    ListRun list;
    list.count = 0;
    list.Run(s);
    EXPECT_EQ(list.sel, 0);
    EXPECT_FALSE(s.halted());
    EXPECT_EQ(s.Text(4, 22, 26), std::string(26, ' '));
  }
  ToolkitSession s(
      "{snap short}{End}{snap end}{mouse 16,26}{press left}{wait 2}{release left}"
      "{Enter}");
  ListRun list;
  list.count = 3;
  list.sel = 1;
  list.Run(s);
  EXPECT_EQ(s.Text("short", 10, 24, 6), "Item01");
  EXPECT_EQ(s.Text("short", 12, 24, 6), "Item03");
  EXPECT_EQ(s.Text("short", 13, 24, 6), "      ");
  EXPECT_EQ(s.Text("end", 12, 24, 6), "Item03");
  EXPECT_EQ(s.AttrRun("end", 12, 24, 6), 1);
  // The thumb stays on the track whatever the ratio.
  int thumbs = 0;
  for (int row = 10; row <= 19; ++row) thumbs += s.Text("end", row, 47, 1) == "♦";
  EXPECT_EQ(thumbs, 1);
  // A click on a blank row chooses nothing; Enter then takes the selection.
  EXPECT_EQ(list.sel, 3);
}

}  // namespace
}  // namespace dialog
