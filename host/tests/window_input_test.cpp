// The window's input and sound as a person meets them, on SDL's offscreen video driver (and
// its disk audio driver, which writes the sound into a file): keys typed ahead, short clicks
// on the menu bar, and tones as long as the program asks.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/headless/screen_dump.h"
#include "host/session.h"
#include "host/tests/offscreen_window.h"
#include "host/window/window_front_end.h"
#include "lib/system/library.h"
#include "lib/system/system_helpers.h"
#include "pc/machine.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kFrontEnd = "window-input-test";

class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    host_test::UseOffscreenWindow();
    dir_ = fs::temp_directory_path() / ("window-input-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "C");
    // 720x400 without the 4:3 shape: a text cell is 9x16 window pixels.
    previous_ = host::RegisterFrontEnd(kFrontEnd, [this](pc::Machine& m, const auto& run) {
      host::WindowOptions options;
      options.width = 720;
      options.height = 400;
      options.aspect_4_3 = false;
      options.after_present = [this, &m](const pc::Frame&, const host::BlinkPhase&) {
        if (on_present_) on_present_(m);
      };
      return host::RunWindowFrontEnd(m, run, options);
    });
  }
  void TearDown() override {
    host::RegisterFrontEnd(kFrontEnd, previous_);
    fs::remove_all(dir_);
  }

  host::SessionOptions Options(const std::string& program = "") {
    host::SessionOptions o;
    o.frontend = kFrontEnd;
    o.program = program;
    o.max_seconds = 10;
    EXPECT_EQ(o.settings.Set("drive.C", (dir_ / "C").string()), std::nullopt);
    return o;
  }

  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  // Each character as SDL brings a typed one: the key, then its text.
  static void Type(const std::string& text) {
    for (char c : text) {
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.keysym.scancode =
          c >= 'a' && c <= 'z' ? SDL_Scancode(SDL_SCANCODE_A + (c - 'a')) : SDL_SCANCODE_UNKNOWN;
      key.key.keysym.sym = c;
      Push(key);
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      e.text.text[0] = c;
      Push(e);
      key.type = SDL_KEYUP;
      Push(key);
    }
  }
  static void PressKey(SDL_Scancode code, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    Push(e);
    e.type = SDL_KEYUP;
    Push(e);
  }
  static void Button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  static void Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
  }

  fs::path dir_;
  std::function<void(pc::Machine&)> on_present_;
  host::FrontEndRunner previous_;
};

TEST_F(WindowInput, KeysTypedAheadAllReachThePromptInOrder) {
  // Sixty characters and Enter, then EXIT, all at once: four times the keyboard ring.
  const std::string line = "echo abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRS";
  ASSERT_EQ(line.size(), 60u);
  bool sent = false;
  on_present_ = [&](pc::Machine&) {
    if (sent) return;
    sent = true;
    Type(line);
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    Type("exit");
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
  };
  const host::SessionResult result = host::RunSession(Options());
  EXPECT_EQ(result.end_reason, "exit") << result.error;
  std::vector<std::string> rows;
  std::istringstream screen(result.screen);
  for (std::string row; std::getline(screen, row);)
    rows.push_back(row.erase(row.find_last_not_of(' ') + 1));
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "C:\\>" + line);
  EXPECT_EQ(rows[1], line.substr(5));
  EXPECT_EQ(rows[3], "C:\\>exit");
}

TEST_F(WindowInput, ShortClicksOnAMenuTitleOpenItEveryTime) {
  fs::remove_all(dir_ / "C");
  fs::copy(fs::path(TBX_BINARY_DIR) / "package" / "C", dir_ / "C", fs::copy_options::recursive);
  host::SessionOptions options = Options("inhalt");
  EXPECT_EQ(options.settings.Set("mouse", "1"), std::nullopt);
  EXPECT_EQ(options.settings.Set("cd", "C:\\TBX"), std::nullopt);
  host::SessionHooks hooks;
  // Not the first start: no title picture.
  hooks.before_run = [](pc::Machine& m) { m.memory().Write16(0x40, 0xF0, 0x0202); };
  // The titles KP01, KP02, KP06 and KP08 on row 2, each clicked with the button held 0, 30,
  // 60 and 100 ms; the status line names the chapter whose list is open.
  struct Click {
    int col;
    int held_ms;
    const char* status;
  };
  const Click clicks[] = {
      {11, 0, " KP01"}, {17, 30, " KP02"}, {23, 60, " KP06"}, {29, 100, " KP08"}};
  std::atomic<bool> menu_open{false};
  std::vector<std::string> statuses;
  on_present_ = [&](pc::Machine& m) {
    const std::string status = host::ScreenRow(m, 1).substr(0, 5);
    if (status == " QV  ") menu_open = true;
    if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
  };
  std::thread person([&] {
    for (int i = 0; i < 400 && !menu_open; ++i) std::this_thread::sleep_for(milliseconds(25));
    std::this_thread::sleep_for(milliseconds(300));
    for (const Click& c : clicks) {
      const int x = (c.col - 1) * 9 + 4, y = 16 + 8;
      SDL_Event move{};
      move.type = SDL_MOUSEMOTION;
      move.motion.x = x;
      move.motion.y = y;
      Push(move);
      std::this_thread::sleep_for(milliseconds(100));
      Button(true, x, y);
      if (c.held_ms) std::this_thread::sleep_for(milliseconds(c.held_ms));
      Button(false, x, y);
      std::this_thread::sleep_for(milliseconds(300));
    }
    Quit();
  });
  const host::SessionResult result = host::RunSession(options, hooks);
  person.join();
  ASSERT_TRUE(menu_open) << result.error;
  std::vector<std::string> opened;
  for (const std::string& s : statuses)
    if (s != " QV  " && s.substr(0, 3) == " KP") opened.push_back(s);
  std::vector<std::string> expected;
  for (const Click& c : clicks) expected.push_back(c.status);
  EXPECT_EQ(opened, expected);
}

// Answers each key with two tones, 1000 Hz and then 500 Hz for 2 ticks each (as massquiz
// greets a right answer), until it has had three keys; then lets the sound play out.
class TwoTonesAKey : public pc::Program {
 public:
  pc::ExitStatus Run(pc::Machine& m, const std::string&) override {
    sys::Library lib(m);
    for (int keys = 0; keys < 3;) {
      m.Poll(pc::PollKind::kKeyboard);
      const auto key = m.keyboard().Pop();
      m.AfterPoll(!key);
      if (!key) continue;
      ++keys;
      sys::Tone(lib, 1000, 2);
      sys::Tone(lib, 500, 2);
    }
    m.WaitTicks(9);
    return {};
  }
};

// The tones of a mono stream of square waves, split where they fall silent for 3 ms or
// change pitch (a half period over 0.75 ms or under): lengths in ms.
std::vector<double> ToneLengths(const std::vector<float>& samples, int rate) {
  std::vector<double> lengths;
  const auto loud = [&](std::size_t k) { return std::fabs(samples[k]) > 0.05f; };
  const std::size_t gap = std::size_t(rate) * 3 / 1000, slow = std::size_t(rate) * 3 / 4000;
  std::size_t start = 0, last_loud = 0, last_flip = 0;
  int pitch = -1;  // -1: silence, 0: high, 1: low
  for (std::size_t k = 0; k < samples.size(); ++k) {
    if (!loud(k)) {
      if (pitch >= 0 && k - last_loud > gap) {
        lengths.push_back(1000.0 * double(last_loud + 1 - start) / rate);
        pitch = -1;
      }
      continue;
    }
    if (pitch < 0) {
      start = last_flip = k;
      pitch = 2;  // not known before the first half period
    } else if ((samples[k] > 0) != (samples[last_loud] > 0)) {
      const int now = k - last_flip > slow ? 1 : 0;
      if (pitch != 2 && now != pitch) {
        lengths.push_back(1000.0 * double(last_flip - start) / rate);
        start = last_flip;
      }
      pitch = now;
      last_flip = k;
    }
    last_loud = k;
  }
  if (pitch >= 0) lengths.push_back(1000.0 * double(last_loud + 1 - start) / rate);
  return lengths;
}

TEST_F(WindowInput, TonesLastWhatTheProgramAskedForEvenWithKeysTypedAhead) {
  // SDL's disk driver waits 10 ms between buffers of 512 samples at 48 kHz: it takes samples
  // faster than they play. Waiting 12 ms, it takes them slower.
  for (const char* delay : {"", "12"}) {
    SCOPED_TRACE(std::string("SDL_DISKAUDIODELAY=") + delay);
    const fs::path stream = dir_ / "sound.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", stream.c_str(), 1);
    if (*delay)
      setenv("SDL_DISKAUDIODELAY", delay, 1);
    else
      unsetenv("SDL_DISKAUDIODELAY");
    host::SessionOptions options = Options("twotones");
    EXPECT_EQ(options.settings.Set("sound", "1"), std::nullopt);
    host::SessionHooks hooks;
    std::vector<double> logged;
    hooks.before_run = [](pc::Machine& m) {
      m.programs().Add("twotones", [] { return std::make_unique<TwoTonesAKey>(); });
    };
    hooks.after_run = [&](pc::Machine& m) {
      for (const pc::ToneEvent& t : m.speaker().tones())
        logged.push_back(1000.0 * t.length_ticks / pc::VirtualClock::kTicksPerSecond);
    };
    bool sent = false;
    on_present_ = [&](pc::Machine&) {
      if (sent) return;
      sent = true;
      Type("xyz");  // three keys at once: the second and third wait while the tones sound
    };
    const host::SessionResult result = host::RunSession(options, hooks);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIODELAY");
    EXPECT_EQ(result.end_reason, "program ended") << result.error;
    std::ifstream in(stream, std::ios::binary);
    std::vector<float> samples;
    for (float f; in.read(reinterpret_cast<char*>(&f), sizeof f);) samples.push_back(f);
    ASSERT_FALSE(samples.empty()) << "no sound written";
    ASSERT_EQ(logged.size(), 6u);
    // Each tone as long as logged (the logged first tone of a key is 2 ticks or less, as the
    // key comes within a tick), to within the 2 ms ramps.
    const std::vector<double> heard = ToneLengths(samples, 48000);
    ASSERT_EQ(heard.size(), logged.size()) << ::testing::PrintToString(heard);
    for (std::size_t t = 0; t < heard.size(); ++t)
      EXPECT_NEAR(heard[t], logged[t], 3.0) << "tone " << t;
    for (std::size_t t = 1; t < logged.size(); t += 2) EXPECT_NEAR(logged[t], 109.9, 0.5);
  }
}

}  // namespace
