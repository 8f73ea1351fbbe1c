/*
 * Runs small programs, each a class with a Main, through the machine's program registry or a
 * headless session. The tests look at what is left afterwards: exit status, screen rows, log and
 * files. A program object is built anew at each start, so what must outlast a restart is kept in
 * globals. Several programs fail on purpose, to show how an error that nobody catches ends a
 * program and where its message appears.
 */
#include "runtime/program.h"

#include <gtest/gtest.h>

#include "host/session.h"
#include "pc/machine.h"
#include "pc/tests/dos_test_util.h"
#include "runtime/constant_table.h"
#include "runtime/machine_access.h"
#include "runtime/tests/bench.h"

namespace {

// Counts its starts across restarts (outside the program, which is built anew each time).
int g_starts = 0;
float g_first_draws[2] = {0, 0};

// The first start changes a variable, reads on in the table, draws a random number and leaves a
// line open, then restarts. The second start must print and draw the same as the first, since its
// object and run time state are new.
class RestartingProgram {
 public:
  explicit RestartingProgram(runtime::Runtime& rt) : rt_(rt) {}
  void Main() {
    ++g_starts;
    rt_.console.PrintLine("start", g_starts, "x", x_, table_.ReadString());
    // One place for each start, so the array allows for two starts and no more.
    g_first_draws[g_starts - 1] = rt_.random.Next();
    x_ = 5;
    table_.ReadString();
    if (g_starts == 1) {
      rt_.console.Print("no line end");
      // Does not return here: control leaves Main, and End is reached on the second start.
      rt_.Restart();
    }
    rt_.End(3);
  }

 private:
  runtime::Runtime& rt_;
  int x_ = 0;
  runtime::ConstantTable table_{"first, second"};
};

TEST(BasicProgram, ARestartResetsVariablesAndKeepsTheScreen) {
  runtime_test::Bench bench;
  // Set back so that the test can run more than once in a process, as the program takes the count
  // as its index.
  g_starts = 0;
  bench.machine.programs().Add("restarter", runtime::ProgramFactoryFor<RestartingProgram>());
  runtime::Console(bench.machine).Cls();
  const pc::ExitStatus status = bench.machine.RunBuiltin("restarter", "");
  EXPECT_EQ(status.code, 3);
  EXPECT_EQ(status.runtime_error, 0);
  EXPECT_EQ(g_starts, 2);
  EXPECT_EQ(bench.Row(1), "start 1 x 0 first");
  // The screen and cursor outlast the restart, so the second start writes on directly after the
  // open line.
  EXPECT_EQ(bench.Row(2), "no line endstart 2 x 0 first");
  EXPECT_EQ(g_first_draws[0], g_first_draws[1]);        // the generator starts over too
  EXPECT_FALSE(bench.machine.video().cursor_hidden());  // shown again for the DOS prompt
}

class FailingProgram {
 public:
  explicit FailingProgram(runtime::Runtime& rt) : rt_(rt) {}
  void Main() {
    rt_.console.Print("Lade");
    rt_.files.Open("FEHLT.TXT", runtime::FileMode::kInput, 1);
  }

 private:
  runtime::Runtime& rt_;
};

class TrappingProgram {
 public:
  explicit TrappingProgram(runtime::Runtime& rt) : rt_(rt) {}
  void Main() {
    try {
      // Error throws like a failing statement, so an ordinary catch acts as the trap and the
      // program then ends normally.
      rt_.Error(70);
    } catch (const runtime::RuntimeError& e) {
      rt_.console.PrintLine("Fehler Nummer" + runtime::NumberText(e.number()));
    }
  }

 private:
  runtime::Runtime& rt_;
};

// Fails with output still to write while a Ctrl+C waits and BREAK is on.
class BreakWhileClosingProgram {
 public:
  explicit BreakWhileClosingProgram(runtime::Runtime& rt) : rt_(rt) {}
  void Main() {
    rt_.files.Open("C:\\OUT.TXT", runtime::FileMode::kOutput, 1);
    rt_.files.WriteItem(1, "offen");
    pc::Machine& machine = runtime::MachineAccess::Of(rt_);
    pc::Regs r;
    // Function 33h with AL 1 and DL 1 turns BREAK on, so DOS looks for Ctrl+C in its file calls
    // too and not just in console ones.
    r.ax = 0x3301;
    r.set_dl(1);
    machine.Int(0x21, r);
    machine.keyboard().Push(0x2E03);
    // The item is still waiting to be written, so closing the file after this error calls DOS,
    // which then finds the Ctrl+C.
    rt_.Error(70);
  }

 private:
  runtime::Runtime& rt_;
};

// A headless session on an empty drive C that runs the one program `name`.
host::SessionResult RunInSession(const std::string& name, pc::ProgramFactory factory) {
  pc::testing::TempDir c;
  host::SessionOptions options;
  EXPECT_FALSE(options.settings.Set("drive.C", c.path()));
  options.program = name;
  options.frontend = "headless";
  host::SessionHooks hooks;
  // Adds the program just before the session runs. The lambda holds `name` and `factory` by
  // reference, which is fine because RunSession returns before they go out of scope.
  hooks.before_run = [&](pc::Machine& machine) { machine.programs().Add(name, factory); };
  return host::RunSession(options, hooks);
}

TEST(BasicProgram, AnUntrappedErrorEndsTheProgramWithItsMessage) {
  const host::SessionResult result =
      RunInSession("failing", runtime::ProgramFactoryFor<FailingProgram>());
  EXPECT_EQ(result.exit_status, 3);
  // The screen text has 80 columns and a line feed for each row, so row 2 starts at 81. "Lade"
  // left the cursor in row 1, and the message must still begin a row of its own.
  EXPECT_EQ(result.screen.substr(0, 81), "Lade" + std::string(76, ' ') + "\n");
  EXPECT_EQ(result.screen.substr(81, 81),
            "Laufzeitfehler 53: Datei nicht gefunden" + std::string(41, ' ') + "\n");
  // The screen has the German message and the log an English one, so each is looked for in its own
  // place.
  EXPECT_NE(result.log.find("error 53 File not found"), std::string::npos) << result.log;
  EXPECT_NE(result.log.find("failing 0 error 53"), std::string::npos) << result.log;
}

// The Ctrl+C that the closing writes meet (DOS ends the program) does not swallow the error's
// report.
TEST(BasicProgram, ACtrlCWhileClosingTheFilesKeepsTheErrorMessage) {
  const host::SessionResult result =
      RunInSession("breaker", runtime::ProgramFactoryFor<BreakWhileClosingProgram>());
  EXPECT_NE(result.screen.find("Laufzeitfehler 70"), std::string::npos) << result.screen;
  EXPECT_NE(result.log.find("error 70 Write protect violation"), std::string::npos) << result.log;
}

// Leaves its screen full of text (or a picture) and the cursor within a row, then fails.
template <int kScreen>
class ScreenFailingProgram {
 public:
  explicit ScreenFailingProgram(runtime::Runtime& rt) : rt_(rt) {}
  void Main() {
    if (kScreen != 0) rt_.graphics.Screen(kScreen);
    for (int row = 1; row <= 3; ++row) rt_.console.PrintLine(std::string(60, 'X'));
    // Puts the cursor in the middle of row 1, with text there and in the rows below, so a message
    // written at the cursor would mix with the X's.
    rt_.console.Locate(1, 10);
    rt_.Error(70);
  }

 private:
  runtime::Runtime& rt_;
};

TEST(BasicProgram, TheMessageStandsOnARowOfItsOwnOfATextScreen) {
  struct Case {
    const char* adapter;
    const char* program;
    bool graphics;
    int row;
    // After a picture the machine is back in a text mode, 3 on a VGA and 7 on a Hercules, and the
    // message stands on row 1. A program in text mode keeps its screen, and the message goes to
    // the row below the cursor, row 2.
    std::uint8_t mode;
  } cases[] = {{"vga", "text", false, 2, 3},
               {"vga", "cga-picture", true, 1, 3},
               {"hercules", "hercules-picture", true, 1, 7}};
  for (const auto& c : cases) {
    pc::Settings settings = runtime_test::SettingsWith("adapter", c.adapter);
    settings.Set("hercules_driver", "1");
    runtime_test::Bench bench(settings);
    auto& programs = bench.machine.programs();
    programs.Add("text", runtime::ProgramFactoryFor<ScreenFailingProgram<0>>());
    programs.Add("cga-picture", runtime::ProgramFactoryFor<ScreenFailingProgram<2>>());
    programs.Add("hercules-picture", runtime::ProgramFactoryFor<ScreenFailingProgram<3>>());
    runtime::Console(bench.machine).Cls();
    const pc::ExitStatus status = bench.machine.RunBuiltin(c.program, "");
    EXPECT_EQ(status.runtime_error, 70);
    EXPECT_EQ(bench.machine.video().mode().mode, c.mode) << c.adapter;
    // The message is shorter than the 60 X's it lands on, so this match also shows that the rest
    // of the row was cleared.
    EXPECT_EQ(bench.Row(c.row), "Laufzeitfehler 70: Datenträger ist schreibgeschützt") << c.adapter;
    EXPECT_EQ(bench.Row(c.row + 1), c.graphics ? "" : std::string(60, 'X')) << c.adapter;
  }
}

TEST(BasicProgram, AProgramWithATrapCatchesTheError) {
  runtime_test::Bench bench;
  bench.machine.programs().Add("trap", runtime::ProgramFactoryFor<TrappingProgram>());
  runtime::Console(bench.machine).Cls();
  const pc::ExitStatus status = bench.machine.RunBuiltin("trap", "");
  EXPECT_EQ(status.runtime_error, 0);
  EXPECT_EQ(bench.Row(1), "Fehler Nummer 70");
}

}  // namespace

namespace {

int g_file_starts = 0;
// Starts as true, so the test fails if the second start never stores its answer.
bool g_open_after_restart = true;

// The first start restarts with file 1 open and an item written. The second only notes whether
// number 1 is still in use, then returns from Main, which also ends a program.
class FileRestartProgram {
 public:
  explicit FileRestartProgram(runtime::Runtime& rt) : rt_(rt) {}
  void Main() {
    if (++g_file_starts == 1) {
      rt_.files.Open("C:\\LOG.TXT", runtime::FileMode::kOutput, 1);
      rt_.files.WriteItem(1, "vor dem Neustart");
      rt_.Restart();
    }
    g_open_after_restart = rt_.files.IsOpen(1);
  }

 private:
  runtime::Runtime& rt_;
};

TEST(BasicProgram, ARestartClosesTheOpenFiles) {
  pc::testing::TempDir c;
  pc::Settings settings;
  ASSERT_FALSE(settings.Set("drive.C", c.path()));
  runtime_test::Bench bench(settings);
  bench.machine.programs().Add("filer", runtime::ProgramFactoryFor<FileRestartProgram>());
  bench.machine.RunBuiltin("filer", "");
  EXPECT_EQ(g_file_starts, 2);
  EXPECT_FALSE(g_open_after_restart);
  // Closing at the restart must also write out what was still held back, so the item is complete
  // with its line end.
  EXPECT_EQ(c.Read("LOG.TXT"), "vor dem Neustart\r\n");
}

}  // namespace
