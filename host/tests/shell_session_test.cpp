// The command interpreter and DOS program start, end to end through the headless driver.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/session.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/tests/dos_test_util.h"

namespace {

using pc::testing::TempDir;

// Lets a test write a machine program as a lambda: Run hands the machine and the command tail to
// the body and turns the int it returns into the exit code.
class LambdaProgram : public pc::Program {
 public:
  using Body = std::function<int(pc::Machine&, const std::string&)>;
  explicit LambdaProgram(Body body) : body_(std::move(body)) {}
  pc::ExitStatus Run(pc::Machine& m, const std::string& tail) override {
    pc::ExitStatus s;
    s.code = body_(m, tail);
    return s;
  }

 private:
  Body body_;
};

// One run of the headless driver: fill in options and programs, then call Go. Go builds its hooks
// anew and leaves both fields in place, so a test can change a setting and run again.
struct Session {
  host::SessionOptions options;
  std::vector<std::pair<std::string, LambdaProgram::Body>> programs;
  host::SessionResult Go() {
    host::SessionHooks hooks;
    hooks.before_run = [this](pc::Machine& m) {
      for (auto& [name, body] : programs) {
        // The factory holds its own copy of the body and builds a new LambdaProgram whenever it is
        // called. What a program must remember from one start to the next belongs in variables
        // captured by reference, as inhalt_runs is below.
        auto b = body;
        m.programs().Add(name, [b] { return std::make_unique<LambdaProgram>(b); });
      }
    };
    return host::RunSession(options, hooks);
  }
};

// The lines of the log of one kind ("batch", "start", "end"), in order.
std::vector<std::string> LogOf(const std::string& log, const std::vector<std::string>& kinds) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    for (const auto& k : kinds) {
      // The kind is looked for with a blank on each side, and the size plus 2 skips both blanks. A
      // program's tail brings its own leading blank, which is why "start: prog  first second" has
      // two.
      auto at = line.find(" " + k + " ");
      if (at != std::string::npos) out.push_back(k + ": " + line.substr(at + k.size() + 2));
    }
  }
  return out;
}

// The screen without the blanks that end its rows.
std::string Screen(const host::SessionResult& r) {
  std::string out;
  std::istringstream in(r.screen);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Each row ends in a newline, so a search for "in-c\n" also checks that nothing but blanks
    // follows on that row.
    out += line + "\n";
  }
  return out;
}

// Drive 0 passed to DOS means the current drive, while CurrentDrive counts from 0 for A. The
// directory comes back without drive or leading backslash, so 3 and "WORK" become "D:\WORK".
std::string CurrentDir(pc::Machine& m) {
  pc::Dos& dos = *m.Attachment<pc::Dos>();
  std::string cwd;
  dos.GetCurrentDirectory(0, cwd);
  return std::string(1, static_cast<char>('A' + dos.CurrentDrive())) + ":\\" + cwd;
}

TEST(ShellSession, BatchTypedAtThePromptRunsItsLinesInOrder) {
  TempDir c, d;
  c.MakeDir("sub");
  // CD\work moves only drive D; C: then returns to C:\SUB, which is where the last line's CD ..
  // starts. The drive change is written with a backslash and a trailing blank and must work all
  // the same.
  c.Write("sub/go.bat",
          "ECHO OFF\r\nCLS\r\nD:\\ \r\nCD\\work\r\nprog.exe first %1\r\nC:\r\ncd ..\r\n");
  // The file's text carries the name under which the program is registered below; the two must
  // agree for the start to reach the lambda.
  d.Write("work/PROG.EXE", pc::ProgramRegistry::ProgramFileText("prog"));
  Session run;
  run.options.settings.Set("drive.C", c.path());
  run.options.settings.Set("drive.D", d.path());
  run.options.keys = "cd\\sub{Enter}go second{Enter}";
  std::string seen;
  run.programs.push_back({"prog", [&](pc::Machine& m, const std::string& tail) {
                            seen = CurrentDir(m) + "|" + tail;
                            return 0;
                          }});
  auto result = run.Go();
  EXPECT_EQ(result.end_reason, "prompt");
  // The tail keeps the blank that separated it from the program name, and %1 has already become
  // "second".
  EXPECT_EQ(seen, "D:\\WORK| first second");
  // ECHO OFF silences the screen but not the log, which shows each batch line after its parameters
  // are filled in.
  EXPECT_EQ(
      LogOf(result.log, {"batch", "start", "end"}),
      (std::vector<std::string>{"batch: ECHO OFF", "batch: CLS", "batch: D:\\ ", "batch: CD\\work",
                                "batch: prog.exe first second", "start: prog  first second",
                                "end: prog 0", "batch: C:", "batch: cd .."}));
  // Back at the prompt in C:\ (CD .. from C:\SUB), the screen cleared by CLS.
  EXPECT_EQ(result.screen.substr(0, 4), "C:\\>") << result.screen;
}

// The program overwrites the running batch file with a single short line. The interpreter must
// still carry on with the lines that were there when the batch started.
TEST(ShellSession, ABatchRewritingItselfDoesNotGarbleItsLines) {
  TempDir c;
  c.Write("SELF.BAT", "@echo off\r\nrewrite\r\necho second line\r\necho third line\r\n");
  c.Write("REWRITE.EXE", pc::ProgramRegistry::ProgramFileText("rewrite"));
  Session run;
  run.options.settings.Set("drive.C", c.path());
  run.options.keys = "self{Enter}";
  run.programs.push_back({"rewrite", [&](pc::Machine& m, const std::string&) {
                            pc::Dos& dos = *m.Attachment<pc::Dos>();
                            std::uint16_t h, n;
                            // Create empties the existing file, and the relative name finds it
                            // because the prompt is still in the root of C.
                            dos.Create("SELF.BAT", 0, h);
                            const std::string text = "X\r\n";
                            dos.Write(h, std::vector<std::uint8_t>(text.begin(), text.end()), n);
                            dos.Close(h);
                            return 0;
                          }});
  auto result = run.Go();
  EXPECT_EQ(LogOf(result.log, {"batch"}),
            (std::vector<std::string>{"batch: echo off", "batch: rewrite",
                                      "batch: echo second line", "batch: echo third line"}));
  EXPECT_NE(Screen(result).find("second line\nthird line\n"), std::string::npos) << result.screen;
}

// The batch A walks through three cases: CALL b comes back to the next line, an unknown name only
// prints a message, and C.BAT without CALL takes over for good, so "ECHO never" must not run.
// C.BAT is in C:\BIN and is found only through the PATH that AUTOEXEC.BAT sets.
TEST(ShellSession, CallReturnsABatchWithoutCallReplacesAndMissingNamesAreReported) {
  TempDir c;
  c.Write("A.BAT", "@ECHO OFF\r\nCALL b x\r\nnosuch\r\nECHO after-call\r\nC.BAT\r\nECHO never\r\n");
  c.Write("B.BAT", "ECHO in-b %1 %0\r\n");
  c.Write("bin/C.BAT", "ECHO in-c\r\n");
  c.Write("AUTOEXEC.BAT", "@PATH C:\\BIN;C:\\NONE\r\n@SET WHO=tbx\r\n@ECHO auto %WHO%\r\n");
  c.Write("readme.txt", "not a program");
  Session run;
  run.options.settings.Set("drive.C", c.path());
  run.options.keys = "a{Enter}readme.txt{Enter}cd{Enter}exit{Enter}";
  auto result = run.Go();
  EXPECT_EQ(result.end_reason, "exit");
  const std::string s = Screen(result);
  EXPECT_NE(s.find("auto tbx\n"), std::string::npos) << s;
  // %0 is the name as it was typed after CALL, "b" and not "B.BAT".
  const auto in_b = s.find("in-b x b\n");
  // This finds the first message, the one for "nosuch"; the one for readme.txt comes later on the
  // screen.
  const auto bad = s.find("Bad command or file name\n");
  const auto after = s.find("after-call\n");
  const auto in_c = s.find("in-c\n");
  ASSERT_NE(in_b, std::string::npos) << s;
  // npos is the largest value, so a missing text would break this chain or the check on in_c after
  // it. Together they prove that all four texts are there and in this order.
  EXPECT_LT(in_b, bad);
  EXPECT_LT(bad, after);
  EXPECT_LT(after, in_c);
  EXPECT_NE(in_c, std::string::npos);
  EXPECT_EQ(s.find("never"), std::string::npos) << s;
  // The file exists, but its extension is not one the interpreter runs, so the answer is the same
  // as for a missing name.
  EXPECT_NE(s.find("C:\\>readme.txt\nBad command or file name\n"), std::string::npos) << s;
  EXPECT_NE(s.find("C:\\>cd\nC:\\\n\nC:\\>exit\n"), std::string::npos) << s;
}

// A program cannot start its successor here; it writes a batch file, types the file's name into
// the keyboard ring and ends. The prompt then reads those keys as if the user had typed them.
TEST(ShellSession, TheLaunchLineTypedIntoTheRingByAProgramRunsTheBatch) {
  TempDir c;
  c.Write("TBX/INHALT.EXE", pc::ProgramRegistry::ProgramFileText("inhalt"));
  c.Write("TBX/KP14/KORVIN.EXE", pc::ProgramRegistry::ProgramFileText("korvin"));
  Session run;
  run.options.settings.Set("drive.C", c.path());
  run.options.settings.Set("cd", "C:\\TBX");
  int inhalt_runs = 0;
  std::string korvin_dir;
  run.programs.push_back({"inhalt", [&](pc::Machine& m, const std::string&) {
                            // The batch's last line starts inhalt again. Without this return the
                            // second start would write and type the batch once more, and the run
                            // would go round in circles.
                            if (++inhalt_runs > 1) return 0;
                            pc::Dos& dos = *m.Attachment<pc::Dos>();
                            std::uint16_t h, n;
                            dos.Create("TBX-lad.bat", 0, h);
                            const std::string text =
                                "ECHO OFF\r\nCLS\r\nCD\\\r\ncd\\TBX\\kp14\r\nkorvin.exe\r\nC:\\\r\n"
                                "CD\\tbx\r\ninhalt\r\n";
                            dos.Write(h, std::vector<std::uint8_t>(text.begin(), text.end()), n);
                            dos.Close(h);
                            m.keyboard().Reset();
                            // The name and its Enter are 12 keys, which fit in the 15 the ring
                            // holds; a longer name could lose its end.
                            for (char ch : std::string("TBX-lad.bat\r"))
                              m.keyboard().Push(static_cast<std::uint8_t>(ch));
                            return 0;
                          }});
  run.programs.push_back({"korvin", [&](pc::Machine& m, const std::string&) {
                            korvin_dir = CurrentDir(m);
                            return 0;
                          }});
  run.options.keys = "inhalt{Enter}";
  auto result = run.Go();
  EXPECT_EQ(inhalt_runs, 2);
  EXPECT_EQ(korvin_dir, "C:\\TBX\\KP14");
  EXPECT_TRUE(c.Exists("TBX/TBX-LAD.BAT"));
  EXPECT_EQ(LogOf(result.log, {"start"}),
            (std::vector<std::string>{"start: inhalt", "start: korvin", "start: inhalt"}));
}

// The arguments arrive as a tail in the DOS manner, each with a blank before it, so "/B" and "7"
// become " /B 7". A start directory that does not exist ends the run with status 2 and an error
// that names the setting.
TEST(ShellSession, TbxProgramStartsInTheCdDirectory) {
  TempDir c;
  c.MakeDir("tbx/kp11");
  Session run;
  run.options.settings.Set("drive.C", c.path());
  run.options.settings.Set("cd", "C:\\TBX\\KP11");
  run.options.program = "prog";
  run.options.args = {"/B", "7"};
  std::string seen;
  run.programs.push_back({"prog", [&](pc::Machine& m, const std::string& tail) {
                            seen = CurrentDir(m) + "|" + tail;
                            return 0;
                          }});
  auto result = run.Go();
  EXPECT_EQ(result.exit_status, 0) << result.error;
  EXPECT_EQ(seen, "C:\\TBX\\KP11| /B 7");
  run.options.settings.Set("cd", "C:\\NOWHERE");
  result = run.Go();
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.error.find("cd"), std::string::npos) << result.error;
  run.options.settings.Set("cd", "");
  // A drive option it does not know is refused as it is set.
  const std::string refused = run.options.settings.Set("drive.C", c.path() + ",bogus").value_or("");
  EXPECT_NE(refused.find("unknown drive option bogus"), std::string::npos) << refused;
}

}  // namespace

namespace {

TEST(ShellSession, TheScriptOpensTheDoorAndSwapsTheDiskWhileAProgramWaits) {
  TempDir c, disk1, disk2;
  disk1.Write("DISK.TXT", "one");
  disk2.Write("disk.txt", "two");
  Session run;
  run.options.settings.Set("drive.C", c.path());
  run.options.settings.Set("drive.A", disk1.path() + ",floppy");
  run.options.program = "waiter";
  // Each digit lets the waiting program go on once, after the action before it: door open, door
  // closed, second disk in, no disk. That gives error 83, "one", "two" and error 83 again.
  run.options.keys = "{door A open}1{door A close}2{disk A " + disk2.path() + "}3{disk A}4";
  std::vector<std::string> seen;
  run.programs.push_back(
      {"waiter", [&](pc::Machine& m, const std::string&) {
         pc::Dos& dos = *m.Attachment<pc::Dos>();
         // Interrupt 24h is the DOS critical error handler. Answering Fail makes Open return error
         // 83 instead of stopping at a question that the script has no key for.
         m.SetVector(0x24, m.RegisterCallback([](pc::Regs& r) { r.set_al(pc::dos::kAnswerFail); }));
         for (int i = 0; i < 4; ++i) {
           pc::Regs k;
           k.set_ah(0x00);
           // Function 0 of interrupt 16h waits for a key, which holds each pass back until the
           // script reaches its next digit.
           m.Int(0x16, k);
           std::uint16_t h, n;
           std::vector<std::uint8_t> buf(10);
           if (auto err = dos.Open("A:\\DISK.TXT", 0, h)) {
             seen.push_back("error " + std::to_string(err));
           } else {
             dos.Read(h, buf, n);
             dos.Close(h);
             // Only the first n bytes were read; the rest of the 10-byte buffer is still zeros.
             seen.push_back(std::string(buf.begin(), buf.begin() + n));
           }
         }
         return 0;
       }});
  auto result = run.Go();
  EXPECT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(seen, (std::vector<std::string>{"error 83", "one", "two", "error 83"}));
}

}  // namespace

namespace {

TEST(ShellSession, DirTypeAndTheInterpretersCriticalErrorPrompt) {
  TempDir c, a;
  // The file has 28 bytes: two lines of 9, the end-of-file mark 1Ah, and 9 after it. TYPE stops at
  // the mark, while DIR counts all 28. Text after \x1A must not begin with a hex digit, or the
  // compiler takes it into the escape.
  c.Write("TBX/README.TXT", "Zeile 1\r\nZeile 2\r\n\x1Anot shown");
  Session run;
  run.options.settings.Set("drive.A", a.path() + ",floppy,notready");
  run.options.settings.Set("drive.C", c.path() + ",label=TBX");
  run.options.keys = "type tbx\\readme.txt{Enter}dir \\tbx{Enter}a:{Enter}xf{Enter}";
  auto result = run.Go();
  const std::string s = Screen(result);
  EXPECT_NE(s.find("C:\\>type tbx\\readme.txt\nZeile 1\nZeile 2\n\nC:\\>"), std::string::npos) << s;
  EXPECT_NE(s.find(" Volume in drive C is TBX\n Directory of C:\\TBX\n"), std::string::npos) << s;
  EXPECT_NE(s.find("README   TXT        28 "), std::string::npos) << s;
  // The three entries are ".", ".." and README.TXT; the two directory entries add no bytes.
  EXPECT_NE(s.find("        3 file(s)           28 bytes\n"), std::string::npos) << s;
  // "A:" with the door open: DOS's own prompt; Fail keeps C: current ("x" is no answer).
  EXPECT_NE(s.find("C:\\>a:\n\nNot ready reading drive A\nAbort, Retry, Fail?F\n"),
            std::string::npos)
      << s;
  EXPECT_EQ(s.find("A:\\>"), std::string::npos) << s;
}

}  // namespace

namespace {

// With "a b", SHIFT moves b into %1. IF ERRORLEVEL holds for codes equal or higher, so exit code 3
// passes the test for 3 but not for 4. GOTO end finds :END whatever the case. Without arguments
// the jump to :none falls through the :END label to "done".
TEST(ShellSession, BatchIfGotoShiftAndErrorlevel) {
  TempDir c;
  c.Write("T.BAT",
          "@ECHO OFF\r\nIF \"%1\"==\"\" GOTO none\r\nECHO arg %1\r\nSHIFT\r\n"
          "IF NOT \"%1\"==\"\" ECHO then %1\r\nEXIT3\r\nIF ERRORLEVEL 3 ECHO level3\r\n"
          "IF ERRORLEVEL 4 ECHO level4\r\nIF EXIST EXIT3.EXE ECHO exists\r\n"
          "IF NOT EXIST NONE.TXT ECHO missing\r\nGOTO end\r\n:none\r\nECHO no args\r\n"
          ":END\r\nECHO done\r\n");
  c.Write("EXIT3.EXE", pc::ProgramRegistry::ProgramFileText("exit3"));
  Session run;
  run.options.settings.Set("drive.C", c.path());
  run.options.keys = "t a b{Enter}t{Enter}";
  run.programs.push_back({"exit3", [](pc::Machine&, const std::string&) { return 3; }});
  auto result = run.Go();
  const std::string s = Screen(result);
  // Cuts off the empty rows below the last prompt. The expected text has at most one blank row in
  // a piece, so the first run of three newlines comes after it.
  EXPECT_EQ(s.substr(0, s.find("\n\n\n")),
            "C:\\>t a b\narg a\nthen b\nlevel3\nexists\nmissing\ndone\n\n"
            "C:\\>t\nno args\ndone\n\nC:\\>")
      << s;
}

}  // namespace
