// Runs that cannot start as asked say so and end with a status other than 0: a start directory
// on a drive that is not ready, a program too big for the free memory. Each `tbx` runs under
// `timeout`, so that one that hangs fails instead of stopping the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/session.h"
#include "host/tests/shell_output.h"
#include "pc/program.h"
#include "pc/tests/dos_test_util.h"

namespace {

using pc::testing::TempDir;

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error
};

// `tbx ARGS` headless in `dir`, with at most 30 s of wall time.
Outcome Tbx(const std::string& dir, const std::string& args) {
  const std::string tbx = std::string(TBX_BINARY_DIR) + "/host/tbx";
  const std::string out =
      host_test::ShellOutput("cd '" + dir + "' && timeout 30 '" + tbx + "' --frontend headless " +
                             args + " 2>&1; echo \"status=$?\"");
  Outcome o;
  const auto at = out.rfind("status=");
  if (at == std::string::npos) return o;
  o.status = std::stoi(out.substr(at + 7));
  o.output = out.substr(0, at);
  return o;
}

TEST(StartRefusals, StartDirectoryOnADriveThatIsNotReadyIsRefused) {
  TempDir dir;
  dir.MakeDir("G");
  dir.MakeDir("C");
  struct Case {
    std::string args;
    std::string said;
  } cases[] = {
      {"--max-seconds 3 --drive D=G --cd 'C:\\'", "cd: drive C: has no disk"},
      {"--max-seconds 3 --drive C=C,notready --cd 'C:\\' ptable", "cd: drive C: is not ready"},
      {"--max-seconds 3 --drive C=,floppy --cd 'C:\\'", "cd: drive C: has no disk"},
      {"--max-seconds 3 --drive C=,floppy --cd 'C:'", "cd: drive C: has no disk"},
      {"--max-seconds 3 --drive C=,floppy --drive D=G --cd 'D:\\' --cd '\\'",
       "cd: drive C: has no disk"},
  };
  for (const Case& c : cases) {
    const Outcome o = Tbx(dir.path(), c.args);
    EXPECT_EQ(o.status, 2) << c.args << "\n" << o.output;
    EXPECT_NE(o.output.find(c.said), std::string::npos) << c.args << "\n" << o.output;
  }
  // Without the start directory the same drive meets DOS's question, and the time limit ends
  // the run that waits at it.
  const Outcome asked = Tbx(
      dir.path(), "--max-seconds 3 --drive C=C,notready --keys '{wait 1000}' --screen screen.txt");
  EXPECT_EQ(asked.status, 0) << asked.output;
  std::ifstream in(dir / "screen.txt");
  const std::string screen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(screen.find("Abort, Retry, Fail?"), std::string::npos) << screen;
}

TEST(StartRefusals, AProgramTooBigForTheFreeMemoryIsNotStarted) {
  TempDir dir;
  const Outcome o = Tbx(dir.path(), "--set free_memory=4096 --drive C=. massquiz");
  EXPECT_EQ(o.status, 2) << o.output;
  EXPECT_NE(o.output.find("tbx: cannot start massquiz: Program too big to fit in memory"),
            std::string::npos)
      << o.output;
  // Enough for its block, it starts.
  EXPECT_EQ(Tbx(dir.path(), "--set free_memory=65536 --drive C=. --keys '{Esc}' massquiz").status,
            0);

  // At the prompt DOS says so itself.
  std::ofstream(dir / "MASSQUIZ.EXE") << pc::ProgramRegistry::ProgramFileText("massquiz");
  host::SessionOptions options;
  options.frontend = "headless";
  options.keys = "MASSQUIZ{Enter}";
  ASSERT_FALSE(options.settings.Set("drive.C", dir.path()));
  ASSERT_FALSE(options.settings.Set("free_memory", "4096"));
  const host::SessionResult prompt = host::RunSession(options);
  EXPECT_NE(prompt.screen.find("C:\\>MASSQUIZ"), std::string::npos) << prompt.screen;
  EXPECT_NE(prompt.screen.find("Program too big to fit in memory"), std::string::npos)
      << prompt.screen;
  EXPECT_EQ(prompt.exit_status, 0);
}

}  // namespace
