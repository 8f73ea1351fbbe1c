/*
 * Checks the mouse wrappers against a simulated INT 33h driver, both with the driver present and
 * with none. MouseInit runs first in each test because it decides whether a mouse exists, and the
 * later wrappers rely on that answer. The tests then move the pointer or press buttons directly on
 * the driver object and compare what the library reports, or call the library and inspect the
 * driver.
 */
#include "lib/system/mouse.h"

#include <gtest/gtest.h>

#include "lib/system/tests/test_machine.h"
#include "pc/bios_data.h"
#include "pc/mouse/mouse_driver.h"

namespace sys {
namespace {

using testing::LibraryOnMachine;

// Counts INT 33h calls and passes them on to whatever handled them before.
void CountDriverCalls(pc::Machine& m, int& calls) {
  pc::MouseDriver* driver = pc::MouseDriver::Of(m);
  m.SetBiosHandler(0x33, [&calls, driver](pc::Regs& r) {
    ++calls;
    if (driver) driver->Service(r);
  });
}

TEST(Mouse, WithoutADriverZerosAndNoCalls) {
  for (bool half_set_vector : {false, true}) {
    LibraryOnMachine pc({{"mouse", "0"}});
    Library& lib = *pc.lib;
    int calls = 0;
    if (half_set_vector) {
      // Something answers at a vector whose offset word is 0: that is still no mouse.
      const std::uint32_t handler = pc.machine->RegisterCallback([&calls](pc::Regs& r) {
        ++calls;
        r.ax = 0xFFFF;
      });
      // Confirms the premise of this half of the test: the segment is set but the offset word is
      // 0. The handler answers 0xFFFF in AX as a real driver would, so only the vector check can
      // reject it.
      ASSERT_EQ(handler & 0xFFFF, 0u);
      pc.machine->SetVector(0x33, handler);
    }
    std::int16_t present = 7;
    MouseInit(lib, present);
    EXPECT_EQ(present, 0);
    EXPECT_EQ(lib.MousePresentFlag, 0);
    EXPECT_EQ(calls, 0);
    CountDriverCalls(*pc.machine, calls);  // from here on any call would be counted

    // The non-zero starting values show that the wrappers really store zeros and do not merely
    // leave the arguments alone.
    std::int16_t x = 5, y = 5, b = 5, s = 5, n = 5, ax = 1, bx = 2, cx = 3, dx = 4;
    MouseGetState(lib, x, y, b);
    // The OR is 0 only if each of the values is 0.
    EXPECT_EQ(x | y | b, 0);
    x = y = 5;
    MouseGetPresses(lib, 1, s, n, x, y);
    EXPECT_EQ(s | n | x | y, 0);
    MouseCall(lib, ax, bx, cx, dx);
    EXPECT_EQ(ax | bx | cx | dx, 0);
    EXPECT_EQ(MouseStateSize(lib), 0);
    std::string buffer(200, 'x');
    EXPECT_EQ(MouseSaveState(lib, buffer), -1);
    EXPECT_EQ(MouseRestoreState(lib, buffer), -1);
    MouseShow(lib);
    MouseHide(lib);
    MouseSetPos(lib, 10, 10);
    MouseSetRange(lib, 1, 1, 25, 80);
    MouseSetTextCursor(lib, -1, -2);
    EXPECT_EQ(calls, 0);
  }
}

struct RangeCase {
  const char* adapter;
  std::uint8_t mode;
  // The BIOS keeps the number of the last row here, one less than the row count: 24 means 25 rows.
  std::uint8_t rows_byte;
  const char* dos;
  std::int16_t bottom, right;
  int max_x, max_y;
};

TEST(Mouse, SetRangeCellSizes) {
  // The expected limits are the top left pixel of the last cell: (80 - 1) * 8 = 632, (40 - 1) * 16
  // = 624, and for 50 rows 49 * 8 = 392 or 49 * 7 = 343.
  const RangeCase cases[] = {
      {"vga", 3, 24, "5.0", 25, 80, 632, 192},
      {"vga", 1, 24, "5.0", 25, 40, 624, 192},  // 40 columns: 16 pixels a cell
      {"vga", 3, 49, "5.0", 50, 80, 632, 392},
      {"vga", 3, 49, "10.0", 50, 80, 632, 343},  // 7-pixel rows under DOS 10 and later
      {"vga", 3, 42, "10.0", 43, 80, 632, 336},  // 43 rows: still 8
      {"cga", 3, 49, "10.0", 50, 80, 632, 392},  // no EGA answers
  };
  for (const RangeCase& c : cases) {
    LibraryOnMachine pc({{"adapter", c.adapter}, {"dos_version", c.dos}});
    pc::Regs mode;
    mode.ax = c.mode;
    pc.machine->Int(0x10, mode);
    // Written after the mode set, so that INT 10h cannot replace it with its own row count.
    pc.machine->memory().Write8(0x40, pc::bda::kRows, c.rows_byte);
    std::int16_t present = 0;
    MouseInit(*pc.lib, present);
    ASSERT_EQ(present, -1);
    MouseSetRange(*pc.lib, 1, 1, c.bottom, c.right);
    pc::MouseDriver& d = *pc::MouseDriver::Of(*pc.machine);
    // The driver clamps a far-off position to its range, which makes the limit readable as the
    // pointer's position.
    d.MoveToPixel(5000, 5000);
    EXPECT_EQ(d.x(), c.max_x) << c.adapter << " " << c.dos << " " << c.bottom;
    EXPECT_EQ(d.y(), c.max_y) << c.adapter << " " << c.dos << " " << c.bottom;
    d.MoveToPixel(-5, -5);
    EXPECT_EQ(d.x(), 0);
    EXPECT_EQ(d.y(), 0);

    SetMouseCellSize(*pc.lib);
    EXPECT_EQ(pc.lib->MouseCellWidth, c.right == 40 ? 16 : 8);
    EXPECT_EQ(pc.lib->MouseCellHeight, c.max_y == 343 ? 7 : 8);
  }
}

TEST(Mouse, TextCursorMasks) {
  struct Case {
    std::int16_t fore, back;
    std::uint16_t screen, cursor;
  };
  // The driver ANDs the cell with the screen mask and XORs it with the cursor mask. In these cases
  // -1 keeps a colour and -2 inverts it: 0x7000 flips the background bits. A background has three
  // bits, so 12 becomes 4 and gives 0x4000.
  for (const Case& c :
       {Case{-1, -2, 0x7FFF, 0x7000}, Case{-2, -1, 0xF7FF, 0x0700}, Case{14, 1, 0x00FF, 0x1E00},
        Case{-1, 12, 0x0FFF, 0x4000}, Case{-1, -1, 0xFFFF, 0x0000}}) {
    LibraryOnMachine pc;
    std::int16_t present = 0;
    MouseInit(*pc.lib, present);
    MouseSetTextCursor(*pc.lib, c.fore, c.back);
    const pc::PointerView v = pc::MouseDriver::Of(*pc.machine)->View();
    EXPECT_EQ(v.screen_mask, c.screen) << c.fore << "," << c.back;
    EXPECT_EQ(v.cursor_mask, c.cursor) << c.fore << "," << c.back;
    EXPECT_FALSE(v.hardware_text_cursor);
  }
}

TEST(Mouse, StatePressesShowHideAndCall) {
  LibraryOnMachine pc({{"mouse.version", "0x0700"}, {"mouse.irq", "3"}});
  Library& lib = *pc.lib;
  std::int16_t present = 0;
  MouseInit(lib, present);
  EXPECT_EQ(present, -1);
  EXPECT_EQ(lib.MousePresentFlag, 0xFF);
  pc::MouseDriver& d = *pc::MouseDriver::Of(*pc.machine);

  MouseShow(lib);
  EXPECT_TRUE(d.View().visible);
  MouseHide(lib);
  EXPECT_FALSE(d.View().visible);

  MouseSetPos(lib, 100, 40);
  // Two presses of the right button at different places, so the count and the position of the last
  // press can be told apart.
  d.SetButton(1, true);
  d.SetButton(1, false);
  d.MoveToPixel(200, 48);
  d.SetButton(1, true);
  d.SetButton(2, true);
  std::int16_t x = 0, y = 0, buttons = 0;
  MouseGetState(lib, x, y, buttons);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 48);
  // Bit 1 for the right button and bit 2 for the middle one: 2 + 4 = 6.
  EXPECT_EQ(buttons, 6);

  // Saved state: a press already read is reported again after the restore.
  std::string state(static_cast<std::size_t>(MouseStateSize(lib)), '\0');
  ASSERT_FALSE(state.empty());
  std::string too_short(state.size() - 1, '\0');
  EXPECT_EQ(MouseSaveState(lib, too_short), -1);
  EXPECT_EQ(MouseSaveState(lib, state), 0);
  EXPECT_EQ(state.size(), static_cast<std::size_t>(MouseStateSize(lib)));

  std::int16_t status = 0, count = 0;
  MouseGetPresses(lib, 2, status, count, x, y);  // button 2 is the driver's button 1: right
  EXPECT_EQ(status, 6);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(x, 200);
  // Reading the presses resets the driver's counter, so the same question now gives 0. The restore
  // below brings back the count of 2 saved before the first read.
  MouseGetPresses(lib, 2, status, count, x, y);
  EXPECT_EQ(count, 0);
  MouseGetPresses(lib, 3, status, count, x, y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(MouseRestoreState(lib, too_short), -1);
  EXPECT_EQ(MouseRestoreState(lib, state + "longer is fine"), 0);
  MouseGetPresses(lib, 2, status, count, x, y);
  EXPECT_EQ(count, 2);

  // Function 0x24 returns the driver version in BX and the interrupt number in CL; CH holds
  // something else and is masked off.
  std::int16_t ax = 0x24, bx = 0, cx = 0, dx = 0;
  MouseCall(lib, ax, bx, cx, dx);
  EXPECT_EQ(bx, 0x0700);
  EXPECT_EQ(cx & 0xFF, 3);
}

}  // namespace
}  // namespace sys
