// The window front end against SDL's offscreen video driver: what the window shows is read
// back after each present and compared with the renderer's frame of the same machine state.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "host/headless/screen_dump.h"
#include "host/tests/front_end_demo.h"
#include "host/window/window_front_end.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/video/render.h"

namespace {

struct Shot {
  pc::Frame window;
  host::BlinkPhase phase;
};

class WindowFrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // The window's surface straight in memory, not through OpenGL (whose drivers keep
    // allocations that the leak checker reports).
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  }

  static pc::Settings Settings(bool mouse = false) {
    pc::Settings s;
    EXPECT_FALSE(s.Set("mouse", mouse ? "1" : "0"));
    return s;
  }

  // Runs `draw` in a window of the given size, lets the screen be presented, and returns the
  // window's last picture.
  static Shot Show(pc::Machine& machine, int w, int h, bool aspect,
                   const std::function<void()>& draw) {
    std::optional<Shot> shot;
    host::WindowOptions options;
    options.width = w;
    options.height = h;
    options.aspect_4_3 = aspect;
    options.after_present = [&](const pc::Frame& f, const host::BlinkPhase& p) {
      shot = Shot{f, p};
    };
    const std::string err = host::RunWindowFrontEnd(
        machine,
        [&] {
          draw();
          machine.WaitTicks(1);
        },
        options);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(shot.has_value());
    return shot.value_or(Shot{});
  }

  static pc::Frame Rendered(pc::Machine& machine, const host::BlinkPhase& phase) {
    pc::RenderOptions o;
    o.blink_on = phase.attribute_on;
    o.cursor_on = phase.cursor_on;
    o.nine_dot_cells = true;
    return pc::RenderScreen(machine, o);
  }

  // Pixels where two pictures of one size differ, as a bounding box (empty: none).
  struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
  };
  static Box Differences(const pc::Frame& a, const pc::Frame& b) {
    Box box;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (a.At(x, y) != b.At(x, y)) {
          box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
          box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
        }
    return box;
  }

  static void SetMode(pc::Machine& m, std::uint8_t mode) {
    pc::Regs r;
    r.ax = mode;
    m.Int(0x10, r);
  }
  // Blocks of the 16 colours (8 pixels wide, 10 high), so that scaled pictures keep them.
  static void DrawColourBlocks(pc::Machine& m, int colours, int width = 0, int height = 0) {
    const pc::ModeInfo& mode = m.video().mode();
    for (int y = 0; y < (height ? height : mode.height); ++y)
      for (int x = 0; x < (width ? width : mode.width); ++x) {
        pc::Regs r;
        r.ax = static_cast<std::uint16_t>(0x0C00 | ((x / 8 + y / 10) % colours));
        r.cx = static_cast<std::uint16_t>(x);
        r.dx = static_cast<std::uint16_t>(y);
        r.bx = 0;
        m.Int(0x10, r);
      }
  }
};

TEST_F(WindowFrontEnd, TextScreenIsTheRenderersFrame) {
  pc::Machine machine(Settings());
  const Shot shot = Show(machine, 720, 400, false, [&] { host_test::DrawDemoScreen(machine); });
  const pc::Frame expected = Rendered(machine, shot.phase);
  ASSERT_EQ(expected.width, 720);
  ASSERT_EQ(shot.window.width, 720);
  ASSERT_EQ(shot.window.height, 400);
  EXPECT_TRUE(Differences(shot.window, expected).empty());
}

TEST_F(WindowFrontEnd, GraphicsScreenAtFourToThree) {
  // 640x480 fills a 640x480 window exactly.
  {
    pc::Machine machine(Settings());
    const Shot shot = Show(machine, 640, 480, true, [&] {
      SetMode(machine, 0x12);
      DrawColourBlocks(machine, 16);
    });
    const pc::Frame expected = Rendered(machine, shot.phase);
    ASSERT_EQ(expected.width, 640);
    ASSERT_EQ(expected.height, 480);
    EXPECT_TRUE(Differences(shot.window, expected).empty());
  }
  // 320x200 is stretched to 4:3 in a 640x480 window: each pixel covers 2 x 2.4 window pixels.
  {
    pc::Machine machine(Settings());
    const Shot shot = Show(machine, 640, 480, true, [&] {
      SetMode(machine, 0x04);
      DrawColourBlocks(machine, 4);
    });
    const pc::Frame expected = Rendered(machine, shot.phase);
    ASSERT_EQ(expected.width, 320);
    ASSERT_EQ(expected.height, 200);
    int same = 0, total = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x, ++total)
        same += shot.window.At(2 * x + 1, static_cast<int>((y + 0.5) * 2.4)) == expected.At(x, y);
    EXPECT_GT(same, total * 95 / 100) << same << " of " << total;
  }
}

TEST_F(WindowFrontEnd, PointerOverlayOnlyAtThePointer) {
  // Text: the cell under the pointer is shown through the driver's masks.
  {
    pc::Machine machine(Settings(true));
    ASSERT_NE(pc::MouseDriver::Of(machine), nullptr);
    const Shot shot = Show(machine, 720, 400, false, [&] {
      host_test::DrawDemoScreen(machine);
      pc::Regs r;
      r.ax = 0x0001;  // show the pointer
      machine.Int(0x33, r);
      machine.pointer_input()->MoveToCell(1, 3);
    });
    const Box box = Differences(shot.window, Rendered(machine, shot.phase));
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.x0 / 9, 2);
    EXPECT_EQ(box.x1 / 9, 2);
    EXPECT_EQ(box.y0 / 16, 0);
    EXPECT_EQ(box.y1 / 16, 0);
  }
  // Graphics: the 16x16 pointer around its hot spot (the driver's first pointer is black: it
  // shows on colours).
  {
    pc::Machine machine(Settings(true));
    const Shot shot = Show(machine, 640, 480, true, [&] {
      SetMode(machine, 0x12);
      DrawColourBlocks(machine, 16, 160, 160);
      pc::Regs r;
      r.ax = 0x0001;
      machine.Int(0x33, r);
      machine.pointer_input()->MoveToPixel(100, 100);
    });
    const pc::PointerView view = pc::MouseDriver::Of(machine)->View();
    const Box box = Differences(shot.window, Rendered(machine, shot.phase));
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.x0, 100 - view.hot_x);
    EXPECT_LT(box.x1, 100 - view.hot_x + 16);
    EXPECT_GE(box.y0, 100 - view.hot_y);
    EXPECT_LT(box.y1, 100 - view.hot_y + 16);
  }
}

TEST_F(WindowFrontEnd, KeysMouseAndClose) {
  pc::Machine machine(Settings(true));
  host_test::RegisterDemoProgram(machine.programs());
  bool sent = false, closed = false;
  host::WindowOptions options;
  options.width = 720;
  options.height = 400;
  options.aspect_4_3 = false;
  options.after_present = [&](const pc::Frame&, const host::BlinkPhase&) {
    const int first = host_test::kDemoKeyRow + 1;
    if (sent && !closed && host::ScreenRow(machine, first + 3).substr(0, 3) == "key") {
      closed = true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    if (sent) return;
    sent = true;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "ä§", sizeof e.text.text);
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F5;
    e.key.keysym.sym = SDLK_F5;
    SDL_PushEvent(&e);
    e.key.keysym.scancode = SDL_SCANCODE_PRINTSCREEN;  // a screenshot, not a key
    e.key.keysym.sym = SDLK_PRINTSCREEN;
    SDL_PushEvent(&e);
    e.key.keysym.scancode = SDL_SCANCODE_LALT;
    e.key.keysym.sym = SDLK_LALT;
    e.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&e);
    // Alt+K, with the letter as text after it as X11 sends it: only the Alt combination.
    e.key.keysym.scancode = SDL_SCANCODE_K;
    e.key.keysym.sym = SDLK_k;
    SDL_PushEvent(&e);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "k", sizeof text.text.text);
    SDL_PushEvent(&text);
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 95;  // column 11, row 3
    e.motion.y = 40;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 95;
    e.button.y = 40;
    SDL_PushEvent(&e);
  };
  // Screenshots go into the current folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tbx-window-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::string reason;
  const std::string err = host::RunWindowFrontEnd(
      machine,
      [&] {
        try {
          machine.RunBuiltin(host_test::kDemoProgram, "");
        } catch (const pc::MachineHalt& halt) {
          reason = halt.reason;
        }
      },
      options);
  std::filesystem::current_path(previous);
  std::vector<std::filesystem::path> pngs;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    pngs.push_back(entry.path());
  std::filesystem::remove_all(folder);
  ASSERT_EQ(err, "");
  EXPECT_EQ(reason, "window closed");
  ASSERT_EQ(pngs.size(), 1u);
  EXPECT_EQ(pngs[0].extension(), ".png");
  EXPECT_EQ(pngs[0].filename().string().substr(0, 4), "tbx-");
  const int row = host_test::kDemoKeyRow + 1;
  EXPECT_EQ(host::ScreenRow(machine, row).substr(0, 8), host_test::DemoKeyText(0x0084));
  EXPECT_EQ(host::ScreenRow(machine, row + 1).substr(0, 8), host_test::DemoKeyText(0x0015));
  EXPECT_EQ(host::ScreenRow(machine, row + 2).substr(0, 8), host_test::DemoKeyText(0x3F00));
  EXPECT_EQ(host::ScreenRow(machine, row + 3).substr(0, 8), host_test::DemoKeyText(0x2500));
  EXPECT_EQ(host::ScreenRow(machine, row + 4).substr(0, 8), "        ");
  EXPECT_TRUE(machine.keyboard().ShiftFlags() & pc::shift::kAlt);
  const pc::MouseDriver* mouse = pc::MouseDriver::Of(machine);
  EXPECT_EQ(mouse->x(), 80);
  EXPECT_EQ(mouse->y(), 16);
  EXPECT_EQ(mouse->buttons() & 1, 1);
}

}  // namespace
