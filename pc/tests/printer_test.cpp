// The printers hand their jobs to the host: the text form of a job, where a job ends, and the
// printer's error when a destination cannot take it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "pc/machine.h"
#include "pc/printer_output.h"
#include "pc/tests/bios_print.h"
#include "pc/tests/process_probe.h"

namespace {

using pc::testing::ProcessEnds;

namespace fs = std::filesystem;

TEST(PrinterText, AJobAsTheTextOnPaper) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Seite 1\r\nZeile 2\r\n", "Seite 1\nZeile 2\n"},
      {" \b\r\nKopf\r\n", " \nKopf\n"},     // the printer test prints nothing
      {"_\bA und B\rx\r\n", "x und B\n"},   // over-printing keeps the last
      {"Titel\r  \t_\r\n", "Titel   _\n"},  // a blank prints nothing over a character
      {"ABC\r X\r\n", "AXC\n"},             // ... and moves on by one column
      {"ABC\b\b X\r\n", "ABX\n"},
      {"a\tb\r\n", "a       b\n"},  // tabs to every eighth column
      {"Gr\x94\xE1"
       "e \xC9\xCD\xBB\r\n",
       "Größe ╔═╗\n"},                                     // code page 437
      {"1\r\n\x0c\r\n2\r\n\x0c\r\n\r\n", "1\n\f\n2\n\f"},  // the last sheet is not fed on
      {"ohne Ende\x0cneu", "ohne Ende\n\fneu\n"},
  };
  for (const auto& [job, text] : cases) EXPECT_EQ(pc::PrintedText(job), text) << job;
  EXPECT_FALSE(pc::HasInk(" \b\r\n\x0c"));
  EXPECT_TRUE(pc::HasInk(" \b."));
}

TEST(PrinterText, DestinationSettings) {
  using Kind = pc::PrinterDestination::Kind;
  const std::vector<std::tuple<std::string, Kind, std::string>> good = {
      {"", Kind::kNone, ""},
      {"none", Kind::kNone, ""},
      {"text:/tmp/a b.txt", Kind::kText, "/tmp/a b.txt"},
      {"raw:x:y", Kind::kRaw, "x:y"},
      {"folder:out", Kind::kFolder, "out"},
      {"command:lp -d Raum 12", Kind::kCommand, "lp -d Raum 12"},
  };
  for (const auto& [text, kind, target] : good) {
    pc::PrinterDestination destination;
    EXPECT_EQ(pc::ParsePrinterOutput(text, destination), std::nullopt) << text;
    EXPECT_EQ(destination.kind, kind) << text;
    EXPECT_EQ(destination.target, target) << text;
  }
  for (const std::string bad : {"text", "text:", "command:", "lp", "file:/tmp/x"}) {
    pc::PrinterDestination destination;
    EXPECT_NE(pc::ParsePrinterOutput(bad, destination), std::nullopt) << bad;
  }
  pc::Settings s;
  EXPECT_TRUE(s.Set("printer2.output", "printer"));
  EXPECT_FALSE(s.Set("printer2.output", "text:out.txt"));
}

class PrinterJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("printer_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<pc::Machine> MachineWith(const std::string& output) {
    pc::Settings s;
    EXPECT_FALSE(s.Set("printer1.output", output));
    return std::make_unique<pc::Machine>(s);
  }
  static std::uint8_t Print(pc::Machine& m, const std::string& bytes) {
    return pc::testing::PrintThroughBios(m, bytes);
  }
  static std::uint8_t StatusOf(pc::Machine& m) {
    pc::Regs r;
    r.set_ah(0x02);
    r.dx = 0;
    m.Int(0x17, r);
    return r.ah();
  }
  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST_F(PrinterJobs, AJobReachesTheFileWithItsFormFeedAndLineEnd) {
  const fs::path file = dir_ / "druck.txt";
  auto m = MachineWith("text:" + file.string());
  EXPECT_EQ(Print(*m, " \bSeite \x84\r\n\x0c\r"), 0x90);
  EXPECT_FALSE(fs::exists(file) && !Read(file).empty()) << "the job is not finished yet";
  EXPECT_EQ(Print(*m, "\n"), 0x90);
  EXPECT_EQ(Read(file), "Seite ä\n\f");
  // The next job is appended after the page break.
  Print(*m, "Zwei\r\n");
  m->Flush();
  EXPECT_EQ(Read(file), "Seite ä\n\fZwei\n");
}

TEST_F(PrinterJobs, APauseOrTheMachinesEndFinishesAJob) {
  const fs::path raw = dir_ / "roh.prn";
  auto m = MachineWith("raw:" + raw.string());
  Print(*m, "A\r\n");
  m->WaitTicks(static_cast<int>(pc::Printers::kJobPauseSeconds * 18.2) - 5);
  EXPECT_FALSE(fs::exists(raw) && !Read(raw).empty());
  m->WaitTicks(10);
  EXPECT_EQ(Read(raw), "A\r\n");
  // A printer test alone is a job of its own in the raw file; text files leave it out.
  Print(*m, " \b");
  m->Flush();
  EXPECT_EQ(Read(raw), "A\r\n \b");

  const fs::path text = dir_ / "test.txt";
  auto t = MachineWith("text:" + text.string());
  Print(*t, " \b");
  t->Flush();
  EXPECT_FALSE(fs::exists(text));
}

TEST_F(PrinterJobs, AFolderGetsAFileAJob) {
  auto m = MachineWith("folder:" + (dir_ / "Ausdrucke").string());
  Print(*m, "eins\r\n\x0c\r\nzwei\r\n");
  m->Flush();
  std::vector<std::string> texts;
  for (const auto& e : fs::directory_iterator(dir_ / "Ausdrucke")) {
    EXPECT_EQ(e.path().filename().string().rfind("Ausdruck_", 0), 0u) << e.path();
    EXPECT_EQ(e.path().extension(), ".txt");
    texts.push_back(Read(e.path()));
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"eins\n\f", "zwei\n"}));
}

// A teacher looking into the folder never finds half a printout: a job gets its name when it
// is whole, and nothing else stays behind.
TEST_F(PrinterJobs, AFolderShowsAJobOnlyWhenItIsWhole) {
  const fs::path folder = dir_ / "Ausdrucke";
  auto m = MachineWith("folder:" + folder.string());
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
  };
  Print(*m, " \bSeite 1\r\n");
  for (const std::string& name : entries()) EXPECT_EQ(name[0], '.') << name;
  Print(*m, "\x0c\r\n");
  const std::vector<std::string> names = entries();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("Ausdruck_", 0), 0u) << names[0];
  EXPECT_EQ(Read(folder / names[0]), "Seite 1\n\f");
}

// Jobs printed within one second are numbered so that their names sort in the order printed.
TEST_F(PrinterJobs, FolderNamesSortInTheOrderOfTheJobs) {
  std::tm when{};
  when.tm_year = 125;
  when.tm_mon = 2;
  when.tm_mday = 14;
  when.tm_hour = 10;
  when.tm_min = 15;
  EXPECT_EQ(pc::PrintoutFileName(0, when, 1), "Ausdruck_2025-03-14_10-15-00.txt");
  EXPECT_EQ(pc::PrintoutFileName(1, when, 1), "Ausdruck_LPT2_2025-03-14_10-15-00.txt");
  std::vector<std::string> names;
  for (int k = 1; k <= 120; ++k) names.push_back(pc::PrintoutFileName(0, when, k));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << ::testing::PrintToString(names);

  const fs::path folder = dir_ / "Ausdrucke";
  auto m = MachineWith("folder:" + folder.string());
  std::vector<std::string> printed;
  for (int i = 1; i <= 12; ++i) {
    printed.push_back("Blatt " + std::to_string(i) + "\n\f");
    Print(*m, "Blatt " + std::to_string(i) + "\r\n\x0c\r\n");
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> texts;
  for (const fs::path& f : files) texts.push_back(Read(f));
  EXPECT_EQ(texts, printed);
}

// Two runs printing into one file: a job that fails is cut back to where it began, and the
// other run's job stays, whichever ends first.
TEST_F(PrinterJobs, AFileSharedByTwoRunsKeepsTheGoodJobs) {
  const fs::path file = dir_ / "gemeinsam.txt";
  for (const std::string kind : {"text:", "raw:"}) {
    SCOPED_TRACE(kind);
    fs::remove(file);
    pc::PrinterDestination destination;
    ASSERT_EQ(pc::ParsePrinterOutput(kind + file.string(), destination), std::nullopt);
    auto failing = pc::PrinterOutput::Make(destination, 0);
    auto good = pc::PrinterOutput::Make(destination, 0);
    // The failing run's job is larger than this process may make a file.
    const std::string large = std::string(20000, 'x') + "\r\n";
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const rlimit small{8192, saved.rlim_max};
    auto* const saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Both begin while the file is new; a third run has opened it to write its job.
    EXPECT_EQ(failing->Begin(), "");
    EXPECT_EQ(good->Begin(), "");
    const int other = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    EXPECT_GE(other, 0);
    EXPECT_NE(failing->End(large), "");
    EXPECT_EQ(good->End("Gut 1\r\n"), "");
    EXPECT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_EQ(::write(other, "Gut 2\n", 6), 6);
    ::close(other);
    EXPECT_EQ(failing->Begin(), "");
    EXPECT_NE(failing->End(large), "");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);
    EXPECT_EQ(Read(file), kind == "raw:" ? "Gut 1\r\nGut 2\n" : "Gut 1\nGut 2\n");
  }
}

// A job is written only while no other run writes the file: one that cannot get the file in
// time fails as a whole rather than mixing its lines into the other's.
TEST_F(PrinterJobs, AJobWaitsForAnotherRunWritingTheFile) {
  const fs::path file = dir_ / "gemeinsam.txt";
  std::ofstream(file) << "Eins\n";
  const int other = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  pc::PrinterDestination destination;
  ASSERT_EQ(pc::ParsePrinterOutput("text:" + file.string(), destination), std::nullopt);
  destination.lock_seconds = 0;
  auto output = pc::PrinterOutput::Make(destination, 0);
  EXPECT_EQ(output->Begin(), "");
  const std::string err = output->End("Zwei\r\n");
  EXPECT_NE(err.find("in use"), std::string::npos) << err;
  EXPECT_EQ(Read(file), "Eins\n");
  ::flock(other, LOCK_UN);
  ::close(other);
  EXPECT_EQ(output->Begin(), "");
  EXPECT_EQ(output->End("Zwei\r\n"), "");
  EXPECT_EQ(Read(file), "Eins\nZwei\n");
}

TEST_F(PrinterJobs, ACommandGetsEachJobOnItsInput) {
  const fs::path out = dir_ / "aus.txt";
  auto m = MachineWith("command:cat >> '" + out.string() + "'");
  Print(*m, "Kopf\r\n\x0c\r\n");
  EXPECT_EQ(Read(out), "Kopf\n\f");
  Print(*m, "Rest");
  m->Flush();
  EXPECT_EQ(Read(out), "Kopf\n\fRest\n");
}

TEST_F(PrinterJobs, TheLogHasALineForEachLinePrinted) {
  pc::Settings s;
  ASSERT_FALSE(s.Set("lpt2", "0x278"));
  ASSERT_FALSE(s.Set("printer2", "ready"));
  pc::Machine m(s);
  Print(m, "eins\r\n\x0c\r\n");
  pc::Regs r;
  r.set_ah(0x00);
  r.set_al('\n');
  r.dx = 1;
  m.Int(0x17, r);
  Print(m, " \b");
  m.Flush();
  std::vector<std::string> printed;
  for (const std::string& line : m.log().lines()) {
    if (line.find(" print ") != std::string::npos) printed.push_back(line.substr(line.find("LPT")));
  }
  EXPECT_EQ(printed, (std::vector<std::string>{"LPT1 \"eins\"", "LPT1 \"\"", "LPT2 \"\"",
                                               "LPT1 \" \u25D8\""}));
}

// The printer reports an I/O error: at once when the destination cannot be opened, at the
// job's end when it cannot be written; a job that fails when no program is there to be told
// is reported to the host.
TEST_F(PrinterJobs, ADestinationThatFailsIsAPrinterError) {
  std::ofstream(dir_ / "file") << "x";
  struct Case {
    std::string output;
    std::uint8_t first, at_end;
  } cases[] = {
      {"text:" + (dir_ / "file" / "x.txt").string(), 0x18, 0x18},
      {"folder:" + (dir_ / "file" / "sub").string(), 0x18, 0x18},
      {"text:/dev/full", 0x90, 0x18},
      {"command:cat >/dev/null; exit 3", 0x90, 0x18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    auto m = MachineWith(c.output);
    EXPECT_EQ(Print(*m, "A"), c.first);
    EXPECT_EQ(Print(*m, "\r\n\x0c\r\n"), c.at_end);
    EXPECT_EQ(StatusOf(*m), 0x18);
    EXPECT_TRUE(m->printers().lost_jobs().empty());
    EXPECT_NE(m->log().Text().find("printer LPT1 error: "), std::string::npos);
    // Initialising the printer clears the error; a job left at the end is reported.
    pc::Regs r;
    r.set_ah(0x01);
    r.dx = 0;
    m->Int(0x17, r);
    EXPECT_EQ(r.ah(), 0x90);
    Print(*m, "B");
    m->Flush();
    EXPECT_EQ(m->printers().lost_jobs().size(), c.first == 0x90 ? 1u : 0u);
  }
  EXPECT_EQ(Read(dir_ / "file"), "x");
}

}  // namespace

// A command that never ends fails the job after its time, with what it started, rather than
// holding the machine.
TEST(PrinterCommand, ACommandThatDoesNotEndFailsAfterItsTime) {
  pc::PrinterDestination destination;
  const std::string pause = "sleep 30.0" + std::to_string(::getpid());
  ASSERT_EQ(pc::ParsePrinterOutput("command:cat >/dev/null; " + pause + " & " + pause, destination),
            std::nullopt);
  destination.command_seconds = 1;
  auto output = pc::PrinterOutput::Make(destination, 0);
  const std::string err = output->End("Seite 1\r\n\x0c\r\n");
  EXPECT_NE(err.find("did not end within 1 s"), std::string::npos) << err;
  EXPECT_TRUE(ProcessEnds(pause)) << "what the command started was left running";
}

// Where a person uses the machine, a command gets its job in the background: the machine goes
// on at once, and a failure reaches the program at its next access to the printer.
TEST_F(PrinterJobs, ACommandInTheBackgroundLetsTheMachineGoOn) {
  auto m = MachineWith("command:cat >/dev/null; echo kein Papier; exit 3");
  m->printers().SetBackgroundDelivery(true);
  EXPECT_EQ(Print(*m, "Seite 1\r\n\x0c\r\n"), 0x90);
  std::vector<std::string> notices;
  for (int i = 0; i < 1000 && notices.empty(); ++i) {
    m->WaitTicks(1);
    notices = m->printers().TakeNotices();
    if (notices.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("LPT1: the command "), std::string::npos) << notices[0];
  EXPECT_NE(notices[0].find("(exit status 3: kein Papier)"), std::string::npos) << notices[0];
  EXPECT_NE(m->log().Text().find("printer LPT1 error: the command"), std::string::npos);
  // The next byte is refused with the error; the one after it begins the next job.
  EXPECT_EQ(Print(*m, " "), 0x18);
  EXPECT_EQ(Print(*m, " "), 0x90);
  m->Flush();
  EXPECT_EQ(m->printers().lost_jobs().size(), 1u);
  EXPECT_TRUE(m->printers().TakeNotices().empty());
}

// A command that does not end: the machine goes on, and when it stops the job is waited for
// only briefly, then ended with all the command started, and named.
TEST_F(PrinterJobs, ACommandStillPrintingWhenTheRunEndsIsEndedAndNamed) {
  const std::string pause = "sleep 30.1" + std::to_string(::getpid());
  auto m = MachineWith("command:cat >/dev/null; " + pause + " & " + pause);
  m->printers().SetBackgroundDelivery(true);
  EXPECT_EQ(Print(*m, "Seite 1\r\n\x0c\r\n"), 0x90);
  EXPECT_EQ(Print(*m, "Seite 2\r\n\x0c\r\n"), 0x90);
  EXPECT_EQ(StatusOf(*m), 0x90);
  m->Flush();
  const auto& lost = m->printers().lost_jobs();
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_NE(lost[0].find("had not finished when the run ended"), std::string::npos) << lost[0];
  EXPECT_NE(lost[1].find("never got the job"), std::string::npos) << lost[1];
  EXPECT_TRUE(ProcessEnds(pause)) << "what the command started was left running";
}
