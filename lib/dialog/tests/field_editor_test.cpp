/*
 * Runs the field editor and the dialogs around it on scripted keys and mouse actions, then checks
 * the returned text, the leaving key, the screen and the beep. A {snap name} in a script keeps the
 * screen of that moment under the name, which Text and AttrRun later take as their first argument;
 * without a name they read the final screen. FieldRun holds one call's arguments and results.
 */
#include "lib/dialog/field_editor.h"

#include <gtest/gtest.h>

#include "lib/dialog/input_dialog.h"
#include "lib/dialog/tests/toolkit_session.h"

namespace dialog {
namespace {

using testing::ToolkitSession;

// Edits a field at column 20, row 10, where the tests look for it. The result starts as "?" so
// that an empty result, which is a valid outcome, can be told from one never set.
struct FieldRun {
  std::string text;
  std::string exitKeys;
  std::int16_t width = 5;
  std::string allowed;  // empty: FieldCharSet
  std::string result = "?";
  MousePoint mouse;
  void Run(ToolkitSession& s) {
    s.Run([&](Toolkit& tk) {
      // Lets the refusal beep reach the speaker, where a test counts the tones.
      tk.SoundFlag = 1;
      // The colour the field takes once editing is over; attribute 79 is used while it lasts.
      tk.BoxColours[0] = 30;
      EditField(tk, text, 20, 10, width, allowed.empty() ? tk.FieldCharSet : allowed, exitKeys,
                result);
      mouse = tk.MousePosition;
    });
  }
};

// Exit keys are listed as the characters whose codes equal the scan codes: cursor down is 80,
// which is P, and F9 is 67, which is C. Alt+C empties the field before the new text is typed.
TEST(EditField, HowTheFieldIsLeft) {
  struct Case {
    const char* text;
    const char* script;
    const char* exitKeys;
    std::int16_t width;
    const char* result;
    const char* text_after;
  } cases[] = {
      {"Alt", "{Alt+C}Neu{Down}", "P", 5, "P", "Alt"},  // a listed key: the edit is dropped
      {"Alt", "{Alt+C}Neu{Down}", "", 5, "", "Neu"},    // an unlisted key: checked and kept
      {"Alt", "{Alt+C}Neu{Enter}", "P", 5, "\r", "Neu"},
      {"Alt", "{End}x{Esc}", "", 5, "\x1b", "Alt"},
      {"Alt", "{Alt+C}Neu{F9}", "PHC", 5, "C", "Alt"},
      {"", "j", "", 1, "\r", "j"},  // a one-cell field is confirmed by the character
      {"Langer Text", "{Esc}", "", 5, "\x1b", "Langer Text"},  // longer than the field: kept
      {"Langer Text", "{Enter}", "", 5, "\r", "Lange"},        // unless replaced
      {"Alt", "{mouse 12,40}{press left}{wait 2}{release left}", "", 5, "\r", "Alt"},
  };
  for (const Case& c : cases) {
    ToolkitSession s(c.script);
    FieldRun f;
    f.text = c.text;
    f.exitKeys = c.exitKeys;
    f.width = c.width;
    f.Run(s);
    EXPECT_EQ(f.result, c.result) << c.script;
    EXPECT_EQ(f.text, c.text_after) << c.script;
  }
}

// A click outside leaves the mouse position in text cells, row 12 and column 40, while leaving by
// key sets it to 0, 0.
TEST(EditField, ClickOutsideLeavesTheClickedCellKeyLeavesZero) {
  ToolkitSession click("{mouse 12,40}{press left}{wait 2}{release left}");
  FieldRun f;
  f.text = "Alt";
  f.Run(click);
  EXPECT_EQ(f.mouse.row, 12);
  EXPECT_EQ(f.mouse.col, 40);
  ToolkitSession key("{Enter}");
  FieldRun g;
  g.text = "Alt";
  g.Run(key);
  EXPECT_EQ(g.mouse.row, 0);
  EXPECT_EQ(g.mouse.col, 0);
}

// A refused Enter keeps the user in the field, so a second key, Esc, is needed to end the run. The
// typed comma is gone from the field at the snapshot.
TEST(EditField, EmptyOrForeignTextIsRefusedWithTheErrorBeep) {
  struct Case {
    const char* text;
    const char* script;
    const char* allowed;
  } cases[] = {
      {"", "{Enter}{snap again}{Esc}", ""},
      {"ab", "{End},{Enter}{snap again}{Esc}", "abc"},  // the comma is not allowed
  };
  for (const Case& c : cases) {
    ToolkitSession s(c.script);
    FieldRun f;
    f.text = c.text;
    f.allowed = c.allowed;
    f.Run(s);
    EXPECT_EQ(f.result, "\x1b") << c.script;
    EXPECT_EQ(f.text, c.text) << c.script;
    // The field shows its text again, in the editing colour.
    EXPECT_EQ(s.Text("again", 10, 20, 5),
              std::string(c.text) + std::string(5 - std::string(c.text).size(), ' '));
    EXPECT_EQ(s.AttrRun("again", 10, 20, 5), 79);
    const auto& tones = s.machine().speaker().tones();
    ASSERT_EQ(tones.size(), 1u) << c.script;
    EXPECT_EQ(tones[0].divisor, 19833);  // 60 Hz
    EXPECT_GE(tones[0].length_ticks, 7.9);
  }
}

TEST(EditField, FieldColoursWhileAndAfterEditing) {
  ToolkitSession s("{snap editing}{Enter}");
  FieldRun f;
  f.text = "Alt";
  f.Run(s);
  EXPECT_EQ(s.Text("editing", 10, 20, 5), "Alt  ");
  EXPECT_EQ(s.AttrRun("editing", 10, 20, 5), 79);
  EXPECT_EQ(s.AttrRun(10, 20, 5), 30);
}

// The x typed before F1 does not survive the help page: the field starts again from the caller's
// text.
TEST(EditField, F1ShowsTheHelpAndTheFieldComesBackWithItsText) {
  ToolkitSession s("{Alt+C}x{F1}{snap help}{Esc}{snap back}{Esc}");
  FieldRun f;
  f.text = "Alt";
  f.Run(s);
  EXPECT_EQ(s.Text("help", 4, 12, 58),
            " Bedeutung der Tasten bei normalen Text- und Zahleingaben ");
  EXPECT_EQ(s.Text("help", 5, 4, 3), "╟──");
  EXPECT_EQ(s.Text("help", 12, 6, 34), "[→] Cursor um eins nach rechts    ");
  EXPECT_EQ(s.Text("back", 10, 20, 5), "Alt  ");
  EXPECT_EQ(f.result, "\x1b");
}

// The single j both fills the one-cell field and confirms it, so no Enter is scripted and the
// result is still "\r".
TEST(InputDialog, ConfirmExitGeometry) {
  ToolkitSession s("{snap dlg}j");
  std::string text = "n", result;
  s.Run([&](Toolkit& tk) {
    tk.BoxColours[1] = 2;
    tk.CurrentBoxColour = 1;
    tk.MessageLines[0] = "j = Programmende";
    tk.MessageLines[1] = "n = weiter";
    tk.MessageLines[2] = "s = Neustart";
    InputDialog(tk, 3, "Sind Sie sicher (j/n/s) ?", text, 1, "jns", "", result, 7);
  });
  EXPECT_EQ(result, "\r");
  EXPECT_EQ(text, "j");
  // w = 33, h = 9, left = 24, top = 11.
  EXPECT_EQ(s.Text("dlg", 11, 24, 1), "╔");
  EXPECT_EQ(s.Text("dlg", 19, 56, 1), "╝");
  // CurrentBoxColour 1 selects the box colour 2 as background: 2 * 16 = 32 with black text, and 32
  // + 15 = 47 for the message lines.
  EXPECT_EQ(s.Attr("dlg", 18, 40), 32);
  EXPECT_EQ(s.AttrRun("dlg", 20, 26, 33), 8);
  EXPECT_EQ(s.Attr("dlg", 12, 57), 8);
  EXPECT_EQ(s.Text("dlg", 12, 52, 3), "╔═╗");
  EXPECT_EQ(s.Text("dlg", 13, 26, 25), "Sind Sie sicher (j/n/s) ?");
  EXPECT_EQ(s.AttrRun("dlg", 13, 26, 25), 112);
  EXPECT_EQ(s.Text("dlg", 13, 52, 3), "║n║");
  EXPECT_EQ(s.Attr("dlg", 13, 53), 79);
  EXPECT_EQ(s.Text("dlg", 15, 26, 16), "j = Programmende");
  EXPECT_EQ(s.Text("dlg", 17, 26, 12), "s = Neustart");
  EXPECT_EQ(s.AttrRun("dlg", 16, 26, 10), 47);
  EXPECT_EQ(s.Text(11, 24, 33), std::string(33, ' '));  // restored
}

// The choices run yes, no, Esc and wrap round, so cursor left from the first one ends on Esc. The
// clicks aim at the second and third choice in row 10.
TEST(AskYesNoEsc, KeysCursorAndClicks) {
  struct Case {
    const char* answer_in;
    const char* script;
    const char* answer;
  } cases[] = {
      {"", "j", "j"},
      {"", "{Esc}", "\x1b"},
      {"", "{Right}{Enter}", "n"},
      {"", "{Left}{Enter}", "\x1b"},
      {"n", "", "n"},  // an answer on entry is the first key
      {"", "{mouse 10,29}{press left}{wait 5}{release left}", "n"},
      {"", "{mouse 10,37}{press left}{wait 5}{release left}", "\x1b"},
  };
  for (const Case& c : cases) {
    ToolkitSession s(c.script);
    std::string answer = c.answer_in;
    s.Run([&](Toolkit& tk) { AskYesNoEsc(tk, 20, 10, answer); });
    EXPECT_EQ(answer, c.answer) << c.script;
  }
}

}  // namespace
}  // namespace dialog
