/*
 * Exercises the mouse driver from its two sides: a program's INT 33h calls, made through Mouse,
 * and the host's input, made by moving the pointer and pressing buttons on the driver object. What
 * one side does is mostly checked through the other. Function 0 resets the driver, so tests call
 * it before relying on positions or counters.
 */
#include "pc/mouse/mouse_driver.h"

#include <gtest/gtest.h>

#include "pc/machine.h"

namespace {

// Starts from fresh registers on each call and returns them as the driver left them; ax selects
// the function.
pc::Regs Mouse(pc::Machine& m, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
               std::uint16_t dx = 0, std::uint16_t es = 0) {
  pc::Regs r;
  r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx, r.es = es;
  m.Int(0x33, r);
  return r;
}

pc::Settings With(const char* key, const char* value) {
  pc::Settings s;
  s.Set(key, value);
  return s;
}

TEST(MouseDriver, LoadedOnlyWithAMouse) {
  pc::Machine none(With("mouse", "0"));
  EXPECT_EQ(none.Vector(0x33), 0u);
  EXPECT_EQ(pc::MouseDriver::Of(none), nullptr);
  EXPECT_EQ(none.pointer_input(), nullptr);

  pc::Machine with(With("mouse", "1"));
  const std::uint32_t v = with.Vector(0x33);
  // The low word is the handler's offset and the high word its segment.
  EXPECT_NE(v & 0xFFFF, 0u);
  EXPECT_NE(v >> 16, 0u);
  ASSERT_NE(pc::MouseDriver::Of(with), nullptr);
  EXPECT_EQ(with.pointer_input(), pc::MouseDriver::Of(with));
  const pc::Regs r = Mouse(with, 0x00);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
}

TEST(MouseDriver, ShowCounterAndOverlayLeaveTextMemoryAlone) {
  pc::Machine m{pc::Settings()};
  pc::MouseDriver& d = *pc::MouseDriver::Of(m);
  Mouse(m, 0x00);
  EXPECT_FALSE(d.View().visible);
  const std::uint16_t before = m.memory().Read16(0xB800, 0);
  Mouse(m, 0x01);
  Mouse(m, 0x01);  // showing twice does not need hiding twice
  EXPECT_EQ(d.show_counter(), 0);
  EXPECT_TRUE(d.View().visible);
  Mouse(m, 0x02);
  Mouse(m, 0x02);
  Mouse(m, 0x01);
  // The counter stops at 0 however often the pointer is shown, but hiding keeps counting: two
  // hides give -2, and one show only gets back to -1.
  EXPECT_EQ(d.show_counter(), -1);
  EXPECT_FALSE(d.View().visible);

  // Software text pointer: the front end shows (cell AND screen) XOR cursor.
  Mouse(m, 0x0A, 0, 0x7FFF, 0x7000);
  // The host counts cells from 1, the view from 0.
  d.MoveToCell(3, 5);
  const pc::PointerView v = d.View();
  EXPECT_EQ(v.row, 2);
  EXPECT_EQ(v.col, 4);
  // 0x1E41 AND 0x7FFF is unchanged, and XOR 0x7000 makes it 0x6E41: the same character on another
  // background.
  EXPECT_EQ(d.OverlayCell(0x1E41), 0x6E41);
  EXPECT_EQ(m.memory().Read16(0xB800, 0), before);
}

TEST(MouseDriver, PositionsRangesAndCells) {
  pc::Machine m{pc::Settings()};
  pc::MouseDriver& d = *pc::MouseDriver::Of(m);
  Mouse(m, 0x00);
  pc::Regs r = Mouse(m, 0x03);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 96);
  d.MoveToCell(25, 80);
  r = Mouse(m, 0x03);
  // A cell is 8 units each way, so the last one starts at 79 * 8 = 632 and 24 * 8 = 192.
  EXPECT_EQ(r.cx, 632);
  EXPECT_EQ(r.dx, 192);
  d.MoveToPixel(5000, -3);  // clamped to the screen
  r = Mouse(m, 0x03);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 0);

  Mouse(m, 0x07, 0, 200, 100);  // min and max the wrong way round
  Mouse(m, 0x08, 0, 16, 40);
  // Asks for (0, 0), which lies outside both ranges, so the pointer lands on their lower ends, 100
  // and 16.
  Mouse(m, 0x04, 0, 0, 0);
  r = Mouse(m, 0x03);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 16);

  // 40 columns: 16 pixels a cell.
  pc::Regs mode;
  mode.ax = 0x0001;
  m.Int(0x10, mode);
  Mouse(m, 0x00);
  d.MoveToCell(1, 40);
  EXPECT_EQ(Mouse(m, 0x03).cx, 624);

  // A mode set gives the driver the new mode's screen, without a reset.
  Mouse(m, 0x08, 0, 0, 50);
  mode.ax = 0x0003;
  m.Int(0x10, mode);
  EXPECT_EQ(m.video().mode().columns, 80);
  d.MoveToCell(25, 80);
  // Had the old vertical limit of 50 survived the mode set, row 25 could not be reached.
  EXPECT_EQ(Mouse(m, 0x03).dx, 192);
}

TEST(MouseDriver, PressCountsAndSavedState) {
  pc::Machine m{pc::Settings()};
  pc::MouseDriver& d = *pc::MouseDriver::Of(m);
  Mouse(m, 0x00);
  d.MoveToPixel(80, 40);
  d.SetButton(1, true);
  d.MoveToPixel(160, 48);
  d.SetButton(1, false);
  d.SetButton(1, true);
  // Button 1 is reported as bit 1, hence 2.
  EXPECT_EQ(Mouse(m, 0x03).bx, 2);

  // The saved state keeps the press counters and the last-press positions.
  const std::uint16_t size = Mouse(m, 0x15).bx;
  ASSERT_GT(size, 0);
  // ES:DX points at the buffer, here 2000:0100. The save has to precede the reads below, because
  // they clear the counters that the restore must bring back.
  Mouse(m, 0x16, 0, 0, 0x100, 0x2000);

  pc::Regs r = Mouse(m, 0x05, 1);
  EXPECT_EQ(r.ax, 2);  // buttons held now
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 160);
  EXPECT_EQ(r.dx, 48);
  EXPECT_EQ(Mouse(m, 0x05, 1).bx, 0);  // the count resets on each read
  EXPECT_EQ(Mouse(m, 0x05, 0).bx, 0);
  r = Mouse(m, 0x06, 1);
  // One release happened, at (160, 48), against two presses.
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 160);

  Mouse(m, 0x17, 0, 0, 0x100, 0x2000);
  r = Mouse(m, 0x05, 1);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 160);
  EXPECT_EQ(Mouse(m, 0x06, 1).bx, 1);
}

TEST(MouseDriver, VersionTypeAndInterruptLine) {
  pc::Settings s;
  s.Set("mouse.version", "0x0626");
  s.Set("mouse.type", "4");
  s.Set("mouse.irq", "12");
  pc::Machine m(s);
  const pc::Regs r = Mouse(m, 0x24);
  EXPECT_EQ(r.bx, 0x0626);
  // CH returns the mouse type and CL the interrupt line.
  EXPECT_EQ(r.ch(), 4);
  EXPECT_EQ(r.cl(), 12);
}

}  // namespace
