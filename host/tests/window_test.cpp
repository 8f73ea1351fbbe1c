// The window front end against SDL's offscreen video driver: what the window shows is read
// back after each present and compared with the renderer's frame of the same machine state.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "host/headless/screen_dump.h"
#include "host/tests/front_end_demo.h"
#include "host/tests/offscreen_window.h"
#include "host/window/window_front_end.h"
#include "host/window/window_geometry.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/tests/dos_test_util.h"
#include "pc/video/render.h"

namespace {

// Compares what SDL's offscreen window shows with a frame drawn straight from the same
// pc::Machine. Tests hand RunWindowFrontEnd a body that draws or runs the demo program, and
// collect results in after_present. For still pictures, Show keeps the last frame with its blink
// phase, Rendered redraws the machine in that phase, and Differences boxes the pixels that
// disagree. Input tests push SDL events from after_present, watch for the effect on the demo's
// screen or the window title, then push SDL_QUIT, which leaves the demo through a MachineHalt.
// Rendered reads the machine as it stands, so the screen must not change between the run and that
// call.
struct Shot {
  pc::Frame window;
  host::BlinkPhase phase;
};

class WindowFrontEnd : public ::testing::Test {
 protected:
  void SetUp() override { host_test::UseOffscreenWindow(); }

  // Set returns an error or nothing, so EXPECT_FALSE passes when the value was accepted.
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
      // Overwritten at each present, so the last one wins. The phase must come from the same
      // present as the frame, or blinking text and the cursor would differ in Rendered.
      shot = Shot{f, p};
    };
    const std::string err = host::RunWindowFrontEnd(
        machine,
        [&] {
          draw();
          // Gives the front end a tick (about 55 ms) to present what was drawn before the body
          // returns and the run ends.
          machine.WaitTicks(1);
        },
        options);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(shot.has_value());
    // The function returns a value, so it can't use ASSERT. Without a present it has already
    // failed above and hands back an empty Shot instead of reading an empty optional.
    return shot.value_or(Shot{});
  }

  static pc::Frame Rendered(pc::Machine& machine, const host::BlinkPhase& phase) {
    pc::RenderOptions o;
    o.blink_on = phase.attribute_on;
    o.cursor_on = phase.cursor_on;
    // Nine dots make 80 columns 720 pixels wide, the window width the text tests use. Graphics
    // modes keep their own width.
    o.nine_dot_cells = true;
    return pc::RenderScreen(machine, o);
  }

  // Pixels where two pictures of one size differ, as a bounding box (empty: none).
  struct Box {
    // The minima start above any coordinate and the maxima below, so the first differing pixel
    // sets all four. An x1 still at -1 means none differed. Both corners are inclusive.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
  };
  // The loops run over the size of a only, so b must be at least as large, and an a without pixels
  // yields an empty box. Assert the sizes before relying on an empty result.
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
    // The mode is 8 bits wide, so AH stays 0, the BIOS call that sets a video mode: 0x12 gives AX
    // 0x0012.
    r.ax = mode;
    m.Int(0x10, r);
  }
  // Blocks of the 16 colours (8 pixels wide, 10 high), so that scaled pictures keep them.
  static void DrawColourBlocks(pc::Machine& m, int colours, int width = 0, int height = 0) {
    // The size comes from the current mode, so SetMode has to run first. A width or height of 0
    // means the whole screen.
    const pc::ModeInfo& mode = m.video().mode();
    for (int y = 0; y < (height ? height : mode.height); ++y)
      for (int x = 0; x < (width ? width : mode.width); ++x) {
        pc::Regs r;
        // AH 0x0C is the BIOS call that writes one pixel, with the colour in AL, the column in CX
        // and the row in DX. At x 20, y 30 the block sum is 2 + 3 = 5: AX is 0x0C05 with 16
        // colours and 0x0C01 with 4.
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
    // One window pixel is sampled near the middle of each frame pixel: row 0 reads window row 1,
    // row 199 reads 478. Scaling by 2.4 can't be exact at the edges, so more than 60,800 of the
    // 64,000 samples must match.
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
      // Row and column count from 1, so the cell covers window x 18 to 26 and y 0 to 15. The
      // divisions by 9 and 16 below must therefore give 2 and 0.
      machine.pointer_input()->MoveToCell(1, 3);
    });
    // Rendered leaves the pointer out, so the box holds the pointer alone.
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
      // Colours are needed only around the pointer at (100, 100). Each pixel costs an interrupt
      // call: 25,600 here against 307,200 for the whole screen.
      DrawColourBlocks(machine, 16, 160, 160);
      pc::Regs r;
      r.ax = 0x0001;
      machine.Int(0x33, r);
      machine.pointer_input()->MoveToPixel(100, 100);
    });
    const pc::PointerView view = pc::MouseDriver::Of(machine)->View();
    const Box box = Differences(shot.window, Rendered(machine, shot.phase));
    ASSERT_FALSE(box.empty());
    // The picture's left edge lies hot_x left of the pointer position. These are bounds and not
    // exact edges, because pointer pixels that leave the background unchanged don't count as
    // differences.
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
    // The fourth key row belongs to Alt+K, the last key expected. Quitting before it appears could
    // end the demo with keys still unread.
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
    // One text event with two characters has to become two keys, 0x84 and 0x15 in code page 437,
    // both with scan code 0.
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
    // The event is reused, so this modifier also applies to the K below. No key up follows for
    // Alt, and the kAlt check at the end relies on it still being held.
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
    // The button is never released, so it still reads as down after the run.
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
  // The current folder belongs to the whole process, so it is put back right after the run, before
  // an ASSERT can leave the test early.
  std::filesystem::current_path(folder);
  std::string reason;
  const std::string err = host::RunWindowFrontEnd(
      machine,
      [&] {
        try {
          machine.RunBuiltin(host_test::kDemoProgram, "");
        } catch (const pc::MachineHalt& halt) {
          // Closing the window throws through RunBuiltin. The reason is kept to tell this end from
          // another kind of halt.
          reason = halt.reason;
        }
      },
      options);
  std::filesystem::current_path(previous);
  std::vector<std::filesystem::path> pngs;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    pngs.push_back(entry.path());
  // The names are already collected, and removing the folder before the first ASSERT means a
  // failure leaves nothing behind.
  std::filesystem::remove_all(folder);
  ASSERT_EQ(err, "");
  EXPECT_EQ(reason, "window closed");
  ASSERT_EQ(pngs.size(), 1u);
  EXPECT_EQ(pngs[0].extension(), ".png");
  EXPECT_EQ(pngs[0].filename().string().substr(0, 4), "tbx-");
  const int row = host_test::kDemoKeyRow + 1;
  // The rows prove order as well as content: ä, §, F5, then Alt+K with scan code 0x25 and no
  // character.
  EXPECT_EQ(host::ScreenRow(machine, row).substr(0, 8), host_test::DemoKeyText(0x0084));
  EXPECT_EQ(host::ScreenRow(machine, row + 1).substr(0, 8), host_test::DemoKeyText(0x0015));
  EXPECT_EQ(host::ScreenRow(machine, row + 2).substr(0, 8), host_test::DemoKeyText(0x3F00));
  EXPECT_EQ(host::ScreenRow(machine, row + 3).substr(0, 8), host_test::DemoKeyText(0x2500));
  // A fifth row would mean that the text "k" after Alt+K, or Print Screen, had also been taken as
  // a key.
  EXPECT_EQ(host::ScreenRow(machine, row + 4).substr(0, 8), "        ");
  EXPECT_TRUE(machine.keyboard().ShiftFlags() & pc::shift::kAlt);
  const pc::MouseDriver* mouse = pc::MouseDriver::Of(machine);
  // The driver counts 8 units a cell in text mode, whatever the window's cell size. Window x 95 is
  // cell 10 (95 / 9), giving 80; y 40 is cell 2 (40 / 16), giving 16.
  EXPECT_EQ(mouse->x(), 80);
  EXPECT_EQ(mouse->y(), 16);
  EXPECT_EQ(mouse->buttons() & 1, 1);
}

}  // namespace

namespace {

// The lock keys as the host has them before any key, the keypad's scan codes and Ins, through
// the window's events.
TEST_F(WindowFrontEnd, LockKeysAtTheStartKeypadAndInsert) {
  pc::Machine machine(Settings());
  host_test::RegisterDemoProgram(machine.programs());
  std::optional<std::uint8_t> first_flags;
  bool closed = false;
  host::WindowOptions options;
  options.width = 720;
  options.height = 400;
  options.after_present = [&](const pc::Frame&, const host::BlinkPhase&) {
    const int row = host_test::kDemoKeyRow + 1;  // ScreenRow counts from 1
    if (!first_flags) {
      // Read before any key is pushed, so the flags can only come from the state at the start.
      // Having a value also marks the keys as sent.
      first_flags = machine.keyboard().ShiftFlags();
      auto key = [](SDL_Scancode code, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        // With Num Lock on, keypad 7 is a digit and not Home.
        e.key.keysym.mod = KMOD_NUM;
        SDL_PushEvent(&e);
      };
      key(SDL_SCANCODE_KP_7, SDLK_KP_7);
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      SDL_strlcpy(text.text.text, "7", sizeof text.text.text);
      SDL_PushEvent(&text);
      key(SDL_SCANCODE_INSERT, SDLK_INSERT);
    } else if (!closed && host::ScreenRow(machine, row + 1).substr(0, 3) == "key") {
      closed = true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  };
  // Must be set before the front end starts, which is when it takes over the lock keys. SDL keeps
  // this state for the whole process, hence the reset after the run.
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_NUM | KMOD_CAPS));
  const std::string err = host::RunWindowFrontEnd(
      machine,
      [&] {
        try {
          machine.RunBuiltin(host_test::kDemoProgram, "");
        } catch (const pc::MachineHalt&) {
        }
      },
      options);
  SDL_SetModState(KMOD_NONE);
  ASSERT_EQ(err, "");
  ASSERT_TRUE(first_flags.has_value());
  // Compares the masked value and not just its truth, which a single lock key would satisfy.
  EXPECT_EQ(*first_flags & (pc::shift::kNumLock | pc::shift::kCapsLock),
            pc::shift::kNumLock | pc::shift::kCapsLock);
  const int row = host_test::kDemoKeyRow + 1;
  // Scan code 0x47 with the character 0x37, "7". As Ins fills the very next row, the key and its
  // text event together made one key, not two.
  EXPECT_EQ(host::ScreenRow(machine, row).substr(0, 8), host_test::DemoKeyText(0x4737));
  EXPECT_EQ(host::ScreenRow(machine, row + 1).substr(0, 8), host_test::DemoKeyText(0x5200));
  EXPECT_TRUE(machine.keyboard().ShiftFlags() & pc::shift::kInsert);
}

}  // namespace

namespace {

// The title of this process's newest window.
std::string NewestWindowTitle() {
  // SDL numbers windows upwards and returns null for an id not in use, so the first hit counting
  // down is the newest. Ids above 1000 are not looked at.
  for (Uint32 id = 1000; id > 0; --id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return SDL_GetWindowTitle(w);
  return "";
}

// The width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  // The 8-byte signature, the chunk length and the chunk type put the width at byte 16 and the
  // height at 20, high byte first: 00 00 02 D0 is 720. The buffer starts zeroed, so a file that
  // can't be read gives 0 x 0.
  in.read(reinterpret_cast<char*>(header), sizeof header);
  auto be32 = [&](int at) {
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  return {be32(16), be32(20)};
}

TEST_F(WindowFrontEnd, AScreenshotIsWhatTheWindowShowsAndTheTitleComesBack) {
  pc::Machine machine(Settings());
  host_test::RegisterDemoProgram(machine.programs());
  std::vector<std::string> titles;
  bool sent = false, closed = false;
  host::WindowOptions options;
  options.width = 720;
  options.height = 400;
  options.title_notice_ms = 200;
  options.after_present = [&](const pc::Frame&, const host::BlinkPhase&) {
    const std::string title = NewestWindowTitle();
    // Only changes are recorded, however many presents show the same title. A third entry
    // therefore means the notice came and went, and only then is the window closed.
    if (titles.empty() || titles.back() != title) titles.push_back(title);
    if (!sent) {
      sent = true;
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.scancode = SDL_SCANCODE_PRINTSCREEN;
      e.key.keysym.sym = SDLK_PRINTSCREEN;
      SDL_PushEvent(&e);
    } else if (!closed && titles.size() >= 3) {
      closed = true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  };
  const pc::testing::TempDir temp;  // removed however the test ends
  const std::filesystem::path folder = temp.path();
  ASSERT_FALSE(folder.empty());
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const std::string err = host::RunWindowFrontEnd(
      machine,
      [&] {
        try {
          // If the title never came back, no quit would be pushed. The limit keeps the demo from
          // waiting for keys forever.
          machine.SetTimeLimit(20);
          machine.RunBuiltin(host_test::kDemoProgram, "");
        } catch (const pc::MachineHalt&) {
        }
      },
      options);
  std::filesystem::current_path(previous);
  std::vector<std::filesystem::path> pngs;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    pngs.push_back(entry.path());
  ASSERT_EQ(err, "");
  ASSERT_EQ(pngs.size(), 1u);
  EXPECT_EQ(PngSize(pngs[0]), (std::pair<int, int>{720, 400}));  // nine-dot cells
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ(titles[0], "TBX");
  EXPECT_EQ(titles[1], "TBX - " + pngs[0].filename().string());
  EXPECT_EQ(titles[2], "TBX");
}

}  // namespace

namespace {

// Alt+Enter into full screen and back: the whole frame shows both times, and the window
// comes back at its size.
TEST_F(WindowFrontEnd, FullScreenAndBackShowTheWholeFrame) {
  pc::Machine machine(Settings());
  std::vector<pc::Frame> shots;
  host::WindowOptions options;
  options.width = 640;
  options.height = 480;
  auto alt_enter = [] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&e);
  };
  options.after_present = [&](const pc::Frame& f, const host::BlinkPhase&) {
    // Keeps one frame for each change of size: window, full screen, window. The first two each
    // send Alt+Enter, once to enter and once to leave; the third sends nothing.
    if (!shots.empty() && f.width == shots.back().width && f.height == shots.back().height)
      return;  // the same size again
    shots.push_back(f);
    if (shots.size() <= 2) alt_enter();
  };
  const std::string err = host::RunWindowFrontEnd(
      machine,
      [&] {
        SetMode(machine, 0x12);
        DrawColourBlocks(machine, 16);
        // Stops as soon as the third size is seen, or after 40 ticks (about 2.2 s), so a switch
        // that never happens fails the count below instead of hanging.
        for (int i = 0; i < 40 && shots.size() < 3; ++i) machine.WaitTicks(1);
      },
      options);
  ASSERT_EQ(err, "");
  // A default phase will do, as these pixel blocks neither blink nor hold a cursor.
  const pc::Frame expected = Rendered(machine, {});
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].width, 640);
  EXPECT_TRUE(Differences(shots[0], expected).empty());
  // Full screen: the desktop's size, the frame scaled into the 4:3 picture in the middle.
  const pc::Frame& full = shots[1];
  // A desktop no wider than the window would make the full-screen picture indistinguishable from
  // the first.
  EXPECT_GT(full.width, 640);
  const host::WindowRect rect = host::DisplayRect(full.width, full.height, 640, 480, true);
  int same = 0, total = 0;
  // Takes one sample near the middle of each 8 x 10 block, away from edges that scaling may shift:
  // 80 x 48 = 3,840 samples, of which more than 3,648 must match.
  for (int y = 4; y < 480; y += 10)
    for (int x = 3; x < 640; x += 8, ++total)
      same += full.At(rect.x + x * rect.w / 640, rect.y + y * rect.h / 480) == expected.At(x, y);
  EXPECT_GT(same, total * 95 / 100) << same << " of " << total;
  // Back: the window as it was.
  ASSERT_EQ(shots[2].width, 640);
  ASSERT_EQ(shots[2].height, 480);
  EXPECT_TRUE(Differences(shots[2], expected).empty());
}

}  // namespace
