// At the end of a run in the window or the terminal, tbx waits briefly for a print command
// still at work; Ctrl+C or a signal then ends the wait at once, names the job as lost, ends
// what the command started and gives the signal's exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "host/session.h"
#include "host/tests/front_end_demo.h"
#include "host/tests/shell_output.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/tests/bios_print.h"
#include "pc/tests/process_probe.h"

namespace {

TEST(PrintWaitAtTheEnd, ASignalEndsItAtOnceAndTheJobIsNamed) {
  const std::string pause = "sleep 300.4" + std::to_string(::getpid());
  // The command sends the signal itself once it has the job, which comes only as the run ends
  // (the job has no form feed): so the signal meets the wait, whatever the machine's speed.
  const std::string command =
      "command:cat >/dev/null; kill -TERM " + std::to_string(::getpid()) + "; exec " + pause;
  auto previous =
      host::RegisterFrontEnd("window", [](pc::Machine& m, const std::function<void()>& run) {
        pc::testing::PrintThroughBios(m, "Seite 1\r\n");
        run();
        return std::string();
      });
  host::SessionOptions options;
  options.program = host_test::kDemoProgram;
  options.frontend = "window";
  options.max_seconds = 1;
  ASSERT_FALSE(options.settings.Set("printer1.output", command));
  host::SessionHooks hooks;
  hooks.before_run = [](pc::Machine& m) { host_test::RegisterDemoProgram(m.programs()); };
  const host::SessionResult result = host::RunSession(options, hooks);
  host::RegisterFrontEnd("window", previous);

  EXPECT_EQ(result.exit_status, 143);
  EXPECT_NE(result.error.find("was still at work when the run was interrupted"), std::string::npos)
      << result.error;
  EXPECT_TRUE(pc::testing::ProcessEnds(pause)) << "what the command started was left running";
}

}  // namespace
