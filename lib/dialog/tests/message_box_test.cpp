/*
 * Checks what MessageBox and WaitPrinterReady put on the screen, which key they hand back and what
 * they leave behind. Each test gives a ToolkitSession a script of keys and named snapshots, runs
 * the dialog inside Run, and then compares characters and attributes by 1-based row and column. A
 * snapshot placed before a key shows the box while it waits for that key; calls without a name
 * read the final screen.
 */
#include "lib/dialog/message_box.h"

#include <gtest/gtest.h>

#include "lib/dialog/display_setup.h"
#include "lib/dialog/tests/toolkit_session.h"

namespace dialog {
namespace {

using testing::ToolkitSession;

// The desktop every box test starts from.
void Desktop(Toolkit& tk) {
  // The pattern makes a kept character under the shadow distinguishable from an erased one.
  PaintBackground(tk, 1, 25);
}

TEST(MessageBox, OneLineBoxWithFrameShadowAndRestore) {
  ToolkitSession s("{snap box}x");
  std::string key;
  std::int16_t attr = 31;
  testing::Screen before;
  s.Run([&](Toolkit& tk) {
    Desktop(tk);
    // Taken after the desktop is painted, since that is the state the box must bring back.
    before = s.Now();
    tk.MessageLines[1] = "Datei nicht gefunden";
    MessageBox(tk, 1, key, attr);
  });
  EXPECT_EQ(key, "x");
  EXPECT_EQ(attr, 31);
  // w = 24, left = 28, top = 21: the box on rows 21-23, columns 28-51.
  EXPECT_EQ(s.Text("box", 21, 27, 26), "▒╔══════════════════════╗▒");
  // Twenty characters plus a blank and a frame on each side make w = 24. The strip is one column
  // wider at both ends, so a box that is too wide would show.
  EXPECT_EQ(s.Text("box", 22, 27, 26), "▒║ Datei nicht gefunden ║▒");
  EXPECT_EQ(s.Text("box", 23, 27, 26), "▒╚══════════════════════╝▒");
  EXPECT_EQ(s.AttrRun("box", 21, 28, 24), 31);
  EXPECT_EQ(s.AttrRun("box", 23, 28, 24), 31);
  // The shadow keeps the characters and darkens them: row 24 from column 30 to 53, and columns
  // 52-53 of rows 22-24; column 29 of row 24 and row 21's columns 52-53 stay untouched.
  EXPECT_EQ(s.Text("box", 24, 30, 24), "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒");
  EXPECT_EQ(s.AttrRun("box", 24, 30, 24), 8);
  EXPECT_EQ(s.Attr("box", 24, 29), 7);
  for (int row : {22, 23, 24}) EXPECT_EQ(s.AttrRun("box", row, 52, 2), 8) << row;
  EXPECT_EQ(s.AttrRun("box", 21, 52, 2), 7);
  // Afterwards the desktop is back as it was.
  const testing::Screen after = s.Now();
  EXPECT_EQ(after.chars, before.chars);
  EXPECT_EQ(after.attrs, before.attrs);
}

TEST(MessageBox, MonochromeWritesTheLinesInReverseAndReturnsTheAttribute) {
  ToolkitSession s("{snap box}{Esc}", {{"adapter", "hercules"}});
  std::string key;
  std::int16_t attr = 127;
  s.Run([&](Toolkit& tk) {
    DetectDisplay(tk);
    // ASSERT_EQ leaves only this lambda; the checks after Run are still carried out.
    ASSERT_EQ(tk.MonoFlag, 1);
    tk.MessageLines[1] = "Hallo";
    MessageBox(tk, 1, key, attr);
  });
  EXPECT_EQ(key, "\x1b");
  // The attribute is passed both ways: 127 goes in and the text's 112 comes out.
  EXPECT_EQ(attr, 112);
  // w = 9, left = 36: frame and face in 127, the text in 112.
  EXPECT_EQ(s.Text("box", 22, 36, 9), "║ Hallo ║");
  EXPECT_EQ(s.Attr("box", 22, 36), 127);
  EXPECT_EQ(s.Attr("box", 22, 37), 127);
  EXPECT_EQ(s.AttrRun("box", 22, 38, 5), 112);
}

TEST(MessageBox, ExtendedKeyComesBackAsItsScanCharacter) {
  ToolkitSession s("{F1}");
  std::string key;
  std::int16_t attr = 31;
  s.Run([&](Toolkit& tk) {
    tk.MessageLines[1] = "Hilfe";
    MessageBox(tk, 1, key, attr);
  });
  // F1's scan code 59 is the character ';'. The call has no extended flag to return, so a typed
  // ';' would look the same.
  EXPECT_EQ(key, ";");
}

TEST(WaitPrinterReady, ReadyPrinterShowsNothingAndNoStopsBeforeTheTest) {
  for (const char* answer_in : {"", "n"}) {
    ToolkitSession s("");
    std::string answer = answer_in;
    testing::Screen before;
    s.Run([&](Toolkit& tk) {
      before = s.Now();
      WaitPrinterReady(tk, 0, answer);
    });
    // The script holds no key, so the call has to come back without waiting for one.
    EXPECT_FALSE(s.halted()) << answer_in;
    EXPECT_EQ(answer, answer_in);
    EXPECT_EQ(s.Now().chars, before.chars);
  }
}

TEST(WaitPrinterReady, PrinterOffShowsTheBoxUntilEsc) {
  // The printer stays offline, so the 'a' only brings the box up again, and Esc ends the loop.
  ToolkitSession s("{snap off}a{snap again}{Esc}", {{"printer1", "offline"}});
  std::string answer;
  s.Run([&](Toolkit& tk) { WaitPrinterReady(tk, 0, answer); });
  EXPECT_EQ(answer, "\x1b");
  // w = 26, left = 27, top = 19.
  EXPECT_EQ(s.Text("off", 19, 27, 26), "╔════════════════════════╗");
  EXPECT_EQ(s.Text("off", 20, 29, 22), " Drucker anstellen !!!");
  EXPECT_EQ(s.Text("off", 21, 29, 22), " Eine Taste Drücken ! ");
  EXPECT_EQ(s.Text("again", 22, 29, 22), " ! Zurück mit [Esc] ! ");
  EXPECT_EQ(s.AttrRun("off", 20, 27, 26), 112);
}

}  // namespace
}  // namespace dialog
