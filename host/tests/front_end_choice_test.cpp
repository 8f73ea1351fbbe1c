// Which front end `tbx` takes: the window where there is a display, the terminal on a
// terminal, headless otherwise, falling back when one cannot start.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/session.h"
#include "host/tests/front_end_demo.h"
#include "pc/machine.h"

namespace {

class FrontEndChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_display_ = Env("DISPLAY");
    saved_wayland_ = Env("WAYLAND_DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Registering hands back the runner that was there, kept for TearDown. The new one captures
    // this fixture and must not stay registered after it is gone.
    previous_window_ =
        host::RegisterFrontEnd("window", [this](pc::Machine&, const std::function<void()>& run) {
          calls_.push_back("window");
          // An error returned without calling run() means that the front end could not start and
          // the program has not run.
          if (!window_error_.empty()) return window_error_;
          run();
          return std::string();
        });
  }
  void TearDown() override {
    host::RegisterFrontEnd("window", previous_window_);
    host::RegisterFrontEnd("terminal", previous_terminal_);
    Restore("DISPLAY", saved_display_);
    Restore("WAYLAND_DISPLAY", saved_wayland_);
  }
  // Keeps an unset variable apart from an empty one, so Restore can put back exactly what was
  // there.
  static std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  }
  // An empty front end leaves the choice to RunSession. The demo waits for Esc, which nobody
  // presses here, so the one-second limit ends the run.
  host::SessionResult Run(const std::string& frontend = "") {
    host::SessionOptions options;
    options.program = host_test::kDemoProgram;
    options.frontend = frontend;
    options.max_seconds = 1;
    host::SessionHooks hooks;
    hooks.before_run = [](pc::Machine& m) { host_test::RegisterDemoProgram(m.programs()); };
    return host::RunSession(options, hooks);
  }

  std::vector<std::string> calls_;
  std::string window_error_;

 private:
  std::optional<std::string> saved_display_, saved_wayland_;
  host::FrontEndRunner previous_window_, previous_terminal_;
};

TEST_F(FrontEndChoice, WindowWithADisplayHeadlessWithout) {
  setenv("DISPLAY", ":42", 1);
  EXPECT_EQ(Run().exit_status, 0);
  EXPECT_EQ(calls_, std::vector<std::string>{"window"});
  // No display: the terminal if there is one (here it cannot start), else headless.
  calls_.clear();
  unsetenv("DISPLAY");
  const host::SessionResult r = Run();
  EXPECT_TRUE(calls_.empty() || calls_ == std::vector<std::string>{"terminal"});
  // The time limit as the reason shows that the program did run without a window.
  EXPECT_EQ(r.end_reason, "time limit");
}

TEST_F(FrontEndChoice, AWindowThatCannotOpenFallsBackUnlessAskedFor) {
  setenv("DISPLAY", ":42", 1);
  window_error_ = "no display: test";
  const host::SessionResult fallback = Run();
  // Stops the test before the indexing below when no front end was called.
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_[0], "window");
  EXPECT_EQ(fallback.exit_status, 0);
  EXPECT_EQ(fallback.end_reason, "time limit");
  // A front end asked for by name is not replaced by another: its error ends the session with
  // status 2 and is passed on word for word.
  const host::SessionResult asked = Run("window");
  EXPECT_EQ(asked.exit_status, 2);
  EXPECT_EQ(asked.error, "no display: test");
}

}  // namespace
