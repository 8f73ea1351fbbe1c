// EWIGBEST.LST on a drive of the virtual PC, a temporary host folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/tests/program_session.h"

namespace {

namespace fs = std::filesystem;
using apps::testing::ProgramRun;
using apps::testing::RunOptions;
using apps::testing::RunProgram;

// Runs the `elemente` program with scripted keys against a drive that is really a host folder,
// then compares the bytes of the list file or rows of the final screen. Each test gets an empty
// folder of its own, removed again at the end. Within one test the folder outlives the program
// runs, so a list saved by one run, or put there beforehand, is what the next run loads.
class HighScoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run in parallel out of one another's
    // folder.
    folder = fs::temp_directory_path() /
             ("tbx-ewigbest-" + std::to_string(::getpid()) + "-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The options are glued straight onto the folder path, so a caller's text has to bring its own
  // leading comma, as in ",readonly".
  ProgramRun Run(const std::string& keys, const std::string& drive_options = "") {
    RunOptions options;
    options.settings = {{"drive.C", folder.string() + drive_options}, {"cd", "C:\\"}};
    return RunProgram("elemente", keys, options);
  }
  // A file that does not exist gives "", the same as an empty one; tests that must tell the two
  // apart ask fs::exists.
  std::string List() const {
    std::ifstream in(folder / "EWIGBEST.LST", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteList(const std::string& bytes) const {
    std::ofstream(folder / "EWIGBEST.LST", std::ios::binary) << bytes;
  }

  fs::path folder;
};

std::string Entry(const std::string& name, const std::string& counts) {
  return name + "\r\n" + counts;
}
const std::string kDefaultCounts = " 9 \r\n 8 \r\n 999 \r\n";
// Names are filled with blanks to 14 characters, which fixes the size of a default entry: 14 + 2
// for the line end + 17 for the counts = 33 bytes.
const char* const kShownDefaults[] = {
    "Berzelius     ", "Curie         ", "Dalton        ", "Avogadro      ", "Lavoisier     ",
    "Mendelejew    ", "Liebig        ", "Bunsen        ", "Meyer         ", "Bohr          "};

TEST_F(HighScoreFile, SavedByteForByte) {
  Run("a{Enter}{Esc}xTom{Enter}{Esc}j");
  std::string expected = Entry("Tom", " 0 \r\n 0 \r\n 0 \r\n");
  // Nine defaults, not ten: Tom's 0 0 0 takes first place and pushes Bohr off the list.
  for (int i = 0; i < 9; ++i) expected += Entry(kShownDefaults[i], kDefaultCounts);
  // Tom's entry has 3 + 2 + 15 = 20 bytes, as a freshly typed name is not filled up; with 9 x 33 =
  // 297 that makes 317.
  EXPECT_EQ(List().size(), 317u);
  EXPECT_EQ(List(), expected);
}

TEST_F(HighScoreFile, LoadedNamesAreFilledWhenSavedAgain) {
  std::string file;
  for (int i = 0; i < 10; ++i) file += Entry("P" + std::to_string(i), " 1 \r\n 2 \r\n 30 \r\n");
  WriteList(file);
  // Mode w with the list loaded, ten wrong answers (no place), then saved.
  std::string keys = "wj{Enter}";
  for (int i = 0; i < 10; ++i) keys += "Qq{Enter}";
  ProgramRun shown = Run(keys + "x");
  EXPECT_EQ(shown.Row(8), "║  1 P0               1    2    30    ║");
  EXPECT_EQ(shown.Row(17), "║ 10 P9               1    2    30    ║");
  Run(keys + "x{Esc}j");
  std::string expected;
  for (int i = 0; i < 10; ++i) {
    // "P0" and twelve blanks make the 14 characters of a name that has been loaded.
    expected += Entry("P" + std::to_string(i) + std::string(12, ' '), " 1 \r\n 2 \r\n 30 \r\n");
  }
  EXPECT_EQ(List(), expected);
}

TEST_F(HighScoreFile, NamesWithCommasAndQuotesReadBackWhole) {
  Run("a{Enter}{Esc}xMeier, \"Tom\"{Enter}{Esc}j");
  // The name has 12 characters, so 15 bytes reach past its line end to the blank before the first
  // count; no quoting has been added.
  EXPECT_EQ(List().substr(0, 15), "Meier, \"Tom\"\r\n ");
  ProgramRun again = Run("wj{Enter}{Esc}x");
  EXPECT_EQ(again.Row(9), "║  2 Meier, \"Tom\"     0    0     0    ║");
  EXPECT_EQ(again.Row(10), "║  3 Berzelius        9    8   999    ║");
}

TEST_F(HighScoreFile, MissingOrDamagedListGivesTheDefaults) {
  const std::string good_entry = Entry("Anna", " 0 \r\n 1 \r\n 5 \r\n");
  // The 300 line feeds lengthen the last two files to more than 300 bytes, so the bad number and
  // not a short file is what they try.
  struct Case {
    const char* what;
    bool write;
    std::string bytes;
  } cases[] = {
      {"missing", false, ""},
      {"short", true, good_entry + good_entry},
      {"not a number", true, Entry("Anna", " x \r\n 1 \r\n 5 \r\n") + std::string(300, '\n')},
      {"out of range", true, Entry("Anna", " 0 \r\n 1 \r\n 99999 \r\n") + std::string(300, '\n')},
  };
  for (const auto& c : cases) {
    // The file of the case before would otherwise still be there for a case that writes none.
    fs::remove(folder / "EWIGBEST.LST");
    if (c.write) WriteList(c.bytes);
    ProgramRun asked = Run("wj");
    EXPECT_EQ(asked.Row(13), " Die Ewige Bestenliste fehlt oder ist") << c.what;
    EXPECT_EQ(asked.Row(14), " unlesbar: es gilt die Startliste.") << c.what;
    // The lesson goes on with the default list.
    ProgramRun list = Run("wjx{Enter}{Esc}x");
    EXPECT_EQ(list.result.exit_status, 0) << c.what;
    EXPECT_EQ(list.Row(9), "║  2 Berzelius        9    8   999    ║") << c.what;
  }
  // In mode a the file is never read.
  WriteList("garbage");
  EXPECT_EQ(Run("a{Enter}{Esc}x").Row(9), "║  2 Berzelius        9    8   999    ║");
}

TEST_F(HighScoreFile, FailedSaveKeepsTheListAndAsksAgain) {
  ProgramRun protected_disk = Run("a{Enter}{Esc}xTom{Enter}{Esc}j", ",readonly");
  EXPECT_EQ(protected_disk.result.exit_status, 0);
  EXPECT_EQ(protected_disk.Row(22), "Speichern nicht möglich (Fehler 70).");
  EXPECT_EQ(protected_disk.Row(23), "Soll die Ewige Bestenliste");
  EXPECT_EQ(protected_disk.Row(24), "gespeichert werden?  j / n");
  EXPECT_FALSE(fs::exists(folder / "EWIGBEST.LST"));

  // A floppy whose door was open: closed, the second try saves the list.
  RunOptions floppy;
  // Drive A is the same host folder, so List() still finds what the program saves.
  floppy.settings = {{"drive.A", folder.string() + ",floppy"}, {"cd", "A:\\"}};
  ProgramRun retried =
      RunProgram("elemente", "a{Enter}{Esc}xTom{Enter}{door A open}{Esc}j{door A close}j", floppy);
  EXPECT_EQ(retried.result.exit_status, 0);
  EXPECT_EQ(retried.final_mode, 3);
  EXPECT_EQ(List().substr(0, 5), "Tom\r\n");
  EXPECT_EQ(List().size(), 317u);
}

TEST_F(HighScoreFile, FullDiskKeepsTheStoredList) {
  const std::string stored = Entry("Anna", " 1 \r\n 0 \r\n 12 \r\n");
  WriteList(stored);
  ProgramRun full = Run("a{Enter}{Esc}xTom{Enter}{Esc}j", ",free=0");
  EXPECT_EQ(full.Row(22), "Speichern nicht möglich (Fehler 61).");
  EXPECT_EQ(List(), stored);
  // No half-written file may be left under the temporary name either.
  EXPECT_FALSE(fs::exists(folder / "EWIGBEST.$$$"));
}

}  // namespace
