/*
 * Checks display detection, the colour tables derived from it, the background pattern, the beeps,
 * the text helpers and the toolkit's starting values. Tests that depend on hardware choose the
 * adapter through the session or write to the emulated machine's memory, then look at the toolkit,
 * the screen or the recorded speaker tones.
 */
#include "lib/dialog/display_setup.h"

#include <gtest/gtest.h>

#include "lib/dialog/tests/toolkit_session.h"
#include "lib/dialog/text_case.h"
#include "pc/bios_data.h"

namespace dialog {
namespace {

using testing::ToolkitSession;

TEST(DetectDisplay, AdapterAndMailbox) {
  struct Case {
    const char* adapter;
    std::uint16_t mailbox;
    int code, mono, start;
  } cases[] = {
      {"mda", 0, 1, 0, 4},  // an MDA alone does not make the toolkit monochrome
      {"hercules", 0, 2, 1, 4}, {"vga-mono", 0, 6, 1, 4}, {"vga", 0x0303, 7, 1, 2},
      {"vga", 0x0505, 7, 1, 4}, {"vga", 0x0202, 7, 0, 2}, {"vga-mono-on-colour", 0x0404, 11, 0, 4},
  };
  for (const Case& c : cases) {
    ToolkitSession s("", {{"adapter", c.adapter}});
    int code = 0, mono = 0, start = 0;
    s.Run([&](Toolkit& tk) {
      // Has to be in memory before detection runs. In the three plain vga cases the adapter code
      // stays 7 and this word alone changes the result: 0x0303 gives mono 1 and start 2, 0x0505
      // mono 1 and start 4, 0x0202 mono 0 and start 2.
      s.machine().memory().Write16(pc::bda::kSegment, pc::bda::kDisplayMailbox, c.mailbox);
      DetectDisplay(tk);
      code = tk.AdapterCode, mono = tk.MonoFlag, start = tk.StartKind;
    });
    EXPECT_EQ(code, c.code) << c.adapter << " " << c.mailbox;
    EXPECT_EQ(mono, c.mono) << c.adapter << " " << c.mailbox;
    EXPECT_EQ(start, c.start) << c.adapter << " " << c.mailbox;
  }
}

TEST(SetMenuColours, ColourMonochromeHerculesAndKeep) {
  ToolkitSession s("", {{"adapter", "hercules"}});
  s.Run([&](Toolkit& tk) {
    tk.BoxColours.assign(16, 9);
    // A keep of 1 spares BoxColours for one call and comes back as 0, so the second call below
    // overwrites them.
    std::int16_t keep = 1;
    SetMenuColours(tk, keep);  // colour: the program has not detected anything yet
    EXPECT_EQ(keep, 0);
    EXPECT_EQ(tk.MenuAttributes, (std::array<std::int16_t, 5>{48, 120, 79, 52, 79}));
    EXPECT_EQ(tk.BoxColours, std::vector<std::int16_t>(16, 9));
    DetectDisplay(tk);
    SetMenuColours(tk, keep);
    EXPECT_EQ(tk.MenuAttributes, (std::array<std::int16_t, 5>{112, 7, 7, 7, 7}));
    EXPECT_EQ(tk.ColourTable[0], 0);
    EXPECT_EQ(tk.ColourTable[8], 7);
    EXPECT_EQ(tk.ColourTable[15], 15);
    // Checked on both sides of each limit: entries 1 to 13 are replaced, 0 and 14 keep their 9.
    EXPECT_EQ(tk.BoxColours[0], 9);
    EXPECT_EQ(tk.BoxColours[1], 7);
    EXPECT_EQ(tk.BoxColours[13], 7);
    EXPECT_EQ(tk.BoxColours[14], 9);
    // Set by hand, without a new detection: MonoFlag stays as it was, and the adapter code alone
    // selects another set of attributes.
    tk.AdapterCode = 6;
    SetMenuColours(tk, keep);
    EXPECT_EQ(tk.MenuAttributes, (std::array<std::int16_t, 5>{127, 7, 15, 7, 112}));
  });
  EXPECT_EQ(s.runtime_error(), 0);
}

TEST(PaintBackground, PatternWithSideBars) {
  ToolkitSession s("");
  s.Run([&](Toolkit& tk) { PaintBackground(tk, 3, 4); });
  for (int row : {3, 4}) {
    EXPECT_EQ(s.Text(row, 1, 3), "│▒▒");
    EXPECT_EQ(s.Text(row, 80, 1), "│");
    EXPECT_EQ(s.Attr(row, 1), 3);
    EXPECT_EQ(s.AttrRun(row, 2, 78), 7);
    EXPECT_EQ(s.Attr(row, 80), 3);
  }
  // The row after the last one asked for must stay blank.
  EXPECT_EQ(s.Text(5, 1, 3), "   ");
}

// A tone sounds only with flag 1 and kind 0 or 1. The frequency may be off by one percent, which
// is 8.8 Hz at 880.
TEST(Beep, KindsAndSoundFlag) {
  struct Case {
    int flag, kind;
    double hz;  // 0: silent
  } cases[] = {{1, 0, 880}, {1, 1, 60}, {0, 1, 0}, {2, 0, 0}, {1, 2, 0}};
  for (const Case& c : cases) {
    ToolkitSession s("");
    s.Run([&](Toolkit& tk) {
      tk.SoundFlag = static_cast<std::int16_t>(c.flag);
      Beep(tk, static_cast<std::int16_t>(c.kind));
    });
    s.machine().Flush();
    const auto& tones = s.machine().speaker().tones();
    if (c.hz == 0) {
      EXPECT_TRUE(tones.empty()) << c.flag << " " << c.kind;
    } else {
      ASSERT_EQ(tones.size(), 1u) << c.flag << " " << c.kind;
      EXPECT_NEAR(tones[0].frequency(), c.hz, c.hz / 100);
    }
  }
}

// Texts are code page 437 bytes: \x84 becomes \x8E, while \xE1 has no capital and stays. The A is
// written as \x41 because \x90A would be read as a single escape.
TEST(TextCase, UmlautsAndPadding) {
  EXPECT_EQ(UpperCase("\x84\x94\x81 \xE1z"), "\x8E\x99\x9A \xE1Z");
  EXPECT_EQ(LowerCase("\x8E\x99\x9A\x90\x41"), "\x84\x94\x81\x90\x61");  // É stays
  EXPECT_EQ(PadRight("abc", 3), "abc");
  EXPECT_EQ(PadRight("", 4), "    ");
  EXPECT_EQ(PadRight("abcdef", 3), "abcdef");  // longer texts come back as they are
  std::int16_t x = 0x1234;
  SetLowByte(x, -5);
  // The high byte 0x12 stays, and -5 goes in as 5.
  EXPECT_EQ(x, 0x1205);
  x = -300;  // -300 \ 256 truncates to -1
  SetLowByte(x, 7);
  // Truncation gives -1 * 256 + 7 = -249; rounding down to -2 would give -505.
  EXPECT_EQ(x, -249);
}

// Fixes the starting values that other code counts on, such as the first saved rectangle beginning
// at word 1 with depth 1.
TEST(Toolkit, StartStateAsProgramsSetItUp) {
  ToolkitSession s("");
  s.Run([&](Toolkit& tk) {
    EXPECT_EQ(tk.ScreenSaveStack.depth, 1);
    EXPECT_EQ(tk.ScreenSaveStack.start[1], 1);
    EXPECT_EQ(tk.EnterKeyText, "\r");
    EXPECT_EQ(tk.FieldCharSet.size(), 99u);
    EXPECT_NE(tk.FieldCharSet.find('\x15'), std::string::npos);  // §
    EXPECT_EQ(tk.FieldCharSet.back(), '"');
    EXPECT_EQ(tk.MessageLines.size(), 11u);
    EXPECT_EQ(tk.MouseRowDivisor, 8);
  });
}

}  // namespace
}  // namespace dialog
