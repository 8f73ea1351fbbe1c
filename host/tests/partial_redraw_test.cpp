// Drawing only what changed gives the same picture as drawing everything: the display's
// cells, and the window's surface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "host/interactive/display_picture.h"
#include "host/window/surface_presenter.h"
#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"

namespace {

// One renderer keeps its state through all steps and is compared each time with a picture drawn
// from nothing, so a cell it fails to notice as changed shows up as a difference.
TEST(PartialRedraw, ChangedCellsOnlyGiveTheWholePicture) {
  pc::Settings settings;
  // The mouse has to be on before the machine is built from these settings, as the steps below use
  // pointer_input() without checking it.
  ASSERT_EQ(settings.Set("mouse", "1"), std::nullopt);
  pc::Machine machine(settings);
  // Text memory holds two bytes a cell, character then attribute; cell 81 starts at offset 162,
  // the second column of the second row.
  auto put = [&](int cell, std::uint8_t ch, std::uint8_t attr) {
    machine.memory().Write8(0xB800, static_cast<std::uint16_t>(cell * 2), ch);
    machine.memory().Write8(0xB800, static_cast<std::uint16_t>(cell * 2 + 1), attr);
  };
  auto pointer = [&](int function) {
    pc::Regs r;
    r.ax = static_cast<std::uint16_t>(function);
    machine.Int(0x33, r);
  };
  // The order matters, because each change builds on the ones before: the moves redraw a pointer
  // only after function 1 has shown it, and function 2 hides it again.
  const std::vector<std::function<void()>> changes = {
      [&] { put(0, 'A', 0x1E); },
      [&] { put(81, 'B', 0x8F); },  // blinking
      [&] { machine.video().SetCursorPosition(0, 3, 4); },
      [&] { pointer(1); },  // the pointer shown over its cell
      [&] { machine.pointer_input()->MoveToCell(1, 1); },
      [&] { machine.pointer_input()->MoveToCell(2, 2); },
      [&] {  // the hardware-cursor pointer: scan lines 2 to 5 of its cell inverted
        pc::Regs r;
        r.ax = 0x0A, r.bx = 1, r.cx = 2, r.dx = 5;
        machine.Int(0x33, r);
      },
      [&] { machine.pointer_input()->MoveToCell(3, 3); },
      [&] { pointer(2); },
      [&] { machine.video().SetCursorPosition(0, 24, 79); },
      [&] {
        // Port 0x3C8 selects the colour and three writes to 0x3C9 give its red, green and blue
        // from 0 to 63, so colour 1 turns full red without any cell changing.
        machine.io().Out(0x3C8, 1), machine.io().Out(0x3C9, 63), machine.io().Out(0x3C9, 0),
            machine.io().Out(0x3C9, 0);
      },                                       // a DAC colour
      [&] { machine.io().Out(0x3C6, 0x0F); },  // the pel mask
  };
  host::DisplayRenderer renderer;
  pc::Frame partial, whole;
  int step = 0;
  for (const auto& change : changes) {
    change();
    // Going from one phase to the next flips just one of the two flags, so each blink is also
    // redrawn on its own.
    for (const host::BlinkPhase phase :
         {host::BlinkPhase{true, true}, host::BlinkPhase{false, true},
          host::BlinkPhase{false, false}, host::BlinkPhase{true, false}}) {
      renderer.Render(machine, phase, true, partial);
      host::RenderDisplay(machine, phase, true, whole);
      ASSERT_EQ(partial.width, whole.width);
      EXPECT_TRUE(partial.rgb == whole.rgb) << "step " << step;
    }
    ++step;
  }
}

TEST(PartialRedraw, TheSurfaceShowsTheLastFrameWhateverCameBefore) {
  pc::Frame a;
  a.width = 64, a.height = 40;
  a.rgb.assign(64 * 40 * 3, 0);
  for (std::size_t i = 0; i < a.rgb.size(); ++i) a.rgb[i] = static_cast<std::uint8_t>(i * 7);
  // b differs from a in a block 3 pixels wide and 4 high, in the first colour byte alone.
  pc::Frame b = a;
  for (int y = 10; y < 14; ++y)
    for (int x = 20; x < 23; ++x) b.rgb[(y * 64 + x) * 3] ^= 0xFF;
  // Scaled up by 2.5 into a larger surface with a border.
  const host::WindowRect display{5, 3, 160, 100};
  auto surface = [] {
    return SDL_CreateRGBSurfaceWithFormat(0, 170, 110, 32, SDL_PIXELFORMAT_RGB888);
  };
  SDL_Surface* stepwise = surface();
  SDL_Surface* direct = surface();
  host::SurfacePresenter one, two;
  const SDL_Rect first = one.Draw(a, stepwise, display, 0x102030, false);
  // The first draw has nothing to build on and reports the full surface width, border included.
  EXPECT_EQ(first.w, 170);
  const SDL_Rect changed = one.Draw(b, stepwise, display, 0x102030, false);
  EXPECT_GT(changed.w, 0);
  // At 2.5 times the block covers about 8 by 10 pixels, far below the limit of 1870.
  EXPECT_LT(changed.w * changed.h, 170 * 110 / 10) << "only the changed part";
  EXPECT_EQ(one.Draw(b, stepwise, display, 0x102030, false).w, 0) << "nothing changed";
  two.Draw(b, direct, display, 0x102030, false);
  // The pitch is in bytes, hence the division by 4 for 32-bit pixels.
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 170; ++x)
      ASSERT_EQ(static_cast<std::uint32_t*>(stepwise->pixels)[y * stepwise->pitch / 4 + x],
                static_cast<std::uint32_t*>(direct->pixels)[y * direct->pitch / 4 + x])
          << x << "," << y;
  SDL_FreeSurface(stepwise);
  SDL_FreeSurface(direct);
}

}  // namespace
