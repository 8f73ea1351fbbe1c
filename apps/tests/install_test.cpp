// The installer end to end: from the installation floppy in A: onto a hard disk C:.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "apps/tests/install_disk.h"
#include "apps/tests/program_session.h"
#include "apps/tests/session_driver.h"
#include "host/headless/screen_dump.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

namespace fs = std::filesystem;
using apps::testing::ProgramRun;
using apps::testing::RunOptions;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Binary, so CR LF stays visible to the comparisons; a file that cannot be opened reads as "".
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a folder of its own with both installation disks and an empty hard disk. Run
// starts the installer from A: on these folders and types the keys given; the tests then look at
// the last screen, the log and the files on `hard`.
class Install : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests running side by side apart. What an earlier run
  // left under the same name is removed first.
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("tbx-install-" + std::to_string(::getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    disks = apps_test::WriteInstallDisks(root / "disks");
    hard = root / "c";
    fs::create_directories(hard);
  }
  // Tests with several cases also call this and SetUp by hand between cases; the path is the same
  // again, so `root`, `hard` and `disks` stay usable.
  void TearDown() override { fs::remove_all(root); }

  // A case of its own: fresh disks, and the menu files unpacked into C:\TBX\MENU as the
  // installation leaves them.
  void FreshHardDiskWithTheMenuFiles() {
    TearDown();
    SetUp();
    fs::create_directories(hard / "TBX" / "MENU");
    for (const auto& [name, data] : disks.menu_files)
      std::ofstream(hard / "TBX" / "MENU" / name, std::ios::binary)
          << std::string(data.begin(), data.end());
  }

  // Puts disk 2 into A: when the installer asks for it.
  static void SwapWhenAsked(RunOptions& options, const fs::path& disk2) {
    // disk2 is captured by value, as the callback is called long after this function has returned.
    // The flag belongs to the callback, so each run that sets one up starts with the swap still to
    // do.
    options.on_poll = [disk2, swapped = false](pc::Machine& m, pc::PollKind) mutable {
      // The prompt writes "MENU 2/2" although the label is "MENU 2-2". Without the flag the disk
      // would be inserted again at every poll while the prompt stands.
      if (swapped || host::ScreenRow(m, 20).find("MENU 2/2") == std::string::npos) return;
      m.Attachment<pc::Dos>()->InsertDisk('A', disk2.string(), apps_test::kDisk2Label);
      swapped = true;
    };
  }

  // Settings already in `options` are replaced, so extra ones must come through `extra`. They are
  // appended last because a later entry for the same key wins: a test passes "drive.C" again with
  // ",readonly" or a size to change the hard disk.
  ProgramRun Run(const std::string& keys, const Settings& extra = {}, RunOptions options = {}) {
    options.settings = {{"drive.A", disks.disk1.string() + ",floppy,label=TBX 1-1"},
                        {"drive.C", hard.string()},
                        {"cd", "A:\\"}};
    for (const auto& s : extra) options.settings.push_back(s);
    options.max_seconds = 7200;
    return apps::testing::RunProgram("install", keys, options);
  }

  fs::path root, hard;
  apps_test::InstallDisks disks;
};

using namespace std::string_literals;

// The keys to the disk prompt: main-menu entry 2, "Beginn", source A:, the proposed target.
const std::string kToUnpacking = "{Enter}{Enter}{Enter}{Enter}";
// A key that answers a message: after the message's chime, which empties the key buffer.
const std::string kAnswer = "{wait 20}{Enter}";

// The CMOS bytes lead to the report's numbers: 0x16 and 0x15 make 0x0280 = 640 K, 0x18 and 0x17
// make 0x3C00 = 15360 K, and 0x19 = 0x2F is disk type 47. The ports appear in decimal there: 0x378
// is 888, 0x3F8 is 1016 and 0x2F8 is 760.
const Settings kKnownMachine = {
    {"adapter", "vga"},    {"cpu", "386"},        {"dos_version", "6.22"}, {"cmos.0x10", "0x40"},
    {"cmos.0x12", "0xF0"}, {"cmos.0x14", "0x03"}, {"cmos.0x15", "0x80"},   {"cmos.0x16", "0x02"},
    {"cmos.0x17", "0x00"}, {"cmos.0x18", "0x3C"}, {"cmos.0x19", "0x2F"},   {"lpt1", "0x378"},
    {"printer1", "ready"}, {"com1", "0x3F8"},     {"com2", "0x2F8"},       {"mouse.irq", "4"}};

// Looks for exit code 0 as well, so an installer that stopped with an error does not count as
// ended.
bool Ended(const ProgramRun& run) {
  return run.result.log.find("end install 0") != std::string::npos;
}

TEST_F(Install, MainMenuLayoutAndColours) {
  const ProgramRun run = Run("");
  EXPECT_EQ(run.At(2, 8, 59), "     QV - Installationsprogramm für die TBX - Software     ");
  EXPECT_EQ(
      run.At(8, 20, 44), "╔" + std::string() + [] {
        // The frame character takes several bytes in UTF-8, so the 42 of them cannot come from
        // std::string's fill constructor, which repeats a single char.
        std::string s;
        for (int i = 0; i < 42; ++i) s += "═";
        return s;
      }() + "╗");
  EXPECT_EQ(run.At(9, 20, 44), "║  Prüfen der Rechnerkonfiguration         ║");
  EXPECT_EQ(run.At(14, 22, 41), " Ende des Installationsprogramm          ");
  EXPECT_EQ(run.At(20, 2, 78),
            " Bitte wählen Sie mit den Pfeiltasten [↑] / [↓] und aktivieren Sie mit [Enter]");
  // Frame, entries, the highlight on entry 2, the shadow, title and body colours.
  const std::vector<std::tuple<int, int, const char*>> attrs = {
      {8, 20, "30"}, {9, 22, "34"},  {10, 21, "40"}, {10, 62, "40"}, {11, 21, "30"},
      {9, 64, "08"}, {15, 65, "08"}, {16, 22, "08"}, {2, 8, "F1"},   {4, 4, "1F"}};
  for (const auto& [row, col, attr] : attrs)
    EXPECT_EQ(run.Attr(row, col), attr) << row << "," << col;

  // With /b the menu frame changes from 30 to 70 and the highlight from 40 to 50, while the screen
  // behind the menu stays at 1F.
  RunOptions bw;
  bw.args = {"/b"};
  const ProgramRun mono_menu = Run("", {}, bw);
  EXPECT_EQ(mono_menu.Attr(8, 20), "70");
  EXPECT_EQ(mono_menu.Attr(10, 21), "50");
  EXPECT_EQ(mono_menu.Attr(4, 4), "1F") << "the screens keep their colours";
}

TEST_F(Install, MainMenuKeysAndMouse) {
  struct Case {
    const char* keys;
    int row;
    const char* shows;  // on that row, or "" when the installer has ended
  };
  // The menu has six entries and opens on entry 2. Five times {Down} therefore goes 3, 4, 5, 6, 1,
  // and {Up}{Up} goes 1, 6.
  const std::vector<Case> cases = {
      {"{Down}{Down}{Down}{Down}{Down}{Enter}", 4, "CPU- Typ"},  // wraps to entry 1
      {"P{Enter}", 2, "Wahl der Programme"},                     // blanks first: no letter search
      {"{Up}{Up}{Enter}", 0, ""},                                // wraps to entry 6, the end
      {"{End}{Up}{Enter}", 2, "Ermittlung des Laufwerkes"},      // entry 5, the menu system
      {"{click left 9,30}{click left 9,30}", 4, "CPU- Typ"},     // a double click
      {"{click left 13,30}{Enter}", 21, "keinem Laufwerk"},      // a press moves the highlight
      {"{click left 2,2}{Enter}", 2, "Wahl der Programme"},      // a press outside is ignored
      {"{click right 12,30}", 0, ""},                            // the right button is Esc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ProgramRun run = Run(c.keys);
    // Row 0 marks the cases that end the installer; these must also leave the screen cleared,
    // which row 9, inside the menu's frame, shows.
    if (c.row == 0) {
      EXPECT_TRUE(Ended(run));
      EXPECT_EQ(run.Row(9), "");
    } else {
      EXPECT_NE(run.Row(c.row).find(c.shows), std::string::npos) << run.Row(c.row);
    }
  }
}

TEST_F(Install, ConfigurationReportOfAKnownMachine) {
  // {Up} goes from entry 2, where the menu opens, to entry 1, the report.
  const ProgramRun run = Run("{Up}{Enter}", kKnownMachine);
  const std::vector<std::pair<int, std::string>> rows = {
      {4, " CPU- Typ                          : 80386"},
      {6, " Low Memory : 640 K                  High Memory: 15360 K"},
      {7, " Total Memory                      : 16000 K"},
      {8, " Mathematik - Koprozessor          : installiert"},
      {10, " DOS- VERSION                      :  6.22"},
      {12, " Diskettenlaufwerk 1               : 3½ Zoll 1.44 MB"},
      {13, " Diskettenlaufwerk 2               : Nicht installiert"},
      {14, " Diskettenlaufwerke                : 1 installiert"},
      {15, " Festplatte 1                      : Extended Typ 47"},
      {16, " Festplatte 2                      : nicht installiert"},
      {18, " Monitor-Typ                       : EGA/VGA/XGA mit eigenem BIOS"},
      {19, " Bildschirmtyp nach Morv           : 7 ( VGA- Farbe)"},
      {21, " Parallele Schnittstellen          : 1 (888 OK)"},
      {22, " Serielle Schnittstellen           : 2 (1016M)  (760 )"},
      {24, "                Bitte irgend eine Taste Drücken !"},
  };
  // The expected texts keep their leading blank, since only the blanks at the end of the row are
  // trimmed away.
  for (const auto& [row, text] : rows)
    EXPECT_EQ(apps_test::Trim(run.At(row, 2, 78)), text) << "row " << row;
  EXPECT_EQ(run.Attr(24, 1), "71");
  EXPECT_NE(run.result.log.find("print LPT1 \" \xE2\x97\x98\""), std::string::npos)
      << "the printer test sends a blank and a backspace";

  // The second "cpu" entry overrides the first, so the machine differs from the known one in its
  // processor alone.
  Settings xt = kKnownMachine;
  xt.push_back({"cpu", "86"});
  const ProgramRun old = Run("{Up}{Enter}", xt);
  EXPECT_EQ(apps_test::Trim(old.At(4, 2, 78)), " CPU- Typ                          : 8086");
  EXPECT_EQ(old.At(24, 2, 59), "Diese Programm funktioniert nur mit 80286 oder besserem PC.");
  EXPECT_TRUE(Ended(old));
  // The refusal sounds a 100 Hz tone last.
  EXPECT_EQ(old.Frequencies().back(), 100);
}

TEST_F(Install, ProgramChoiceTotalsAndDriveList) {
  // The choice opens with both packages ticked and the highlight on "Beginn", so {Up}{Enter}
  // unticks the second one and the total falls to 1.200 MB.
  const ProgramRun choice = Run("{Enter}{Up}{Enter}");
  EXPECT_EQ(choice.At(7, 17, 30), "√ TBX Grundprogramme    1.2 MB");
  EXPECT_EQ(choice.At(8, 17, 29), "  TBX Menuesystem       .3 MB");
  EXPECT_EQ(choice.At(17, 20, 43), "Bisher benötigter Speicherplatz : 1.200  MB");

  for (const char* d : {"d", "e", "f", "g", "h"}) fs::create_directories(root / d);
  // Sizes are given in K of 1024 bytes but shown in millions of bytes: 40000 K is 40.960 MB, and
  // 12110 K is 12,400,640 bytes, shown as 12.401 MB. D: has the most free space, yet as a RAM disk
  // it is not among the drives offered; of the others G: has the most.
  const Settings drives = {
      {"drive.C", hard.string() + ",size=40000,free=12110"},
      {"drive.D", (root / "d").string() + ",ram,label=MS-RAMDRIVE,size=64000,free=64000"},
      {"drive.E", (root / "e").string() + ",size=40000,free=20000"},
      {"drive.F", (root / "f").string() + ",size=40000,free=1000"},
      {"drive.G", (root / "g").string() + ",size=40000,free=30000"},
      {"drive.H", (root / "h").string() + ",size=40000,free=500"}};
  const ProgramRun list = Run("{Enter}{Enter}{Enter}", drives);
  EXPECT_EQ(list.At(6, 2, 59), "  Laufwerk: C   Größe:  40.960 MB  Freier Platz:  12.401 MB");
  EXPECT_EQ(list.At(7, 2, 69),
            "  Laufwerk: D   Größe:  65.536 MB  Freier Platz:  65.536 MB  RAMDRIVE");
  // Both packages are still ticked: 1.2 + 0.3 = 1.500 MB.
  EXPECT_EQ(list.At(4, 2, 68),
            " Für die gewählte QV - Software benötiger Speicherplatz :   1.500 MB");
  // Five drives offered: four rows show with a scroll bar; the proposal is G:, not the RAM disk.
  EXPECT_EQ(list.At(14, 29, 8), "║ C:   ↑");
  // C:, E:, F: and G: fill rows 14 to 17 and H: lies below the window, so the proposal is
  // highlighted on the last visible row.
  EXPECT_EQ(list.At(17, 29, 8), "║ G:   ↓");
  EXPECT_EQ(list.Attr(17, 30), "40");
}

TEST_F(Install, TicksAreKeptAndAnEmptyChoiceRestarts) {
  // Untick the menu system, go on to the drives, Esc back to the main menu, and in again.
  const ProgramRun again = Run("{Enter}{Up}{Enter}{Down}{Enter}{Esc}{Enter}");
  EXPECT_EQ(again.At(8, 17, 29), "  TBX Menuesystem       .3 MB");
  EXPECT_EQ(again.At(17, 20, 43), "Bisher benötigter Speicherplatz : 1.200  MB");

  // The first {Up}{Enter} unticks the second package and the next one the first; {Down}{Down} then
  // returns to "Beginn". The message about the empty choice comes only after the source and target
  // menus.
  const ProgramRun none = Run("{Enter}{Up}{Enter}{Up}{Enter}{Down}{Down}{Enter}{Enter}{Enter}");
  EXPECT_EQ(apps_test::Trim(none.At(21, 2, 78)), "      Sie haben keine Dateien ausgewählt");
  // The same keys with the message answered, which must lead back to the main menu with the
  // highlight on entry 2.
  const ProgramRun restarted =
      Run("{Enter}{Up}{Enter}{Up}{Enter}{Down}{Down}{Enter}{Enter}{Enter}" + kAnswer);
  EXPECT_EQ(restarted.At(10, 20, 44), "║  Installiern der komprimierten Programme ║");
  EXPECT_EQ(restarted.Attr(10, 21), "40") << "the main menu of a fresh start";
}

// The target menu on five drives scrolls: four rows, arrows, a thumb that follows the choice.
TEST_F(Install, TargetMenuScrollsWithKeysAndMouse) {
  for (const char* d : {"d", "e", "f", "g"}) fs::create_directories(root / d);
  const Settings drives = {{"drive.C", hard.string() + ",size=40000,free=12110"},
                           {"drive.D", (root / "d").string() + ",size=40000,free=20000"},
                           {"drive.E", (root / "e").string() + ",size=40000,free=1000"},
                           {"drive.F", (root / "f").string() + ",size=40000,free=30000"},
                           {"drive.G", (root / "g").string() + ",size=40000,free=500"}};
  struct Case {
    const char* keys;
    const char* first_row;  // row 14
    // Screen rows from 14 to 17; together with first_row this fixes which entry is chosen.
    int highlight_row;
    int thumb_row;
  };
  // Five entries in four rows leave two window positions, starting at C: or at D:. The thumb has
  // only rows 15 and 16 between the arrows: it stands on 15 for entries 1 to 3 and on 16 for
  // entries 4 and 5. {Home}e picks E:, entry 3, hence highlight row 16 and thumb row 15.
  const std::vector<Case> cases = {
      {"", "C:", 17, 16},        // the proposal F: is entry 4
      {"{Down}", "D:", 17, 16},  // the window follows
      {"{Home}", "C:", 14, 15},
      {"{End}", "D:", 17, 16},
      {"{Home}e", "C:", 16, 15},             // letter search
      {"{Home}{Up}", "C:", 14, 15},          // a scrolling list does not wrap
      {"{click left 17,36}", "D:", 17, 16},  // the down arrow
      {"{click left 14,36}", "C:", 14, 15},  // the up arrow: first to the second entry, then up
      {"{Home}{click left 16,36}", "D:", 14, 15},  // the bar below the thumb: PgDn
      {"{mouse 16,36}{press left}{wait 3}{mouse 15,36}{wait 3}{release left}", "C:", 14,
       15},  // thumb drag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Three times {Enter} passes the main menu, "Beginn" and the source drive and stops at the
    // target menu, where the case's own keys begin.
    const ProgramRun run = Run(std::string("{Enter}{Enter}{Enter}") + c.keys, drives);
    EXPECT_EQ(run.At(14, 31, 2), c.first_row);
    EXPECT_EQ(run.At(14, 36, 1), "↑");
    EXPECT_EQ(run.At(17, 36, 1), "↓");
    EXPECT_EQ(run.At(c.thumb_row, 36, 1), "◘");
    EXPECT_EQ(run.Attr(c.highlight_row, 31), "40");
  }
}

TEST_F(Install, FullInstallationFromTheFloppy) {
  RunOptions options;
  SwapWhenAsked(options, disks.disk2);
  const ProgramRun run =
      Run(kToUnpacking + kAnswer + "{Down}{Down}{Down}{Enter}" + kAnswer + "{Esc}", {}, options);
  EXPECT_TRUE(Ended(run));
  for (const auto& [name, data] : disks.base_files)
    EXPECT_EQ(apps_test::ToBytes(ReadText(hard / "TBX" / name)), data) << name;
  for (const auto& [name, data] : disks.menu_files)
    EXPECT_EQ(apps_test::ToBytes(ReadText(hard / "TBX" / "MENU" / name)), data) << name;
  // Entry 5 copies the menu program from C:\TBX\MENU to the root and leaves the original in place.
  EXPECT_EQ(ReadText(hard / "QV-TBX.EXE"), ReadText(hard / "TBX" / "MENU" / "QV-TBX.EXE"));
  EXPECT_EQ(ReadText(hard / "MORV.BAT"), "C:\r\n CD\\tbx\r\nINHALT\r\n");
  EXPECT_EQ(ReadText(hard / "QV.BAT"), "C:\r\ncd\\\r\nQV-tbx %1\r\n");

  std::string page = "Chemie - Programme\r\n";
  const auto lines = apps_test::SamplePageLines();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // The second of each field's seven lines becomes C:\, in the blank fields too: i = 2, 9, 16
    // and so on up to 163. All other lines must come through unchanged.
    const bool first_command = (i - 1) % 7 == 1;
    std::string line = first_command ? "C:\\" : lines[i];
    // Brings the replaced line back to the 19 characters the page uses for each line.
    line.resize(19, ' ');
    page += line + "\r\n";
  }
  EXPECT_EQ(ReadText(hard / "SEITE1.DAT"), page);
  // The command has 12 characters and is followed by 7 blanks; the comma and the quotes must be
  // kept as they were.
  EXPECT_NE(ReadText(hard / "SEITE1.DAT").find("ECHO a,b \"c\"       \r\n"), std::string::npos);

  // "QV" at the prompt now starts the installed menu from C:\ with the rewritten page 1.
  RunOptions prompt;
  // Calls RunProgram directly instead of Run, which would put the floppy in A: and make it the
  // current drive.
  prompt.settings = {{"drive.C", hard.string()}, {"cd", "C:\\"}};
  const ProgramRun menu = apps::testing::RunProgram("", "QV{Enter}", prompt);
  EXPECT_NE(menu.result.log.find("start qv-tbx"), std::string::npos);
  EXPECT_TRUE(menu.Contains("Programm 1")) << menu.result.screen;
}

// After the whole installation and entry 5, the report and a new start from the main menu
// work with the disks and drives as they are.
TEST_F(Install, MainMenuWorksOnAfterTheMenuSystemIsInstalled) {
  RunOptions options;
  SwapWhenAsked(options, disks.disk2);
  // After entry 5 has been answered the highlight is on entry 2 again, so {Up}{Enter} opens the
  // report and the next answer leaves it. {Enter}{Esc}{Enter} then enters the program choice, goes
  // back and enters it once more.
  const ProgramRun run = Run(kToUnpacking + kAnswer + "{Down}{Down}{Down}{Enter}" + kAnswer +
                                 "{Up}{Enter}" + kAnswer + "{Enter}{Esc}{Enter}",
                             {}, options);
  EXPECT_TRUE(fs::exists(hard / "QV.BAT"));
  EXPECT_NE(run.Row(2).find("Wahl der Programme"), std::string::npos) << run.result.screen;
  EXPECT_EQ(run.At(7, 17, 30), "√ TBX Grundprogramme    1.2 MB");
}

// The installer's own failures get the error screen; a failed archiver run leaves the
// archiver's lines (which file, and why) on the screen above the error.
TEST_F(Install, UnpackingFailuresAreShownAndStopTheInstallation) {
  struct Case {
    const char* what;
    // Changes the disks before the run; left empty where the fault comes from the hard disk's
    // options.
    std::function<void(const apps_test::InstallDisks&)> spoil;
    std::string hard_options;
    std::string keys;
    std::string error;
    std::string reason;  // the archiver's line above the error; "" for the error screen
  };
  const std::vector<Case> cases = {
      {"write-protected target", {}, ",readonly", kToUnpacking, "Error: 70 ", ""},
      {"full disk",
       {},
       ",free=20",
       kToUnpacking + kAnswer,
       "Error: 1 LHA: TBX.LZH",
       " HANDBUCH.TXT - Disk is full"},
      {"missing archive", [](auto& d) { fs::remove(d.disk1 / "TBX.LZH"); }, "", kToUnpacking,
       "Error: 2 LHA: TBX.LZH", "LHA: cannot read A:TBX.LZH"},
      {"missing archiver", [](auto& d) { fs::remove(d.disk1 / "LHA.EXE"); }, "", kToUnpacking,
       "Error: 53 File not found", ""},
      {"damaged archive",
       [](auto& d) {
         std::string a = ReadText(d.disk1 / "TBX.LZH");
         // XOR with a value other than zero is sure to change the byte. At 300 bytes from the end
         // it lies in the packed data of HANDBUCH.TXT, the archive's last file, so the files
         // before it still unpack.
         a[a.size() - 300] = static_cast<char>(a[a.size() - 300] ^ 0x5A);
         std::ofstream(d.disk1 / "TBX.LZH", std::ios::binary) << a;
       },
       "", kToUnpacking, "Error: 1 LHA: TBX.LZH", " HANDBUCH.TXT - CRC error"},
  };
  // Returns the first screen row from 1 to 25 that holds the text, or 0 when none does.
  auto row_of = [](const ProgramRun& run, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (run.Row(row).find(text) != std::string::npos) return row;
    return 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What one case spoiled or unpacked must not reach the next, so the folders are built anew
    // before `spoil` changes them.
    TearDown();
    SetUp();
    if (c.spoil) c.spoil(disks);
    const ProgramRun run = Run(c.keys, {{"drive.C", hard.string() + c.hard_options}});
    // The installer's own error screen has its text fixed at row 8. After a failed archiver run
    // the error comes below the archiver's output, whose length varies, so its row has to be
    // searched for.
    const int row = c.reason.empty() ? 8 : row_of(run, c.error);
    ASSERT_GT(row, 0) << run.result.screen;
    EXPECT_EQ(run.At(row, 8, c.error.size()), c.error) << run.result.screen;
    EXPECT_EQ(run.At(row + 2, 8, 25), " Bitte eine Taste drücken");
    if (!c.reason.empty()) {
      const int reason_row = row_of(run, c.reason);
      // The archiver's reason must still be on the screen, and above the error.
      EXPECT_TRUE(reason_row > 0 && reason_row < row) << run.result.screen;
    }
    // No temporary file may stay behind in the target directory.
    EXPECT_FALSE(fs::exists(hard / "TBX" / "LHA$$$$$.TMP"));
    // HANDBUCH.TXT may be missing or complete with its 20000 bytes, but a part of it must not be
    // left behind.
    EXPECT_FALSE(fs::exists(hard / "TBX" / "HANDBUCH.TXT") &&
                 ReadText(hard / "TBX" / "HANDBUCH.TXT").size() != 20000u);
  }
}

// Entry 5 and a failed unpacking leave another drive current; the restart that follows still
// reads the installation files from the floppy the installer was started from.
TEST_F(Install, EveryRestartFindsTheInstallationFilesAgain) {
  // {End} goes to entry 6 from wherever the highlight stands, and {Up} from there to entry 5; the
  // answer clears the message that follows.
  const std::string menu_system = "{End}{Up}{Enter}" + kAnswer;
  const std::string empty_choice = "{Enter}{Up}{Enter}{Up}{Enter}{Down}{Down}{Enter}{Enter}{Enter}";
  struct Case {
    const char* what;
    std::string hard_options;
    bool spoil_archive;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {"cancelled choice", "", false, menu_system + "{Enter}{Esc}"},
      {"empty choice", "", false, menu_system + empty_choice + kAnswer},
      {"failed unpacking", "", true, menu_system + kToUnpacking + kAnswer},
      {"write-protected target", ",readonly", false, kToUnpacking + kAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Entry 5 needs the menu program somewhere on the hard disk, so each case starts with the menu
    // files already unpacked.
    FreshHardDiskWithTheMenuFiles();
    if (c.spoil_archive) fs::remove(disks.disk1 / "TBX.LZH");
    const ProgramRun run = Run(c.keys, {{"drive.C", hard.string() + c.hard_options}});
    // These are the first words of the message shown when INSTALL.QVT or the like cannot be found,
    // the sign of a restart that looked on the wrong drive.
    EXPECT_FALSE(run.Contains("Kann Installations")) << run.result.screen;
    EXPECT_EQ(run.At(10, 20, 44), "║  Installiern der komprimierten Programme ║");
    EXPECT_EQ(run.Attr(10, 21), "40");
  }
}

TEST_F(Install, DiskSwapWithTheDoorOpenPromptsAgain) {
  RunOptions options;
  // Goes through its stages one poll at a time, so the installer gets to run between opening and
  // closing the door. It captures `this` for the second disk's path; the fixture outlives the run.
  options.on_poll = [this, stage = 0](pc::Machine& m, pc::PollKind) mutable {
    pc::Dos& dos = *m.Attachment<pc::Dos>();
    if (stage == 0 && host::ScreenRow(m, 20).find("MENU 2/2") != std::string::npos) {
      dos.SetDoorOpen('A', true);  // the old disk out, the door left open
      dos.InsertDisk('A', disks.disk2.string(), apps_test::kDisk2Label);
      stage = 1;
    } else if (stage == 1) {
      // Waits for the 100 Hz tone with which the installer complains, so the door is not closed
      // before the open drive has been tried. The bounds of 99 and 101 allow for a frequency that
      // is not exactly 100.
      for (const auto& tone : m.speaker().tones())
        if (tone.frequency() < 101 && tone.frequency() > 99) stage = 2;
    } else if (stage == 2) {
      dos.SetDoorOpen('A', false);
      stage = 3;
    }
  };
  // The first answer meets the open door and the second, 40 ticks later, the closed one.
  const ProgramRun run = Run(kToUnpacking + kAnswer + "{wait 40}" + kAnswer + "{Esc}", {}, options);
  EXPECT_TRUE(fs::exists(hard / "TBX" / "MENU" / "QV-TBX.EXE"));
  EXPECT_TRUE(Ended(run));
}

TEST_F(Install, MissingInstallationFiles) {
  fs::remove(disks.disk1 / "INSTALL.QVT");
  // Without keys the run stops at the message, where it can be read; the second run shows that
  // {Esc} then ends the installer with exit code 0.
  const ProgramRun waiting = Run("");
  EXPECT_EQ(waiting.At(6, 8, 52), "     Kann Installations - Informationen nicht finden");
  EXPECT_EQ(waiting.At(7, 4, 61), "   Vielleicht haben Sie nicht auf Laufwerk A oder B gestellt ");
  EXPECT_EQ(waiting.At(8, 8, 41), "               Bitte [Esc]-Taste drücken!");
  EXPECT_TRUE(Ended(Run("{wait 20}{Esc}")));
}

// Catalogue texts go into LHA's command line and into directory names: only DOS names pass.
TEST_F(Install, CatalogueWithUnsafeNamesIsRefused) {
  const std::vector<std::pair<std::string, std::string>> spoilers = {
      {"\"TBX.LZH\"", "\"TBX.LZH /X\""},       // a switch for the archiver
      {"\"C:\\TBX\"", "\"C:\\TBX\\..\\..\""},  // out of the intended tree
      {"\"C:\\TBX\"", "\"TBX\""},              // no drive prefix: two real characters lost
  };
  for (const auto& [from, to] : spoilers) {
    SCOPED_TRACE(to);
    // `from` must occur in the catalogue as WriteInstallDisks writes it, or replace would throw.
    // With its closing quote "C:\TBX" matches only the base package's directory and not
    // C:\TBX\MENU.
    std::string inf = ReadText(disks.disk1 / "INSTALL.INF");
    inf.replace(inf.find(from), from.size(), to);
    std::ofstream(disks.disk1 / "INSTALL.INF", std::ios::binary) << inf;
    const ProgramRun run = Run("");
    // The installer must stop with status 3 and log error 64 before it shows a menu.
    EXPECT_EQ(run.result.exit_status, 3);
    EXPECT_NE(run.result.log.find("error 64"), std::string::npos);
    // The spoiled catalogue has to be written afresh before the next replacement.
    TearDown();
    SetUp();
  }
}

TEST_F(Install, MenuInstallationChecksThePathOfAutoexec) {
  struct Case {
    const char* autoexec;  // nullptr: no file
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"PATH C:\\;C:\\DOS\r\n", true},
      {"path=c:\\ ;c:\\dos\r\n", true},
      {"REM PATH C:\\;\r\n", true},
      {"PATH C:\\DOS;C:\\\r\n", false},
      {"set path=c:\\dos\r\n", false},
      {"PATH C:\\DOS,C:\\;\r\n", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoexec ? c.autoexec : "no AUTOEXEC.BAT");
    FreshHardDiskWithTheMenuFiles();
    if (c.autoexec) std::ofstream(hard / "AUTOEXEC.BAT", std::ios::binary) << c.autoexec;
    // Entry 5 twice: the copy in C:\ from the first run is not taken for the original.
    const ProgramRun run = Run("{End}{Up}{Enter}" + kAnswer + "{End}{Up}{Enter}");
    // The path decides the closing message alone; the program and QV.BAT are checked for every
    // case below.
    if (c.accepted) {
      EXPECT_EQ(run.At(20, 2, 72),
                "  Die Installation des QV- Menuesystems wurde erfolgreich beendet. Nach ");
    } else {
      EXPECT_EQ(run.At(20, 2, 48), "         Untersuchen der Datei: 'AUTOEXEC.BAT   ");
      EXPECT_EQ(run.At(21, 2, 72),
                " Sie müssen nocht die Datei AUTOEXEC.BAT mit einem PATH für C:\\ versehen");
    }
    EXPECT_EQ(ReadText(hard / "QV-TBX.EXE"), ReadText(hard / "TBX" / "MENU" / "QV-TBX.EXE"));
    EXPECT_EQ(ReadText(hard / "QV.BAT"), "C:\r\ncd\\\r\nQV-tbx %1\r\n");
  }
}

TEST_F(Install, MenuProgramNowhereIsReported) {
  // The hard disk is empty here, as the menu files were not unpacked, so the search over the
  // drives finds nothing and no file may be written.
  const ProgramRun run = Run("{End}{Up}{Enter}");
  EXPECT_EQ(apps_test::Trim(run.At(21, 2, 78)),
            "  Das Menue-Programm QV-TBX.EXE wurde auf keinem Laufwerk gefunden!");
  EXPECT_FALSE(fs::exists(hard / "QV.BAT"));
  EXPECT_FALSE(fs::exists(hard / "SEITE1.DAT"));
}

// A menu program that lies in a root directory is left where it is, without a message.
TEST_F(Install, MenuProgramInARootDirectoryIsLeftAlone) {
  // The first menu file is QV-TBX.EXE; page 1 is not put on the disk.
  const auto [menu_name, menu_data] = disks.menu_files.at(0);
  const std::string program(menu_data.begin(), menu_data.end());
  for (const char* drive : {"c", "d"}) {
    // Once on C: itself and once on another drive, since a root directory counts on either.
    SCOPED_TRACE(drive);
    TearDown();
    SetUp();
    fs::create_directories(root / "d");
    std::ofstream(root / drive / menu_name, std::ios::binary) << program;
    const ProgramRun run =
        Run("{End}{Up}{Enter}", {{"drive.C", hard.string()}, {"drive.D", (root / "d").string()}});
    EXPECT_FALSE(run.Contains("keinem Laufwerk")) << run.result.screen;
    EXPECT_EQ(run.At(10, 20, 44), "║  Installiern der komprimierten Programme ║");
    // Counts what lies directly in C:\: the program alone when it was put there, nothing when it
    // is on D:. Any file added by entry 5, such as QV.BAT, would raise the number.
    EXPECT_EQ(std::distance(fs::directory_iterator(hard), fs::directory_iterator()),
              drive == std::string("c") ? 1 : 0);
  }
}

}  // namespace
