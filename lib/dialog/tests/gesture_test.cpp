// The right-then-left gesture in its three forms, on the machine's virtual clock: the key
// readers' sample 5 ticks after a right press, the dialogs' 0.2 s window from the last right
// sighting, and the field editor's window from its right-click exit.
#include <gtest/gtest.h>

#include "lib/dialog/field_editor.h"
#include "lib/dialog/input_dialog.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/message_box.h"
#include "lib/dialog/pick_list.h"
#include "lib/dialog/tests/toolkit_session.h"

namespace dialog {
namespace {

using testing::ToolkitSession;

constexpr int kLeft = 0, kRight = 1;

// The right button held in the first half of tick 100, the left one during [left_from, left_to).
void Gesture(ToolkitSession& s, int row, int col, double left_from, double left_to) {
  s.UseFineTime();
  s.AtTick(99, [row, col](pc::PointerInput& m) { m.MoveToCell(row, col); });
  s.AtTick(100, [](pc::PointerInput& m) { m.SetButton(kRight, true); });
  s.AtTick(100.5, [](pc::PointerInput& m) { m.SetButton(kRight, false); });
  s.AtTick(left_from, [](pc::PointerInput& m) { m.SetButton(kLeft, true); });
  s.AtTick(left_to, [](pc::PointerInput& m) { m.SetButton(kLeft, false); });
}

TEST(Gesture, PickListTakesALeftPressWithinThreeTicksAsEsc) {
  // The list of 20 items with Item12 selected; the pointer over Item15 (row 14).
  struct Case {
    int left_from;
    int sel;
  } cases[] = {{103, 20}, {104, 15}};
  for (const Case& c : cases) {
    ToolkitSession s("");
    Gesture(s, 14, 26, c.left_from, c.left_from + 20);
    std::vector<std::string> items(21, "Item..");
    std::int16_t sel = 12, rowOut = 0;
    s.Run([&](Toolkit& tk) {
      SelectFromList(tk, 5, 24, 26, 10, 10, 20, 0, 0, "Titel", sel, 1, items, rowOut, 0, 1);
    });
    EXPECT_EQ(sel, c.sel) << "left from tick " << c.left_from;
  }
}

TEST(Gesture, AnswerBarTakesALeftPressWithinThreeTicksAsEsc) {
  // The pointer over the " [ j ] " button.
  struct Case {
    int left_from;
    const char* answer;
  } cases[] = {{103, "\x1b"}, {104, "j"}};
  for (const Case& c : cases) {
    ToolkitSession s("");
    Gesture(s, 10, 22, c.left_from, c.left_from + 20);
    std::string answer;
    s.Run([&](Toolkit& tk) { AskYesNoEsc(tk, 20, 10, answer); });
    EXPECT_EQ(answer, c.answer) << "left from tick " << c.left_from;
  }
}

TEST(Gesture, FieldEditorAbandonsWithinThreeTicksAndConfirmsLater) {
  // Left outside the field: within 0.2 s of the right click it abandons the field; later it
  // starts the field afresh, where the held button then confirms the typed-over text.
  struct Case {
    int left_from;
    const char* result;
    const char* text;
  } cases[] = {{103, "\x1b", "alt"}, {104, "\r", "alt"}};
  for (const Case& c : cases) {
    ToolkitSession s("");
    Gesture(s, 12, 5, c.left_from, c.left_from + 20);
    std::string text = "alt", result = "?";
    s.Run([&](Toolkit& tk) { EditField(tk, text, 20, 10, 5, tk.FieldCharSet, "", result); });
    EXPECT_EQ(result, c.result) << "left from tick " << c.left_from;
    EXPECT_EQ(text, c.text);
  }
}

TEST(Gesture, KeyReadersSampleTheLeftButtonFiveTicksAfterTheRight) {
  // MessageBox waits with WaitKey: right at tick 100, the left button read again at about 105,
  // and once more 18 ticks after an Esc.
  struct Case {
    double left_from, left_to;
    const char* key;
  } cases[] = {
      {102, 110, "\x1b"},  // held at the sample, released by the end of the wait
      {102, 130, "\r"},    // still held after the wait: a click
      {102, 104, "x"},     // released before the sample: the gesture is lost, the key counts
  };
  for (const Case& c : cases) {
    ToolkitSession s("");
    Gesture(s, 1, 1, c.left_from, c.left_to);
    s.AtTick(150, [&s](pc::PointerInput&) { s.machine().keyboard().Push('x'); });
    std::string key;
    std::int16_t attr = 31;
    s.Run([&](Toolkit& tk) {
      tk.MessageLines[1] = "Meldung";
      MessageBox(tk, 1, key, attr);
    });
    EXPECT_EQ(key, c.key) << "left " << c.left_from << ".." << c.left_to;
  }
}

TEST(KeyReaders, ExtendedKeysAndClicks) {
  struct Case {
    const char* script;
    const char* key;
    int ext;
  } cases[] = {
      {"{F1}", ";", 1},
      {";", ";", 0},
      {"{Down}", "P", 1},
      {"{mouse 3,3}{press left}{wait 2}{release left}", "\r", 0},
      {"{press right}{press left}{wait 3}{release left}{release right}x", "x",
       0},  // both: no click
  };
  for (const Case& c : cases) {
    ToolkitSession s(c.script);
    std::string key;
    std::int16_t ext = -1;
    s.Run([&](Toolkit& tk) { WaitKey(tk, key, ext); });
    EXPECT_EQ(key, c.key) << c.script;
    EXPECT_EQ(ext, c.ext) << c.script;
  }
}

TEST(KeyReaders, HeldLeftButtonRepeatsEnterAndSwallowsTypedKeys) {
  ToolkitSession s("{press left}{wait 1}ab");
  std::vector<std::string> keys;
  s.Run([&](Toolkit& tk) {
    for (int i = 0; i < 4; ++i) {
      std::string key;
      GetKeyOrClick(tk, key);
      keys.push_back(key);
    }
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"\r", "\r", "\r", "\r"}));
}

// The tick count when a click comes back as Enter, with the program's pause after it.
std::uint32_t TicksAtClick(std::int16_t pause) {
  ToolkitSession s("{press left}{release left}");
  std::uint32_t ticks = 0;
  s.Run([&](Toolkit& tk) {
    tk.ClickEnterPauseTicks = pause;
    std::string key;
    do {
      GetKeyOrClick(tk, key);
    } while (key.empty());
    ticks = s.machine().ReadTicks();
  });
  return ticks;
}

TEST(KeyReaders, PauseAfterAClickIsTheProgramsChoice) {
  // The converter's 9 ticks are 5 more than the toolkit's own 4.
  EXPECT_EQ(TicksAtClick(9) - TicksAtClick(4), 5u);
}

TEST(KeyReaders, GetKeyWithoutMouseDriverIsAPlainRead) {
  ToolkitSession s("{Up}a", {{"mouse", "0"}});
  std::vector<std::pair<std::string, int>> reads;
  s.Run([&](Toolkit& tk) {
    EXPECT_EQ(tk.MouseAvailable, 0);
    while (reads.size() < 2) {
      std::string key;
      std::int16_t ext = 0;
      GetKey(tk, key, ext);
      if (!key.empty()) reads.emplace_back(key, ext);
    }
  });
  EXPECT_EQ(reads, (std::vector<std::pair<std::string, int>>{{"H", 1}, {"a", 0}}));
}

}  // namespace
}  // namespace dialog
