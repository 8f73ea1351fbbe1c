#include "pc/machine.h"

#include <gtest/gtest.h>

#include "pc/bios_data.h"

namespace {

pc::Settings DefaultSettings() {
  return pc::Settings();
}

TEST(Memory, OffsetsWrapInsideTheirSegment) {
  pc::Memory m;
  m.Write16(0x1000, 0xFFFF, 0xBEEF);
  EXPECT_EQ(m.Read8(0x1000, 0xFFFF), 0xEF);
  EXPECT_EQ(m.Read8(0x1000, 0x0000), 0xBE);
  EXPECT_EQ(pc::Memory::Linear(0xFFFF, 0x0010), 0x00000u);  // the 1 MiB wrap
}

TEST(Machine, PowerOnBiosDataArea) {
  pc::Machine m(DefaultSettings());
  auto& mem = m.memory();
  EXPECT_EQ(mem.Read8(0x40, pc::bda::kCrtcBase), 0xD4);
  EXPECT_EQ(mem.Read16(0x40, pc::bda::kRegenLength), 0x1000);
  EXPECT_EQ(mem.Read8(0x40, pc::bda::kRows), 24);
  EXPECT_EQ(mem.Read16(0x40, pc::bda::kKeyHead), 0x1E);
  EXPECT_EQ(mem.Read16(0x40, pc::bda::kKeyTail), 0x1E);
  EXPECT_EQ(mem.Read16(0x40, pc::bda::kDisplayMailbox), 0);
  EXPECT_EQ(mem.Read16(0x40, pc::bda::kLptPorts), 0x378);
  // Colour 80x25 initial video, two floppies, two serial ports, one printer.
  EXPECT_EQ(mem.Read16(0x40, pc::bda::kEquipment), 0x0001 | 0x0040 | 0x0020 | 0x0400 | 0x4000);
  // 08:00:00 is 8 * 3600 * 18.2065 = 524347.2 ticks: the clock starts on the next tick.
  EXPECT_EQ(mem.Read32(0x40, pc::bda::kTicks), 524348u);
}

TEST(Machine, MonochromeAdaptersStartInMode7) {
  pc::Settings s;
  ASSERT_FALSE(s.Set("adapter", "hercules"));
  pc::Machine m(s);
  EXPECT_EQ(m.memory().Read8(0x40, pc::bda::kCrtcBase), 0xB4);
  EXPECT_EQ(m.memory().Read8(0x40, pc::bda::kVideoMode), 7);
  EXPECT_EQ(m.memory().Read16(0x40, pc::bda::kEquipment) & 0x30, 0x30);
}

TEST(Machine, AVgaMovesCrtcAndEquipmentBitsWithTheMode) {
  // A VGA with a monochrome display starts in mode 7; its colour text and graphics modes move
  // to the colour CRTC, and back. Other adapters keep the equipment word they started with.
  struct Case {
    const char* adapter;
    std::uint8_t mode, crtc;
    std::uint16_t equipment;
  };
  const Case cases[] = {{"vga-mono", 0x03, 0xD4, 0x20}, {"vga-mono", 0x12, 0xD4, 0x20},
                        {"vga-mono", 0x07, 0xB4, 0x30}, {"vga-mono", 0x0F, 0xB4, 0x30},
                        {"vga", 0x12, 0xD4, 0x20},      {"ega-mono", 0x0F, 0xB4, 0x30},
                        {"hercules", 0x07, 0xB4, 0x30}, {"mcga", 0x13, 0xD4, 0x20}};
  for (const Case& c : cases) {
    pc::Settings s;
    ASSERT_FALSE(s.Set("adapter", c.adapter));
    pc::Machine m(s);
    pc::Regs r;
    r.ax = 0x03;  // refused where the adapter has no colour text
    m.Int(0x10, r);
    r.ax = c.mode;
    m.Int(0x10, r);
    EXPECT_EQ(m.memory().Read8(0x40, pc::bda::kVideoMode), c.mode) << c.adapter;
    EXPECT_EQ(m.memory().Read8(0x40, pc::bda::kCrtcBase), c.crtc) << c.adapter << " " << +c.mode;
    m.Int(0x11, r);
    EXPECT_EQ(r.ax & 0x30, c.equipment) << c.adapter << " " << +c.mode;
  }
}

TEST(Machine, KeyboardRingThroughInt16) {
  pc::Machine m(DefaultSettings());
  ASSERT_TRUE(m.keyboard().Push(0x1E61));
  pc::Regs r;
  r.set_ah(0x01);
  m.Int(0x16, r);
  EXPECT_FALSE(r.zero());
  EXPECT_EQ(r.ax, 0x1E61);
  r.set_ah(0x00);
  m.Int(0x16, r);
  EXPECT_EQ(r.ax, 0x1E61);
  r.set_ah(0x01);
  m.Int(0x16, r);
  EXPECT_TRUE(r.zero());
  // 15 keys fit into the 16-word ring.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(m.keyboard().Push(0x0041));
  EXPECT_FALSE(m.keyboard().Push(0x0041));
  EXPECT_EQ(m.keyboard().Count(), 15);
}

TEST(Machine, IdlePollsJumpToTheNextTickBusyPollsDoNot) {
  pc::Machine m(DefaultSettings());
  const std::uint32_t t0 = m.ReadTicks();
  EXPECT_EQ(m.ReadTicks(), t0 + 1);   // nothing happened in between: idle
  m.memory().Write8(0xB800, 0, 'X');  // output makes the next poll busy
  EXPECT_EQ(m.ReadTicks(), t0 + 1);
  m.WaitTicks(5);
  EXPECT_GE(m.ReadTicks(), t0 + 6);
}

TEST(Machine, ToneEventsFromTheSpeakerPorts) {
  pc::Machine m(DefaultSettings());
  m.Out(0x43, 0xB6);
  const std::uint16_t divisor = 1190000 / 440;
  m.Out(0x42, divisor & 0xFF);
  m.Out(0x42, divisor >> 8);
  m.Out(0x61, m.In(0x61) | 3);
  m.WaitTicks(2);
  m.Out(0x61, m.In(0x61) & ~3);
  ASSERT_EQ(m.speaker().tones().size(), 1u);
  EXPECT_EQ(m.speaker().tones()[0].divisor, divisor);
  EXPECT_NEAR(m.speaker().tones()[0].length_ticks, 2.0, 1.0);
}

TEST(Machine, TimeLimitHaltsAtTheNextPoll) {
  pc::Machine m(DefaultSettings());
  m.SetTimeLimit(1.0);
  EXPECT_THROW(
      {
        for (;;) m.ReadTicks();
      },
      pc::MachineHalt);
  EXPECT_GE(m.clock().seconds_elapsed(), 1.0);
}

}  // namespace

namespace {
TEST(Machine, WaitTicksLetsThatManyTicksPass) {
  pc::Machine m(pc::Settings{});
  m.WaitTicks(1);  // to a tick's start
  for (int n : {1, 4, 18, 91}) {
    const double t0 = m.TicksNow();
    m.WaitTicks(n);
    EXPECT_NEAR(m.TicksNow() - t0, n, 0.01) << n;
  }
}
}  // namespace
