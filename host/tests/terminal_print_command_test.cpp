// A print command that does not end, in the terminal front end seen through tmux: the program
// goes on to its next screen while the command works, Ctrl+C ends the run, and the job that was
// still with the command is named when the run ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "host/tests/shell_output.h"
#include "pc/tests/process_probe.h"

namespace {

using pc::testing::ProcessEnds;
using pc::testing::ProcessRunning;

namespace fs = std::filesystem;

using host_test::ShellQuote;

// A tmux server of our own with one pane running `tbx` in the terminal front end on a copy of
// the package's drive C.
class TbxPane {
 public:
  explicit TbxPane(const std::string& arguments) {
    socket_ = "tbx-print-test-" + std::to_string(::getpid());
    std::string folder = (fs::temp_directory_path() / "tbx-print-XXXXXX").string();
    dir_ = ::mkdtemp(folder.data()) ? folder : "/nonexistent";
    fs::copy(fs::path(TBX_BINARY_DIR) / "package" / "C", fs::path(dir_) / "C",
             fs::copy_options::recursive);
    const std::string asan = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 ";
    const std::string inner = "export TERM=xterm-256color; " + asan +
                              ShellQuote(std::string(TBX_BINARY_DIR) + "/host/tbx") +
                              " --frontend terminal --drive C=" + ShellQuote(dir_ + "/C") + " " +
                              arguments + " 2>" + ShellQuote(dir_ + "/stderr") +
                              "; echo EXIT=$?; sleep 60";
    Tmux("-f /dev/null new-session -d -x 90 -y 30 -e LANG=C.UTF-8 sh -c " + ShellQuote(inner));
  }
  ~TbxPane() {
    Tmux("kill-server");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void Tmux(const std::string& args) {
    host_test::ShellOutput("tmux -L " + socket_ + " " + args + " 2>/dev/null");
  }
  std::string Capture() {
    return host_test::ShellOutput("tmux -L " + socket_ + " capture-pane -p 2>/dev/null");
  }
  // Waits until the pane shows every one of `texts`; the limit only keeps a broken run from
  // hanging the test.
  bool WaitFor(std::initializer_list<std::string> texts) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      const std::string screen = Capture();
      if (std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return screen.find(text) != std::string::npos;
          }))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string Stderr() const {
    std::ifstream in(dir_ + "/stderr");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string socket_, dir_;
};

bool HaveTmux() {
  return !host_test::ShellOutput("command -v tmux").empty();
}

// From inhalt's menu of chapter KP01 (`open`: with the pull-down opened there), prints page 2a
// of the manual at 72 lines a page.
void PrintPage2a(TbxPane& pane, bool open) {
  if (!open) {
    ASSERT_TRUE(pane.WaitFor({"QV   - Utilities"})) << pane.Capture() << pane.Stderr();
    pane.Tmux("send-keys Right");
    ASSERT_TRUE(pane.WaitFor({"Handbuch drucken"})) << pane.Capture();
    pane.Tmux("send-keys Down");
  }
  pane.Tmux("send-keys Enter");
  ASSERT_TRUE(pane.WaitFor({"Taste <s>"})) << pane.Capture();
  pane.Tmux("send-keys f");
  ASSERT_TRUE(pane.WaitFor({"Ausdruck von Kapitel"})) << pane.Capture();
  pane.Tmux("send-keys 2a Enter");
  ASSERT_TRUE(pane.WaitFor({"Ausdruck bis Kapitel"})) << pane.Capture();
  pane.Tmux("send-keys 2a Enter");
}

// A CGA shows no title picture: the menu comes at once.
const std::string kNoPicture = "--adapter cga ";

TEST(TerminalFrontEnd, APrintCommandThatDoesNotEndHoldsNeitherTheProgramNorCtrlC) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  const std::string pause = "sleep 100.0" + std::to_string(::getpid());
  TbxPane pane(kNoPicture + "--set " + ShellQuote("printer1.output=command:" + pause));
  PrintPage2a(pane, false);
  // The page is with the command; inhalt is back at its menu meanwhile.
  ASSERT_TRUE(pane.WaitFor({"KP01 - KESTRIN", "Handbuch drucken"})) << pane.Capture();
  EXPECT_TRUE(ProcessRunning(pause));
  pane.Tmux("send-keys C-c");
  ASSERT_TRUE(pane.WaitFor({"EXIT=130"})) << pane.Capture() << pane.Stderr();
  EXPECT_NE(pane.Stderr().find("a print job was lost: LPT1: the command " + pause +
                               " had not finished when the run ended"),
            std::string::npos)
      << pane.Stderr();
  EXPECT_TRUE(ProcessEnds(pause)) << "the command was left running";
}

// A command that fails after the program has gone on: the bottom row says so, the program's
// next printout meets the printer's error, and the run's end names the job.
TEST(TerminalFrontEnd, APrintCommandThatFailsLaterIsToldOnTheBottomRowAndToTheProgram) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TbxPane pane(kNoPicture + "--set " +
               ShellQuote("printer1.output=command:cat >/dev/null; echo kein Papier; exit 3"));
  PrintPage2a(pane, false);
  ASSERT_TRUE(pane.WaitFor({"KP01 - KESTRIN", "Handbuch drucken",
                            "a print job was lost: LPT1: the command cat >/dev/null;"}))
      << pane.Capture();
  PrintPage2a(pane, true);
  ASSERT_TRUE(pane.WaitFor({"Drucker anstellen !!!"})) << pane.Capture();
  pane.Tmux("send-keys Escape");
  ASSERT_TRUE(pane.WaitFor({"KP01 - KESTRIN", "Handbuch drucken"})) << pane.Capture();
  pane.Tmux("send-keys C-c");
  ASSERT_TRUE(pane.WaitFor({"EXIT=130"})) << pane.Capture() << pane.Stderr();
  EXPECT_NE(pane.Stderr().find("a print job was lost: LPT1: the command cat >/dev/null; echo "
                               "kein Papier; exit 3 failed (exit status 3: kein Papier)"),
            std::string::npos)
      << pane.Stderr();
}

}  // namespace
