// A signal ends a run in the window at the program's next poll and names itself in the exit
// status, as in the terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "host/session.h"
#include "host/tests/front_end_demo.h"
#include "host/tests/offscreen_window.h"
#include "host/window/window_front_end.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

// Runs the demo program in a real (offscreen) window and sends `signal` once the window has
// shown its first screen.
host::SessionResult RunAndSignal(int signal) {
  host_test::UseOffscreenWindow();
  auto previous =
      host::RegisterFrontEnd("window", [signal](pc::Machine& m, const std::function<void()>& run) {
        host::WindowOptions options;
        options.width = 720;
        options.height = 400;
        bool sent = false;
        options.after_present = [&](const pc::Frame&, const host::BlinkPhase&) {
          if (sent) return;
          sent = true;
          std::raise(signal);
        };
        return host::RunWindowFrontEnd(m, run, options);
      });
  host::SessionOptions options;
  options.program = host_test::kDemoProgram;
  options.frontend = "window";
  options.max_seconds = 30;  // a guard only: the signal ends the run at once
  host::SessionHooks hooks;
  hooks.before_run = [](pc::Machine& m) { host_test::RegisterDemoProgram(m.programs()); };
  host::SessionResult result = host::RunSession(options, hooks);
  host::RegisterFrontEnd("window", previous);
  return result;
}

TEST(WindowSignals, EndTheRunWithTheirExitStatus) {
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
  for (const auto& c : cases) {
    const host::SessionResult result = RunAndSignal(c.signal);
    EXPECT_EQ(result.exit_status, c.status) << c.signal;
    EXPECT_EQ(result.end_reason, "signal") << c.signal;
  }
}

}  // namespace
