// A display that leads nowhere (a DISPLAY with no X server behind it, or no display at all)
// gives no window that no one sees: `tbx --frontend window` is refused, and the automatic
// choice takes the terminal, or runs headless without one, and says why. `tbx` runs as it
// stands, with the real SDL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/tests/shell_output.h"
#include "host/window/video_driver_choice.h"

namespace {

namespace fs = std::filesystem;

using host_test::ShellQuote;

// An X display number with no server: no socket for it.
std::string DeadDisplay() {
  int n = 9997;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
  return ":" + std::to_string(n);
}

// `tbx` with the display variables as given (the others unset) and the rest of the command
// line; libdbus, which SDL starts, leaks on its failed start and is not ours to mend.
std::string TbxCommand(const fs::path& dir, const std::string& display,
                       const std::string& arguments) {
  return "cd " + ShellQuote(dir.string()) +
         " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
         (display.empty() ? "" : "DISPLAY=" + display + " ") + "LSAN_OPTIONS=suppressions=" +
         ShellQuote(std::string(TBX_SOURCE_DIR) + "/host/tests/libdbus.supp") + " " +
         ShellQuote(std::string(TBX_BINARY_DIR) + "/host/tbx") +
         " --drive C=" + ShellQuote((dir / "C").string()) + " " + arguments;
}

class NoVisibleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (fs::temp_directory_path() / "tbx-display-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    dir_ = folder;
    fs::create_directories(dir_ / "C");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(NoVisibleWindow, TheWindowAskedForIsRefusedTheChoiceGoesHeadlessAndSaysWhy) {
  const std::string dead = DeadDisplay();
  struct Case {
    std::string display;  // empty: neither DISPLAY nor WAYLAND_DISPLAY
    std::string arguments;
    int status;
    std::string said;  // on standard error
  };
  const Case cases[] = {
      {"", "--frontend window --max-seconds 2", 2,
       "tbx: no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n"},
      {dead, "--frontend window --max-seconds 2", 2,
       "tbx: no display: DISPLAY=" + dead + " cannot be reached"},
      // Standard input is no terminal: headless, after a word why.
      {dead, "--max-seconds 2", 0,
       "tbx: no display: DISPLAY=" + dead +
           " cannot be reached (x11 not available); running "
           "headless instead\n"},
  };
  for (const Case& c : cases) {
    const std::string status = host_test::ShellOutput(
        TbxCommand(dir_, c.display, c.arguments) + " </dev/null >/dev/null 2>" +
        ShellQuote((dir_ / "stderr").string()) + "; echo $?");
    const std::string said = host_test::FileText(dir_ / "stderr");
    EXPECT_EQ(status, std::to_string(c.status) + "\n") << c.display << " " << c.arguments << "\n"
                                                       << said;
    EXPECT_EQ(said.substr(0, said.find("---")).find(c.said), 0u)
        << c.display << " " << c.arguments << "\n"
        << said;
  }
}

TEST(VisibleVideoDrivers, OnlyTheDisplaysNamedOrTheDriverTheUserNamed) {
  struct Case {
    const char *sdl_videodriver, *display, *wayland;
    std::string names;
    bool asked_for;
  };
  const Case cases[] = {
      {nullptr, ":0", nullptr, "x11", false},
      {nullptr, nullptr, "wayland-0", "wayland", false},
      {nullptr, ":0", "wayland-0", "x11,wayland", false},
      {nullptr, "", "", "", false},
      {nullptr, nullptr, nullptr, "", false},
      {"offscreen", nullptr, nullptr, "offscreen", true},
      {"wayland", ":0", nullptr, "wayland", true},
  };
  for (const Case& c : cases) {
    const host::VideoDrivers d = host::VisibleVideoDrivers(c.sdl_videodriver, c.display, c.wayland);
    EXPECT_EQ(d.names, c.names) << c.names;
    EXPECT_EQ(d.asked_for, c.asked_for) << c.names;
    EXPECT_EQ(d.problem.empty(), !c.names.empty()) << c.names;
  }
}

// In a tmux pane: the terminal, and the note why there is no window.
TEST(TerminalFrontEnd, TakenWhenTheDisplayLeadsNowhere) {
  if (host_test::ShellOutput("command -v tmux").empty()) GTEST_SKIP() << "no tmux";
  std::string folder = (fs::temp_directory_path() / "tbx-display-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const fs::path dir = folder;
  fs::create_directories(dir / "C");
  const std::string socket = "tbx-display-test-" + std::to_string(getpid());
  auto tmux = [&](const std::string& args) {
    return host_test::ShellOutput("tmux -L " + socket + " " + args + " 2>/dev/null");
  };
  const std::string dead = DeadDisplay();
  const std::string inner = "ASAN_OPTIONS=detect_leaks=1 " + TbxCommand(dir, dead, "") + " 2>" +
                            ShellQuote((dir / "stderr").string()) + "; echo EXIT=$?; sleep 60";
  tmux("-f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 sh -c " + ShellQuote(inner));
  auto wait_for = [&](const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (tmux("capture-pane -p").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  const bool prompt = wait_for("C:\\>");
  if (prompt) {
    tmux("send-keys -l exit");
    tmux("send-keys Enter");
  }
  const bool ended = prompt && wait_for("EXIT=0");
  const std::string pane = tmux("capture-pane -p");
  tmux("kill-server");
  const std::string said = host_test::FileText(dir / "stderr");
  fs::remove_all(dir);
  EXPECT_TRUE(prompt) << pane << said;
  EXPECT_TRUE(ended) << pane << said;
  EXPECT_EQ(said.find("tbx: no display: DISPLAY=" + dead +
                      " cannot be reached (x11 not available); running in the terminal instead\n"),
            0u)
      << said;
}

}  // namespace
