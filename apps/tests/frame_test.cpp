/*
 * Checks ProgramFrame on an emulated PC, one adapter at a time. FrameOnMachine builds the machine
 * with a named adapter and a mailbox word in its memory. In the display tests CheckStartDisplay
 * runs first and settles the type code and monochrome flag, and the screen and colour calls then
 * act on those. Results are read back from the machine and console: video mode, text attribute and
 * recorded speaker tones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "apps/small/frame/program_frame.h"
#include "lib/system/library.h"
#include "pc/machine.h"
#include "runtime/runtime.h"

namespace {

using apps::frame::Detection;
using apps::frame::ProgramFrame;

// Each later object is built from earlier ones, so the member order matters: destruction runs in
// reverse, and the frame goes before the machine it works on.
struct FrameOnMachine {
  explicit FrameOnMachine(const std::string& adapter, std::uint16_t mailbox = 0) {
    pc::Settings settings;
    settings.Set("adapter", adapter);
    machine = std::make_unique<pc::Machine>(settings);
    // Written at segment 0x40, offset 0xF0 before the frame exists, so the word is in place when
    // CheckStartDisplay runs.
    machine->memory().Write16(0x40, 0xF0, mailbox);
    rt = std::make_unique<runtime::Runtime>(*machine, "");
    lib = std::make_unique<sys::Library>(*machine);
    frame = std::make_unique<ProgramFrame>(*rt, *lib);
  }
  std::uint8_t mode() { return machine->video().mode().mode; }
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<runtime::Runtime> rt;
  std::unique_ptr<sys::Library> lib;
  std::unique_ptr<ProgramFrame> frame;
};

// The same VGA card gives flag 0 or 1 depending on the word, while the type code stays 7. Hercules
// gets flag 1 even with 0x0404, which gives 0 on VGA.
TEST(ProgramFrame, MonochromeFlagFromAdapterAndMailbox) {
  struct Case {
    const char* adapter;
    std::uint16_t mailbox;
    Detection detection;
    int code;
    int mono;
  } cases[] = {
      {"vga", 0x0202, Detection::kFull, 7, 0},      {"vga", 0x0404, Detection::kFull, 7, 0},
      {"vga", 0x0303, Detection::kFull, 7, 1},      {"vga", 0x0505, Detection::kShort, 7, 1},
      {"vga", 0x0101, Detection::kFull, 7, 0},      {"ega-mono", 0x0404, Detection::kFull, 4, 0},
      {"vga-mono", 0x0202, Detection::kFull, 6, 0}, {"hercules", 0x0404, Detection::kFull, 2, 1},
      {"mcga", 0, Detection::kShort, 3, 0},
  };
  for (const auto& c : cases) {
    FrameOnMachine f(c.adapter, c.mailbox);
    f.frame->CheckStartDisplay(c.detection);
    EXPECT_EQ(f.frame->display_type_code(), c.code) << c.adapter << " " << c.mailbox;
    EXPECT_EQ(f.frame->mono_flag(), c.mono) << c.adapter << " " << c.mailbox;
    // The mailbox is only read.
    EXPECT_EQ(f.machine->memory().Read16(0x40, 0xF0), c.mailbox);
  }
}

TEST(ProgramFrame, ColoursFollowTheFlagAndStayOnHercules) {
  FrameOnMachine colour("vga", 0x0404);
  colour.frame->CheckStartDisplay(Detection::kShort);
  colour.frame->SetUpScreen(40, {15, 5, 5});
  EXPECT_EQ(colour.mode(), 1);
  // Attribute is background * 16 + foreground: 15 on 5 gives 0x5F, and 14 on 2 below gives 0x2E.
  EXPECT_EQ(colour.rt->console.attribute(), 0x5F);
  colour.frame->SetColours(14, 2, 7, 0);
  EXPECT_EQ(colour.rt->console.attribute(), 0x2E);

  FrameOnMachine mono("vga", 0x0303);
  mono.frame->CheckStartDisplay(Detection::kShort);
  mono.frame->SetUpScreen(40, {15, 5, 5});
  EXPECT_EQ(mono.rt->console.attribute(), 0x07);  // start colours only in colour
  // The first pair is for colour, the second for monochrome: with the flag set, 7 on 0 gives 0x07.
  mono.frame->SetColours(14, 2, 7, 0);
  EXPECT_EQ(mono.rt->console.attribute(), 0x07);
  mono.frame->SetUpScreen80();
  EXPECT_EQ(mono.mode(), 3);
  EXPECT_EQ(mono.rt->console.attribute(), 0xF0);

  FrameOnMachine herc("hercules");
  herc.frame->CheckStartDisplay(Detection::kFull);
  // Taken after detection, so the comparison covers just the three colour calls.
  const auto before = herc.rt->console.attribute();
  herc.frame->SetColours(14, 2, 7, 0);
  herc.frame->SetColourPair(1, 4);
  herc.frame->SetColourUnlessMono();
  EXPECT_EQ(herc.rt->console.attribute(), before);
}

TEST(ProgramFrame, FortyColumnsOnAMonochromeCardKeepEighty) {
  FrameOnMachine mda("mda");
  mda.frame->CheckStartDisplay(Detection::kShort);
  mda.frame->SetUpScreen(40, {15, 5, 5});
  EXPECT_EQ(mda.mode(), 7);
  EXPECT_EQ(mda.machine->video().mode().columns, 80);
}

TEST(ProgramFrame, SignalsSoundOneAfterTheOther) {
  FrameOnMachine f("vga");
  f.frame->ErrorBuzz();
  f.frame->ErrorBuzz();
  f.machine->Flush();
  // A reference to the speaker's growing list: after each Flush the new tones follow the old ones,
  // so the jingle starts at index 2 and the fanfare at 5, ending at 26.
  const auto& tones = f.machine->speaker().tones();
  ASSERT_EQ(tones.size(), 2u);
  for (const auto& t : tones) {
    EXPECT_NEAR(t.frequency(), 55, 0.5);
    EXPECT_NEAR(t.length_ticks, 4, 0.1);
  }
  EXPECT_GE(tones[1].start_ticks, tones[0].start_ticks + tones[0].length_ticks - 1e-6);

  f.frame->PlayShortJingle();
  f.machine->Flush();
  ASSERT_EQ(tones.size(), 5u);
  EXPECT_NEAR(tones[2].frequency(), 1046.5, 1);
  EXPECT_NEAR(tones[3].frequency(), 1318.5, 1);
  EXPECT_NEAR(tones[4].frequency(), 1568, 1);

  f.frame->PlayFanfare();
  f.machine->Flush();
  ASSERT_EQ(tones.size(), 5u + 22u);
  EXPECT_NEAR(tones[5].frequency(), 659.25, 1);  // E of octave 3
  EXPECT_NEAR(tones[12].frequency(), 261.6, 1);  // c of octave 2 in thirty-seconds
  EXPECT_NEAR(tones[26].frequency(), 261.6, 1);
  EXPECT_LT(tones[12].length_ticks, tones[5].length_ticks);
}

TEST(ProgramFrame, EndRoutinesLeaveEightyColumnText) {
  struct Case {
    const char* adapter;
    int which;  // 0 ExitProgram, 1 ResetScreenAndExit, 2 RestoreMonoAndExit
    std::uint8_t mode;
  } cases[] = {{"vga", 0, 3}, {"vga", 1, 3}, {"vga", 2, 3}, {"hercules", 2, 7}};
  for (const auto& c : cases) {
    FrameOnMachine f(c.adapter);
    f.frame->CheckStartDisplay(Detection::kFull);
    // VGA starts from 40 columns, so ending in mode 3 shows a real switch back.
    if (!f.frame->hercules()) f.frame->SetUpScreen(40, {15, 5, 5});
    try {
      if (c.which == 0) f.frame->ExitProgram();
      if (c.which == 1) f.frame->ResetScreenAndExit();
      // Reached only when `which` is 2, as the other two routines are expected to leave by
      // throwing runtime::End.
      f.frame->RestoreMonoAndExit();
    } catch (const runtime::End& end) {
      EXPECT_EQ(end.code, 0);
    }
    EXPECT_EQ(f.mode(), c.mode) << c.adapter << " " << c.which;
    EXPECT_EQ(f.machine->video().mode().columns, 80);
  }
}

}  // namespace
