// What inhalt prints of the manual reaches the host: a text file or a command gets the pages as
// the event log shows them, and a destination that fails is the printer error inhalt shows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "apps/tests/inhalt_session.h"

namespace {

namespace fs = std::filesystem;
using inhalt_test::kChapter1;
using inhalt_test::Menu;
using inhalt_test::PackageOptions;
using inhalt_test::PackageRun;
using inhalt_test::RunPackage;
using inhalt_test::Shows;
using inhalt_test::Step;

class InhaltPrintout : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("inhalt_printout_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    for (const auto& c : drives_) fs::remove_all(c);
  }

  // Prints pages 2a to 2c at 72 lines a page, then `after` (the printer's answer) and the end.
  PackageRun PrintPages(const std::string& output, std::vector<Step> after = {}) {
    std::vector<Step> steps = {{"menu", Menu(), "{Right}{Down}{Enter}"},
                               {"page length", Shows("Taste <s>"), "f"},
                               {"range", Shows("Ausdruck von Kapitel"), "2a{Enter}2c{Enter}"}};
    for (auto& s : after) steps.push_back(std::move(s));
    steps.push_back({"quit", Menu(kChapter1), "{Left}{End}{Enter}"});
    PackageRun run = RunPackage(std::move(steps),
                                {.mailbox = 0x0202, .settings = {{"printer1.output", output}}});
    drives_.push_back(run.drive_c);
    EXPECT_TRUE(run.unfinished.empty()) << run.unfinished.front();
    return run;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The printed lines of the event log as a text file holds them: the printer test's blank
  // and backspace leave a blank line, the closing form feed a page break.
  static std::string LoggedPrintout(const PackageRun& run) {
    std::vector<std::string> lines;
    const std::string mark = " print LPT1 \"";
    for (const std::string& line : run.log) {
      const auto at = line.find(mark);
      if (at != std::string::npos)
        lines.push_back(line.substr(at + mark.size(), line.size() - at - mark.size() - 1));
    }
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() < 3) return "";
    EXPECT_EQ(lines.front(), " ◘");
    EXPECT_EQ(lines.back(), "") << "the line of the form feed";
    std::string text = " \n";
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) text += lines[i] + "\n";
    return text + "\f";
  }

  fs::path dir_;
  std::vector<fs::path> drives_;
};

TEST_F(InhaltPrintout, PagesReachAFileAsTheLogShowsThem) {
  const fs::path file = dir_ / "Handbuch.txt";
  const PackageRun run = PrintPages("text:" + file.string());
  const std::string text = Read(file);
  EXPECT_EQ(text, LoggedPrintout(run));
  // Three pages of 72 lines, each head after two blank lines, then the page break.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u * 72 + 1);
  EXPECT_EQ(lines.back(), "\f");
  for (int page = 0; page < 3; ++page) {
    const std::string& head = lines[static_cast<std::size_t>(2 + 72 * page)];
    EXPECT_EQ(head.substr(0, 8), std::string(8, ' '));
    EXPECT_EQ(head.substr(8 + 27, 6), std::string("- 2") + char('a' + page) + " -") << head;
    EXPECT_EQ(head.size(), 8u + 66);
  }
  EXPECT_EQ(text.find("- 2d -"), std::string::npos);
}

// Records that print over themselves with a carriage return or backspaces: a text file holds
// what a printer puts on paper, the last character printed at each place.
TEST_F(InhaltPrintout, OverPrintedRecordsShowTheLastCharacterAtEachPlace) {
  const fs::path file = dir_ / "Handbuch.txt";
  auto record = [](std::string text) {
    text.resize(67, ' ');
    return text + "\r\n";
  };
  PackageOptions options{.mailbox = 0x0202,
                         .settings = {{"printer1.output", "text:" + file.string()}}};
  options.prepare = [&](const fs::path& drive_c) {
    // Records 143 and 144 are the first two lines under the head of page 2a.
    std::fstream manual(drive_c / "TBX" / "KP01" / "Handbuch.txt",
                        std::ios::in | std::ios::out | std::ios::binary);
    manual.seekp(142 * 69);
    manual << record("ABCDEFGH\r        x y") << record("ABCD\b\b\b\b_ _ ");
  };
  const PackageRun run = RunPackage({{"menu", Menu(), "{Right}{Down}{Enter}"},
                                     {"page length", Shows("Taste <s>"), "f"},
                                     {"range", Shows("Ausdruck von Kapitel"), "2a{Enter}2a{Enter}"},
                                     {"quit", Menu(kChapter1), "{Left}{End}{Enter}"}},
                                    options);
  drives_.push_back(run.drive_c);
  EXPECT_TRUE(run.unfinished.empty()) << run.unfinished.front();
  std::vector<std::string> lines;
  std::istringstream in(Read(file));
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  ASSERT_GE(lines.size(), 5u);
  EXPECT_NE(lines[2].find("- 2a -"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], "        xByDEFGH");
  EXPECT_EQ(lines[4], "        _B_D");
}

TEST_F(InhaltPrintout, ACommandGetsTheSameJob) {
  const fs::path file = dir_ / "von_cat.txt";
  const PackageRun run = PrintPages("command:cat > '" + file.string() + "'");
  EXPECT_EQ(Read(file), LoggedPrintout(run));
}

TEST_F(InhaltPrintout, ADestinationThatFailsIsThePrintersError) {
  std::ofstream(dir_ / "keine_Mappe") << "";
  // It cannot even be opened: the printer test fails and inhalt asks for the printer.
  PackageRun unwritable =
      PrintPages("text:" + (dir_ / "keine_Mappe" / "Druck.txt").string(),
                 {{"printer not ready", Shows("Drucker anstellen !!!"), "x"},
                  {"still not ready", Shows("Drucker anstellen !!!"), "{Esc}"}});
  EXPECT_EQ(unwritable.Count("printer LPT1 error: cannot write"), 2);
  EXPECT_EQ(unwritable.Count(" print LPT1 "), 0);
  // The disk fills up or the command fails: the job's end is a device fault (error 25).
  for (const std::string output : {"text:/dev/full", "command:cat >/dev/null; exit 3"}) {
    SCOPED_TRACE(output);
    PackageRun failed = PrintPages(output, {{"error", Shows("Fehler Nummer 25 aufgetreten"), "x"}});
    EXPECT_EQ(failed.Count("printer LPT1 error: "), 1);
  }
}

}  // namespace
