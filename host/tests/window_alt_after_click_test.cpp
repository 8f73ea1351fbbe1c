// A quick Alt+letter in the window right after a mouse action, as xdotool types it (Alt
// pressed, the letter, Alt let go before the letter, a few ms apart): inhalt's menu takes it
// whenever it comes. The window runs on SDL's offscreen driver with its events pushed by the
// test at moments of a wall clock the test drives, so every run is the same.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host/headless/screen_dump.h"
#include "host/session.h"
#include "host/tests/offscreen_window.h"
#include "host/window/window_front_end.h"
#include "pc/machine.h"

namespace {

namespace fs = std::filesystem;
using Clock = host::FrontEndDevice::Clock;
using std::chrono::milliseconds;

constexpr const char* kFrontEnd = "window-alt-test";

// A wall clock that moves only while the window waits for events, and the person's events,
// each pushed when the clock reaches its moment.
class DrivenWall {
 public:
  Clock::time_point Now() const { return now_; }
  void At(Clock::duration from_now, const SDL_Event& e) { due_.emplace(now_ + from_now, e); }
  void Wait(Clock::duration timeout) {
    Clock::time_point until = now_ + timeout;
    if (!due_.empty()) until = std::min(until, std::max(now_, due_.begin()->first));
    now_ = until;
    while (!due_.empty() && due_.begin()->first <= now_) {
      SDL_Event e = due_.begin()->second;
      SDL_PushEvent(&e);
      due_.erase(due_.begin());
    }
  }

 private:
  Clock::time_point now_ = Clock::time_point() + std::chrono::hours(1);
  std::multimap<Clock::time_point, SDL_Event> due_;
};

SDL_Event Key(bool down, SDL_Scancode code, SDL_Keycode sym, Uint16 mod) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event Text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

enum class MouseAction { kNone, kMove, kClick };

class WindowAltAfterClick : public ::testing::Test {
 protected:
  void SetUp() override {
    host_test::UseOffscreenWindow();
    dir_ = fs::temp_directory_path() / ("window-alt-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    // 720x400 without the 4:3 shape: a text cell is 9x16 window pixels.
    previous_ = host::RegisterFrontEnd(kFrontEnd, [this](pc::Machine& m, const auto& run) {
      host::WindowOptions options;
      options.width = 720;
      options.height = 400;
      options.aspect_4_3 = false;
      options.now = [this] { return wall_->Now(); };
      options.wait = [this](Clock::duration timeout) { wall_->Wait(timeout); };
      options.after_present = [this, &m](const pc::Frame&, const host::BlinkPhase&) {
        if (!menu_seen_ && host::ScreenRow(m, 1).substr(0, 5) == " QV  ") {
          menu_seen_ = true;
          Person();
        }
      };
      return host::RunWindowFrontEnd(m, run, options);
    });
  }
  void TearDown() override {
    host::RegisterFrontEnd(kFrontEnd, previous_);
    fs::remove_all(dir_);
  }

  // What the person does once the menu shows: the mouse action on the title QV, then, 0.7 s
  // after it and `delay` later, Alt+T.
  void Person() {
    const int x = (4 - 1) * 9 + 4, y = 16 + 8;  // row 2, column 4
    if (action_ != MouseAction::kNone) wall_->At(milliseconds(300), Mouse(SDL_MOUSEMOTION, x, y));
    if (action_ == MouseAction::kClick) {
      wall_->At(milliseconds(400), Mouse(SDL_MOUSEBUTTONDOWN, x, y));
      wall_->At(milliseconds(450), Mouse(SDL_MOUSEBUTTONUP, x, y));
    }
    const Clock::duration t = milliseconds(1150) + delay_;
    wall_->At(t, Key(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT));
    wall_->At(t + milliseconds(7), Key(true, SDL_SCANCODE_T, SDLK_t, KMOD_LALT));
    wall_->At(t + milliseconds(7), Text("t"));
    wall_->At(t + milliseconds(13), Key(false, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE));
    wall_->At(t + milliseconds(20), Key(false, SDL_SCANCODE_T, SDLK_t, KMOD_NONE));
  }

  // Runs inhalt (not the first start: no title picture) until it launches a program; returns
  // the launch batch file it wrote, in lower case.
  std::string LaunchAfter(MouseAction action, Clock::duration delay) {
    action_ = action;
    delay_ = delay;
    menu_seen_ = false;
    DrivenWall wall;
    wall_ = &wall;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(fs::path(TBX_BINARY_DIR) / "package" / "C", dir_ / "C", fs::copy_options::recursive);
    host::SessionOptions options;
    options.frontend = kFrontEnd;
    options.program = "inhalt";
    options.max_seconds = 10;
    EXPECT_EQ(options.settings.Set("drive.C", (dir_ / "C").string()), std::nullopt);
    EXPECT_EQ(options.settings.Set("mouse", "1"), std::nullopt);
    EXPECT_EQ(options.settings.Set("sound", "0"), std::nullopt);
    EXPECT_EQ(options.settings.Set("cd", "C:\\TBX"), std::nullopt);
    host::SessionHooks hooks;
    hooks.before_run = [](pc::Machine& m) { m.memory().Write16(0x40, 0xF0, 0x0202); };
    const host::SessionResult result = host::RunSession(options, hooks);
    wall_ = nullptr;
    EXPECT_TRUE(menu_seen_) << result.error;
    std::string batch;
    for (const auto& entry : fs::directory_iterator(dir_ / "C" / "TBX")) {
      std::string name = entry.path().filename().string();
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name != "tbx-lad.bat") continue;
      std::ifstream in(entry.path());
      std::stringstream s;
      s << in.rdbuf();
      batch = s.str();
    }
    for (char& c : batch) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return batch;
  }

  fs::path dir_;
  DrivenWall* wall_ = nullptr;
  MouseAction action_ = MouseAction::kNone;
  Clock::duration delay_{};
  bool menu_seen_ = false;
  host::FrontEndRunner previous_;
};

TEST_F(WindowAltAfterClick, StartsTheKeyboardTrainerWheneverItComes) {
  // Alt+T at every moment of the menu loop's round of polls (a few ticks).
  for (MouseAction action : {MouseAction::kClick, MouseAction::kMove, MouseAction::kNone}) {
    std::string missed;
    for (int delay = 0; delay < 240; delay += 10) {
      if (LaunchAfter(action, milliseconds(delay)).find("keydrill") == std::string::npos)
        missed += " " + std::to_string(delay);
    }
    EXPECT_EQ(missed, "") << "mouse action " << static_cast<int>(action)
                          << ", Alt+T lost this many ms after 0.7 s:" << missed;
  }
}

}  // namespace
