#include <gtest/gtest.h>

#include "lib/dialog/display_setup.h"
#include "lib/dialog/menu_bar.h"
#include "lib/dialog/pull_down.h"
#include "lib/dialog/tests/toolkit_session.h"

namespace dialog {
namespace {

using testing::ToolkitSession;

// "Datei" with Laden, a separator, Sichern (disabled) and Ende; "Hilfe" without entries. Every
// hot letter is the first.
struct Menus {
  MenuTexts Titles{4, 1};
  MenuHotKeys HotKeys{4, 1};
  MenuTexts d1{4, 1}, d2{4, 1}, d3{4, 1};
  std::vector<std::string> chapters{"Dateien", "Hilfen"};
  Menus() {
    Titles(0, 0) = "Datei";
    Titles(1, 0) = "Laden";
    Titles(2, 0) = "-";
    Titles(3, 0) = "Sichern";
    Titles(4, 0) = "Ende";
    HotKeys(3, 0) = 1;
    Titles(0, 1) = "Hilfe";
    d1(1, 0) = "Eine Datei laden";
    d1(4, 0) = "Das Programm beenden";
  }
};

// Polls the bar as a program's menu loop does until a title is opened or Esc comes back.
std::int16_t PollBar(Toolkit& tk, const Menus& m, std::string& key) {
  for (;;) {
    key = tk.rt.console.KeyText();
    const std::int16_t r = MenuBarSelect(tk, key, m.Titles, m.HotKeys);
    if (r != -1 || key == "\x1b") return r;
  }
}

TEST(MenuBar, LayoutAndHotKeys) {
  ToolkitSession s("");
  Menus m;
  std::string hot;
  s.Run([&](Toolkit& tk) {
    BuildMenuBar(tk, m.Titles, m.HotKeys);
    hot = tk.MenuBarHotKeys;
  });
  EXPECT_EQ(s.Text(2, 1, 20), "   Datei  Hilfe     ");
  EXPECT_EQ(s.AttrRun(2, 1, 80), 48);
  EXPECT_EQ(hot, std::string({32, 35}));
}

TEST(MenuBar, AltWithAHotLetterOpensThatTitleAtOnce) {
  for (const char* script :
       {"{Alt+H}", "{AltDown}{Alt+H}{wait 2}{AltUp}", "{mouse 2,16}{click left}"}) {
    ToolkitSession s(script);
    Menus m;
    std::int16_t r = -2;
    std::string key;
    s.Run([&](Toolkit& tk) {
      BuildMenuBar(tk, m.Titles, m.HotKeys);
      r = PollBar(tk, m, key);
    });
    EXPECT_EQ(r, 1) << script;
  }
}

TEST(MenuBar, AltTapEntersBarModeAndTheCursorKeysMoveThere) {
  ToolkitSession s(
      "{AltDown}{wait 2}{AltUp}{wait 2}{snap tap}{Right}{snap right}{Enter}{snap chosen}"
      "{AltDown}{wait 2}{AltUp}{wait 2}{AltDown}{wait 2}{AltUp}");
  Menus m;
  std::int16_t first = -2, second = -2;
  std::string key;
  s.Run([&](Toolkit& tk) {
    BuildMenuBar(tk, m.Titles, m.HotKeys);
    first = PollBar(tk, m, key);
    second = PollBar(tk, m, key);
  });
  // The tap shows the hot letters (52) and highlights title 0's zone, columns 3-9 (79).
  EXPECT_EQ(s.AttrRun("tap", 2, 3, 7), 79);
  EXPECT_EQ(s.Attr("tap", 2, 11), 52);
  EXPECT_EQ(s.Attr("tap", 2, 10), 48);
  // Right: the old zone back to normal with its hot letter, the new zone (10-16) highlighted.
  EXPECT_EQ(s.Attr("right", 2, 3), 48);
  EXPECT_EQ(s.Attr("right", 2, 4), 52);
  EXPECT_EQ(s.AttrRun("right", 2, 5, 5), 48);
  EXPECT_EQ(s.AttrRun("right", 2, 10, 7), 79);
  // Enter opens title 1 and leaves the plain bar.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(s.AttrRun("chosen", 2, 1, 80), 48);
  // A second tap in bar mode leaves it with Esc.
  EXPECT_EQ(second, -1);
  EXPECT_EQ(key, "\x1b");
}

struct PullDownResult {
  std::int16_t menu = 0, item = 0;
};

PullDownResult RunPullDown(ToolkitSession& s, const Menus& m, std::int16_t menu = 0) {
  PullDownResult r;
  s.Run([&](Toolkit& tk) {
    BuildMenuBar(tk, m.Titles, m.HotKeys);
    std::int16_t item = 0, state = 0;
    std::string key;
    r.menu = menu;
    PullDownMenu(tk, m.Titles, m.chapters, m.d1, m.d2, m.d3, m.HotKeys, r.menu, item, key, state);
    r.item = item;
  });
  return r;
}

TEST(PullDownMenu, KeysAndMouse) {
  struct Case {
    const char* script;
    int menu, item;
  } cases[] = {
      {"{Esc}{Enter}", 0, 1},                     // Esc does nothing
      {"{Down}{Enter}{Down}{Enter}", 0, 4},       // over the separator; Sichern refused
      {"{Up}{Enter}", 0, 4},                      // from the first to the last
      {"{End}{Up}{Up}{Enter}", 0, 1},             // Up skips the separator
      {"{End}{Down}{Enter}", 0, 1},               // Down from the last to the first
      {"e{wait 3}{Down}{Enter}", 0, 1},           // a letter without Alt only highlights
      {"s{Enter}l{Enter}", 0, 1},                 // no enabled entry has S
      {"{AltDown}{Alt+E}{wait 2}{AltUp}", 0, 4},  // with Alt, releasing Alt chooses
      {"{Right}{Enter}", 1, 1},                   // a title without entries
      {"{Left}{Left}{Enter}", 0, 1},
      {"{mouse 2,5}{press left}{wait 2}{mouse 7,6}{wait 2}{release left}", 0, 4},  // a drag
      {"{mouse 5,6}{press left}{wait 2}{release left}{Enter}", 0, 1},  // on the separator
      {"{mouse 2,5}{press left}{wait 2}{mouse 15,30}{wait 2}{release left}{Enter}", 0, 1},
      {"{mouse 2,12}{press left}{wait 2}{release left}", 1, 1},  // released on a bare title
  };
  for (const Case& c : cases) {
    ToolkitSession s(c.script);
    Menus m;
    const PullDownResult r = RunPullDown(s, m);
    EXPECT_EQ(r.menu, c.menu) << c.script;
    EXPECT_EQ(r.item, c.item) << c.script;
  }
}

TEST(PullDownMenu, ListShowsEntriesStatusAndDescriptionAndRestores) {
  ToolkitSession s("{snap open}{End}{snap end}{Enter}");
  Menus m;
  testing::Screen before;
  s.Run([&](Toolkit& tk) {
    BuildMenuBar(tk, m.Titles, m.HotKeys);
    before = s.Now();
    std::int16_t menu = 0, item = 0, state = 0;
    std::string key;
    PullDownMenu(tk, m.Titles, m.chapters, m.d1, m.d2, m.d3, m.HotKeys, menu, item, key, state);
  });
  // PLeft 3, Width 7, PRight 11: frame on columns 2-12, rows 3-8.
  EXPECT_EQ(s.Text("open", 3, 2, 11), "┌┴─────┴──┐");
  EXPECT_EQ(s.Text("open", 4, 2, 11), "│ Laden   │");
  EXPECT_EQ(s.Text("open", 5, 2, 11), "├─────────┤");
  EXPECT_EQ(s.Text("open", 8, 2, 11), "└─────────┘");
  EXPECT_EQ(s.AttrRun("open", 4, 3, 9), 79);   // the highlighted entry
  EXPECT_EQ(s.AttrRun("open", 6, 4, 7), 120);  // Sichern, disabled
  EXPECT_EQ(s.Attr("open", 7, 4), 52);         // Ende's hot letter
  EXPECT_EQ(s.Text("open", 1, 1, 31), " Datei - Dateien               ");
  EXPECT_EQ(s.AttrRun("open", 1, 1, 31), 3);
  EXPECT_EQ(s.Text("open", 22, 3, 16), "Eine Datei laden");
  EXPECT_EQ(s.Text("end", 22, 3, 20), "Das Programm beenden");
  EXPECT_EQ(s.Attr("end", 4, 3), 48);
  EXPECT_EQ(s.Attr("end", 4, 4), 52);
  EXPECT_EQ(s.AttrRun("end", 4, 5, 7), 48);
  EXPECT_EQ(s.AttrRun("end", 7, 3, 9), 79);
  // The list's rows come back (the status and description lines stay, as does the title's
  // colour on the bar).
  const testing::Screen after = s.Now();
  EXPECT_EQ(after.chars.substr(160, 19 * 80), before.chars.substr(160, 19 * 80));
  EXPECT_EQ(after.attrs.substr(160, 19 * 80), before.attrs.substr(160, 19 * 80));
}

TEST(PullDownMenu, PublisherBannerStaysReadableInMonochrome) {
  for (const char* adapter : {"vga", "hercules"}) {
    ToolkitSession s("{snap open}{Enter}", {{"adapter", adapter}});
    Menus m;
    s.Run([&](Toolkit& tk) {
      DetectDisplay(tk);
      std::int16_t keep = 0;
      SetMenuColours(tk, keep);
      BuildMenuBar(tk, m.Titles, m.HotKeys);
      std::int16_t menu = 0, item = 0, state = 0;
      std::string key;
      PullDownMenu(tk, m.Titles, m.chapters, m.d1, m.d2, m.d3, m.HotKeys, menu, item, key, state);
    });
    EXPECT_EQ(s.AttrRun("open", 1, 32, 49), std::string(adapter) == "vga" ? 113 : 112) << adapter;
    EXPECT_EQ(s.Text("open", 1, 32, 49), PublisherBanner()) << adapter;
  }
}

TEST(PullDownMenu, WideListAtTheRightEdgeMovesLeft) {
  // "A" at column 4; "Zeta" 53 blanks further at column 60 with two 30-character entries.
  MenuTexts Titles(2, 1);
  MenuHotKeys HotKeys(2, 1);
  Titles(0, 0) = "A";
  Titles(0, 1) = "Zeta";
  HotKeys(0, 1) = 53;
  Titles(1, 1) = std::string(30, 'a');
  Titles(2, 1) = std::string(30, 'b');
  MenuTexts d(2, 1);
  std::vector<std::string> chapters{"Erstes", "Letztes"};
  ToolkitSession s("{snap open}{Enter}");
  std::int16_t menu = 1, item = 0;
  s.Run([&](Toolkit& tk) {
    tk.BoxColours[2] = 31;
    BuildMenuBar(tk, Titles, HotKeys);
    std::int16_t state = 0;
    std::string key;
    PullDownMenu(tk, Titles, chapters, d, d, d, HotKeys, menu, item, key, state);
  });
  EXPECT_EQ(s.Text("open", 2, 60, 4), "Zeta");
  EXPECT_EQ(s.AttrRun("open", 2, 59, 6), 31);  // the title's zone, 59-64
  // PLeft 48, PRight 79: the frame on columns 47-80, rows 3-6, entries from column 49.
  EXPECT_EQ(s.Text("open", 3, 47, 1), "┌");
  EXPECT_EQ(s.Text("open", 3, 80, 1), "┐");
  EXPECT_EQ(s.Text("open", 3, 59, 1), "┴");
  EXPECT_EQ(s.Text("open", 3, 64, 1), "┴");
  EXPECT_EQ(s.Text("open", 4, 47, 3), "│ a");
  EXPECT_EQ(s.Text("open", 6, 47, 2), "└─");
  EXPECT_EQ(s.AttrRun("open", 4, 48, 32), 79);
  EXPECT_EQ(s.Attr("open", 5, 48), 48);
  EXPECT_EQ(s.Attr("open", 5, 49), 52);  // the hot letter
  EXPECT_EQ(s.AttrRun("open", 5, 50, 30), 48);
  // No shadow at the right (the screen ends), the one below from column 49 to 80.
  EXPECT_EQ(s.AttrRun("open", 7, 49, 32), 8);
  EXPECT_EQ(s.Attr("open", 7, 48), 7);
  EXPECT_EQ(s.Text("open", 1, 1, 31), " Zeta - Letztes                ");
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(item, 1);
}

}  // namespace
}  // namespace dialog
