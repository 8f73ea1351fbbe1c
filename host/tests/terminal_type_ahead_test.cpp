// Keys that reach the terminal front end faster than a program reads them (pasted, or typed
// ahead) all arrive, in order: `tbx` at the DOS prompt in a tmux pane of our own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "host/tests/shell_output.h"

namespace {

namespace fs = std::filesystem;

using host_test::ShellOutput;

TEST(TerminalFrontEnd, ALinePastedAtThePromptRunsWhole) {
  if (ShellOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  const std::string socket = "tbx-typeahead-" + std::to_string(getpid());
  const fs::path drive = fs::temp_directory_path() / socket;
  fs::create_directories(drive);
  const std::string tmux = "tmux -L " + socket + " ";
  const std::string tbx = std::string(TBX_BINARY_DIR) + "/host/tbx";
  ShellOutput(
      tmux + "-f /dev/null new-session -d -x 90 -y 30 -e TERM=xterm-256color -e LANG=C.UTF-8 " +
      "-e ASAN_OPTIONS=detect_leaks=0 '" + tbx +
      " --frontend terminal --drive C=" + drive.string() + "; echo EXIT=$?; sleep 60' 2>/dev/null");
  auto wait_for = [&](const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (ShellOutput(tmux + "capture-pane -p 2>/dev/null").find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  const bool prompt = wait_for("C:\\>");
  // Sixty characters and Enter at once: four times what the keyboard ring holds.
  const std::string line = "echo abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRS";
  ASSERT_EQ(line.size(), 60u);
  ShellOutput(tmux + "send-keys -l '" + line + "' 2>/dev/null; " + tmux +
              "send-keys Enter 2>/dev/null");
  const bool echoed = wait_for("\n" + line.substr(5));
  ShellOutput(tmux + "send-keys -l exit 2>/dev/null; " + tmux + "send-keys Enter 2>/dev/null");
  const bool ended = wait_for("EXIT=0");
  const std::string pane = ShellOutput(tmux + "capture-pane -p 2>/dev/null");
  ShellOutput(tmux + "kill-server 2>/dev/null");
  fs::remove_all(drive);
  ASSERT_TRUE(prompt) << pane;
  EXPECT_TRUE(echoed) << pane;
  EXPECT_TRUE(ended) << pane;
}

}  // namespace
