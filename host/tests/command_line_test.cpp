// The `tbx` command line: settings and options checked before anything runs, program names as
// DOS takes them, outputs that cannot be written.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/session.h"
#include "pc/tests/dos_test_util.h"

namespace {

using pc::testing::TempDir;

// Only the verdict and the message come back; the parsed options are dropped and no session
// starts, so cases can name drives and devices freely.
bool Parses(const std::vector<std::string>& args, std::string& error) {
  host::SessionOptions options;
  return host::ParseCommandLine(args, options, error);
}

// A refused setting must say what would have been accepted. Each case looks for a fragment of the
// message, not its full wording, so messages can be reworded as long as the range or the setting's
// name stays in them.
TEST(CommandLine, WrongSettingsAndOptionsAreRefusedWithTheirRange) {
  struct Case {
    std::vector<std::string> args;
    std::string said;  // part of the message
  };
  const std::vector<Case> wrong = {
      {{"--set", "cpu=999"}, "86 286 386 486"},
      {{"--set", "memory_kb=-1"}, "64 to 640"},
      {{"--set", "memory_kb=640k"}, "memory_kb"},
      {{"--set", "sound=maybe"}, "sound"},
      {{"--set", "mouse.type=9"}, "1 to 4"},
      {{"--set", "printer1=broken"}, "paper-out"},
      {{"--set", "com1=zzz"}, "com1"},
      {{"--set", "com1=0x10000"}, "com1"},
      {{"--set", "free_memory=-1"}, "free_memory"},
      {{"--set", "cmos.0x999=5"}, "0x7F"},
      {{"--set", "cmos.0x10=256"}, "byte"},
      {{"--set", "floppies=9"}, "floppies"},
      {{"--set", "drive.Z=/tmp"}, "A to K"},
      {{"--set", "dos_version=five"}, "dos_version"},
      {{"--set", "start_time=24:00:00"}, "HH:MM:SS"},
      {{"--date", "02-30-1994"}, "no such day"},
      {{"--date", "02-29-1994"}, "no such day"},
      {{"--date", "13-01-1994"}, "date"},
      {{"--date", "03-05-1970"}, "1980"},
      {{"--adapter", "svga"}, "vga-mono-on-colour"},
      {{"--start-time", "8 Uhr"}, "HH:MM:SS"},
  };
  // The second word of each case holds the value under test, so it labels the failures.
  for (const Case& c : wrong) {
    std::string error;
    EXPECT_FALSE(Parses(c.args, error)) << c.args[1];
    EXPECT_NE(error.find(c.said), std::string::npos) << c.args[1] << ": " << error;
  }
  // These values sit on the edges of the ranges above: 0x280 is 640, the top of 64 to 640, and
  // 0x7F is the last CMOS address. 02-29 is taken for 1996, a leap year, and refused for 1994. A
  // lower-case drive letter with an empty value is valid too.
  const std::vector<std::vector<std::string>> right = {
      {"--set", "cpu=86"},           {"--set", "memory_kb=0x280"},   {"--set", "sound=0"},
      {"--set", "mouse.type=4"},     {"--set", "printer2=off-line"}, {"--set", "com1=0"},
      {"--set", "cmos.0x7F=0xFF"},   {"--set", "drive.a="},          {"--date", "02-29-1996"},
      {"--set", "dos_version=3.30"}, {"--start-time", "8:05:00"},
  };
  for (const auto& args : right) {
    std::string error;
    EXPECT_TRUE(Parses(args, error)) << args[1] << ": " << error;
  }
}

TEST(CommandLine, AWrongSettingInTheConfigurationFileNamesFileAndLine) {
  TempDir dir;
  const std::string path = dir.path() + "/tbx.cfg";
  std::ofstream(path) << "# machine\nadapter=ega\n\nfloppies=9\n";
  std::string error;
  EXPECT_FALSE(Parses({"--config", path}, error));
  // Searching backwards from position 0 can match only at the very start, so the message has to
  // begin with the file's path.
  EXPECT_EQ(error.rfind(path + ":4: wrong value for floppies", 0), 0u) << error;
}

TEST(CommandLine, ProgramNamesAreNotCaseSensitiveAndUnknownOnesListThePrograms) {
  TempDir c;
  host::SessionOptions options;
  options.settings.Set("drive.C", c.path());
  options.program = "INHALT";
  // Bounds the run, so that a program waiting for a key cannot hold up the test.
  options.max_seconds = 1;
  host::SessionResult result = host::RunSession(options);
  EXPECT_EQ(result.exit_status, 0) << result.error;
  EXPECT_NE(result.log.find("inhalt"), std::string::npos) << result.log;

  // One letter more than a real name: a near match must not be taken for the program.
  options.program = "Inhalte";
  result = host::RunSession(options);
  EXPECT_EQ(result.exit_status, 2);
  for (const char* name :
       {"no program named Inhalte", "inhalt", "fundquiz", "keydrill", "elemente"})
    EXPECT_NE(result.error.find(name), std::string::npos) << name << ": " << result.error;
  const std::string usage = host::UsageText();
  // The leading space asks for the name at the start of a word, not inside a longer one.
  for (const char* name : {"inhalt", "fundquiz", "keydrill", "elemente", "massquiz"})
    EXPECT_NE(usage.find(" " + std::string(name)), std::string::npos) << name;
}

TEST(CommandLine, AnOutputFileThatCannotBeWrittenFailsTheRun) {
  TempDir c;
  // The folder in the path does not exist, so each output fails when it is opened for writing.
  for (const char* option : {"--screen", "--attrs", "--png", "--log"}) {
    host::SessionOptions options;
    std::string error;
    // Parsing accepts the path, and the failure shows only in the result of the run. ASSERT ends
    // the test here, because a run on half-parsed options would prove nothing.
    ASSERT_TRUE(host::ParseCommandLine(
        {"--set", "drive.C=" + c.path(), "--keys", "x", option, c.path() + "/no/such/dir/x"},
        options, error));
    host::SessionResult result = host::RunSession(options);
    EXPECT_EQ(result.exit_status, 2) << option;
    EXPECT_NE(result.error.find("cannot write"), std::string::npos) << option << result.error;
  }
}

}  // namespace
