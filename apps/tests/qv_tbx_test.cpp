// qv-tbx end to end: the menu on a temporary drive C, its page files byte for byte, the launch
// batch file and the keyboard ring it leaves, and the round trip through the command interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/menu/menu_help_pages.h"
#include "apps/tests/session_driver.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/tests/dos_test_util.h"
#include "text/cp437.h"

namespace {

namespace fs = std::filesystem;
using apps_test::Trim;

constexpr std::uint8_t kNormal = 0x0B;
constexpr std::uint8_t kHigh = 0x70;

struct MenuRun {
  host::SessionResult result;
  std::array<std::string, 26> rows;  // 1-based, trailing blanks removed, UTF-8
  std::array<std::array<std::uint8_t, 81>, 26> attr{};
  std::vector<int> tones;  // Hz, to the nearest 10 (the timer's divisor makes 880 Hz 882.5)
  std::uint16_t ring_head = 0, ring_tail = 0;
  std::vector<std::uint16_t> ring;  // the words from the buffer start to the tail

  std::string Cells(int row, int col, int count) const {
    const std::string bytes = text::cp437::FromUtf8(rows[static_cast<std::size_t>(row)]);
    if (static_cast<std::size_t>(col - 1) >= bytes.size()) return "";
    return text::cp437::ToUtf8(bytes.substr(static_cast<std::size_t>(col - 1), count));
  }
  // The fields of the grid in the highlight, as (row, column) pairs; and whether every cell of
  // each field is in one attribute.
  std::vector<std::pair<int, int>> HighlightedFields() const {
    std::vector<std::pair<int, int>> out;
    for (int r = 1; r <= 8; ++r) {
      for (int c = 1; c <= 3; ++c) {
        const int start = c == 1 ? 6 : c == 2 ? 29 : 52;
        int high = 0;
        for (int x = start; x < start + 22; ++x) high += attr[2 * r + 3][x] == kHigh;
        EXPECT_TRUE(high == 0 || high == 22) << r << "," << c;
        if (high) out.emplace_back(r, c);
      }
    }
    return out;
  }
  int HighlightedPage() const {
    int page = 0;
    for (int k = 1; k <= 9; ++k) {
      if (attr[2 * k][78] == kHigh) {
        EXPECT_EQ(page, 0) << "two pages highlighted";
        page = k;
      } else {
        EXPECT_EQ(attr[2 * k][78], kNormal) << k;
      }
    }
    return page;
  }
};

class QvTbx : public ::testing::Test {
 protected:
  void SetUp() override {
    static const pc::testing::TempDir folders;  // this run's own, removed when the tests end
    drive =
        fs::path(folders.path()) /
        ("tbx-qv-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(drive);
    fs::create_directories(drive);
  }
  void TearDown() override { fs::remove_all(drive); }

  MenuRun Run(const std::string& keys, const std::string& arg = "",
              const std::string& program = "qv-tbx",
              const std::vector<std::pair<std::string, std::string>>& settings = {}) {
    host::SessionOptions options = apps_test::Options(program, keys);
    if (!arg.empty()) options.args = {arg};
    options.settings.Set("drive.C", drive.string());
    options.settings.Set("date", "03-05-1994");
    if (!program.empty()) options.settings.Set("cd", "C:\\");
    for (const auto& [key, value] : settings) options.settings.Set(key, value);
    MenuRun run;
    host::SessionHooks hooks;
    hooks.after_run = [&](pc::Machine& m) {
      for (int r = 1; r <= 25; ++r) {
        run.rows[static_cast<std::size_t>(r)] = Trim(apps_test::Cells(m, r, 1, 80));
        for (int c = 1; c <= 80; ++c) run.attr[r][c] = apps_test::Attribute(m, r, c);
      }
      for (const auto& t : m.speaker().tones())
        run.tones.push_back(10 * static_cast<int>(std::lround(t.frequency() / 10)));
      run.ring_head = m.memory().Read16(0x40, 0x1A);
      run.ring_tail = m.memory().Read16(0x40, 0x1C);
      for (std::uint16_t at = 0x1E; at < run.ring_tail && at < 0x3E; at += 2)
        run.ring.push_back(m.memory().Read16(0x40, at));
    };
    run.result = host::RunSession(options, hooks);
    EXPECT_EQ(run.result.error, "");
    return run;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(drive / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories((drive / name).parent_path());
    std::ofstream(drive / name, std::ios::binary) << bytes;
  }
  bool Exists(const std::string& name) const { return fs::exists(drive / name); }

  fs::path drive;
};

const std::string kBlank19(19, ' ');

// A page file from its 169 lines.
std::string PageFile(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}
// An empty page's 169 lines: the header, then 168 lines of 19 blanks.
std::vector<std::string> EmptyPageLines(const std::string& header = kBlank19) {
  std::vector<std::string> lines(169, kBlank19);
  lines[0] = header;
  return lines;
}
std::size_t TitleLine(int row, int column) {
  return static_cast<std::size_t>(1 + 7 * (8 * (column - 1) + (row - 1)));
}
std::string Pad19(const std::string& s) {
  return (s + kBlank19).substr(0, 19);
}

TEST_F(QvTbx, StartNumberChoosesPageFieldAndCorner) {
  struct Case {
    std::string arg;
    int page, row, column;
    std::string corner;
  };
  const Case cases[] = {
      {"", 1, 1, 1, "0"},    {"17", 1, 6, 3, "17"}, {"30", 2, 3, 1, "6"},   {"215", 9, 8, 3, "23"},
      {"216", 1, 1, 1, "0"}, {"-3", 1, 1, 1, "0"},  {"17.5", 1, 1, 1, "0"}, {"abc", 1, 1, 1, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const MenuRun run = Run("", c.arg);
    EXPECT_EQ(run.Cells(1, 1, 4), " " + c.corner + std::string(3 - c.corner.size(), ' '));
    EXPECT_EQ(run.HighlightedFields(), (std::vector<std::pair<int, int>>{{c.row, c.column}}));
    EXPECT_EQ(run.HighlightedPage(), c.page);
    EXPECT_EQ(run.tones, std::vector<int>{880});  // one page load
  }
  // Showing pages writes no page file.
  EXPECT_TRUE(fs::is_empty(drive));
}

TEST_F(QvTbx, FrameGridPageStripAndKeyBox) {
  const MenuRun run = Run("");
  EXPECT_EQ(run.rows[1],
            " 0                ┌────────────────────────────────────────┐               ┌───┐");
  EXPECT_EQ(run.rows[3],
            "                  └──────────┬──────────────────┬──────────┘               ├───┤");
  EXPECT_EQ(run.rows[4],
            "    ┌──────────────────────┬─┴──────────────────┴─┬──────────────────────┐ │ 2 │");
  EXPECT_EQ(run.rows[5],
            "    │                      │                      │                      │ ├───┤");
  EXPECT_EQ(run.rows[6],
            "    ├──────────────────────┼──────────────────────┼──────────────────────┤ │ 3 │");
  EXPECT_EQ(run.rows[19],
            "    │                      │                      │                      │ └───┘");
  EXPECT_EQ(run.rows[20],
            "    └──────────────────────┴──────────────────────┴──────────────────────┘");
  EXPECT_EQ(run.rows[21],
            "┌──────────────────┬──────────────┬────────────────┬──────────┬────────────────┐");
  EXPECT_EQ(run.Cells(22, 1, 35), "│[F1] Erläuterungen│[F9] Kopieren │");
  EXPECT_EQ(run.Cells(23, 1, 35), "│[F2] Editieren    │[Esc] Ende    │");
  EXPECT_EQ(run.Cells(22, 52, 29), "│03-05-1994│[1]-[9] zu ande-│");
  EXPECT_EQ(run.Cells(23, 52, 2) + run.Cells(23, 62, 19), "│  │ ren Menueseiten│");
  EXPECT_EQ(run.Cells(23, 56, 1) + run.Cells(23, 59, 1), "::");
  EXPECT_EQ(run.rows[24],
            "└──────────────────┴──────────────┴────────────────┴──────────┴────────────────┘");
  for (int c = 20; c <= 59; ++c) EXPECT_EQ(run.attr[2][c], 14) << c;  // the header cells
  EXPECT_EQ(run.attr[22][21], 14);
  EXPECT_EQ(run.attr[22][36], 15);
  EXPECT_EQ(run.attr[4][5], kNormal);
}

TEST_F(QvTbx, KeysMoveTheOneHighlightAndChangePages) {
  struct Case {
    std::string arg, keys;
    int page, row, column, tones;
  };
  const Case cases[] = {
      {"23", "{Down}", 1, 1, 1, 1},        // after row 8 of column 3: row 1 of column 1
      {"", "{Left}", 1, 8, 3, 1},          // before column 1 of row 1: row 8, column 3
      {"", "{Up}", 1, 8, 3, 1},            //
      {"2", "{Right}", 1, 2, 1, 1},        // after column 3: column 1 of the next row
      {"30", "{Down}{Down}", 2, 5, 1, 1},  // from a start number: the old highlight goes
      {"200", "{PgDn}", 9, 1, 1, 2},       // page 9 is reloaded, with its beep
      {"30", "{PgUp}{PgUp}", 1, 1, 1, 3},
      {"4", "0", 1, 2, 2, 1},  // "0" chooses no page
      {"4", "7", 7, 1, 1, 2},
      {"4", "{Alt+N}{Alt+M}", 1, 2, 2, 1},  // extended keys whose scan codes read as digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg + " " + c.keys);
    const MenuRun run = Run(c.keys, c.arg);
    EXPECT_EQ(run.HighlightedFields(), (std::vector<std::pair<int, int>>{{c.row, c.column}}));
    EXPECT_EQ(run.HighlightedPage(), c.page);
    EXPECT_EQ(run.tones.size(), static_cast<std::size_t>(c.tones));
  }
}

TEST_F(QvTbx, PageFileLoadsWholeLinesAndSavesThemBackPadded) {
  std::vector<std::string> lines = EmptyPageLines("Meine Programme");
  lines[TitleLine(1, 1)] = "   Text, \"Brief\"";  // leading blanks go, comma and quotes stay
  lines[TitleLine(1, 1) + 1] = "CD \\WORD";
  lines[TitleLine(1, 1) + 2] = "ECHO a,b \"c\"";
  lines[TitleLine(2, 1)] = "Kurz";
  lines[TitleLine(8, 3)] = "Ein Titel, viel zu lang fuer das Feld";
  Write("seite1.dat", PageFile(lines));

  const MenuRun shown = Run("");
  EXPECT_EQ(shown.Cells(2, 19, 42), "│            Meine Programme             │");
  EXPECT_EQ(shown.Cells(5, 5, 24), "│ Text, \"Brief\"        │");
  EXPECT_EQ(shown.Cells(7, 7, 4), "Kurz");
  EXPECT_EQ(shown.Cells(19, 51, 24), "│ Ein Titel, viel zu   │");

  // F9 twice on one field copies it onto itself and saves the page as the menu holds it.
  Run("{F9}{F9}");
  std::vector<std::string> saved = lines;
  saved[TitleLine(1, 1)] = Pad19("Text, \"Brief\"");
  saved[TitleLine(1, 1) + 1] = Pad19("CD \\WORD");
  saved[TitleLine(1, 1) + 2] = Pad19("ECHO a,b \"c\"");
  saved[TitleLine(2, 1)] = Pad19("Kurz");
  saved[TitleLine(8, 3)] = "Ein Titel, viel zu ";
  EXPECT_EQ(Read("seite1.dat"), PageFile(saved));

  // A short file (edited by hand) loads with the missing lines blank.
  Write("seite2.dat", "Kopf\r\nNur ein Titel\r\n");
  const MenuRun short_file = Run("2{F9}{F9}");
  EXPECT_EQ(short_file.Cells(5, 7, 13), "Nur ein Titel");
  std::vector<std::string> padded = EmptyPageLines("Kopf");
  padded[1] = Pad19("Nur ein Titel");
  EXPECT_EQ(Read("seite2.dat"), PageFile(padded));
}

TEST_F(QvTbx, CopyAndPasteAcrossPagesAndDeleteByAnEmptyField) {
  std::vector<std::string> lines = EmptyPageLines();
  lines[TitleLine(1, 1)] = Pad19("Elemente");
  lines[TitleLine(1, 1) + 1] = Pad19("CD\\TBX\\KP11");
  Write("seite1.dat", PageFile(lines));

  const MenuRun marked = Run("{F9}");
  for (int c = 21; c <= 34; ++c) EXPECT_EQ(marked.attr[22][c], kHigh) << c;
  EXPECT_EQ(marked.attr[22][35], kNormal);
  // The mark stays while the copy waits, also on another page.
  const MenuRun other_page = Run("{F9}3{Down}");
  EXPECT_EQ(other_page.attr[22][21], kHigh);

  const MenuRun pasted = Run("{F9}3{Down}{F9}");
  EXPECT_EQ(pasted.attr[22][21], 14);
  EXPECT_EQ(pasted.Cells(7, 7, 8), "Elemente");
  std::vector<std::string> page3 = EmptyPageLines();
  page3[TitleLine(2, 1)] = Pad19("Elemente");
  page3[TitleLine(2, 1) + 1] = Pad19("CD\\TBX\\KP11");
  EXPECT_EQ(Read("SEITE3.DAT"), PageFile(page3));
  EXPECT_EQ(Read("seite1.dat"), PageFile(lines));  // the source page is not written

  // An empty field copied over one deletes it; the header is written as it was read (a blank
  // line loses its blanks), while a page that was never saved is written with 19 blanks.
  Run("{Right}{F9}{Left}{F9}");
  EXPECT_EQ(Read("seite1.dat"), PageFile(EmptyPageLines("")));
  Run("4{F9}{F9}");
  EXPECT_EQ(Read("SEITE4.DAT"), PageFile(EmptyPageLines()));
  EXPECT_EQ(Read("SEITE4.DAT").size(), 3549u);
}

TEST_F(QvTbx, EditorStoresConfirmedLinesOnF9Only) {
  struct Case {
    std::string keys;
    std::vector<std::pair<std::size_t, std::string>> lines;  // file lines (0-based) not blank
    bool written = true;
  };
  const std::string blank35(35, ' ');
  const Case cases[] = {
      {"{F2}{Down}SUPERCHEMIE{Enter}CD\\{Enter}{F9}",
       {{0, blank35}, {1, Pad19("SUPERCHEMIE")}, {2, Pad19("CD\\")}}},
      // Typed but not confirmed: the old title stays.
      {"{F2}{Down}X{F9}", {{0, blank35}}},
      {"{F2}{Down}SUPER{Enter}{Esc}", {}, false},
      // Enter on command line 6 goes round to the header.
      {"{F2}{Up}A{Enter}Kopf{Enter}{F9}", {{0, "Kopf" + std::string(31, ' ')}, {7, Pad19("A")}}},
      // F7 on the header moves it into the title line, cut to the title's width.
      {"{F2}" + std::string(35, 'K') + "{Enter}{Up}{F7}{F9}", {{1, std::string(19, 'K')}}},
      // F8 on the title moves command 1 up; F7 on command 6 and F8 on it blank it.
      {"{F2}{Down}{Down}CD\\TBX{Enter}{Up}{Up}{F8}{F9}", {{0, blank35}, {1, Pad19("CD\\TBX")}}},
      {"{F2}{Up}A{Enter}{Up}{F7}{F9}", {{0, blank35}}},
      {"{F2}{Up}A{Enter}{Up}{F8}{F9}", {{0, blank35}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    fs::remove(drive / "SEITE1.DAT");
    const MenuRun run = Run(c.keys);
    ASSERT_EQ(Exists("SEITE1.DAT"), c.written);
    if (!c.written) continue;
    std::vector<std::string> lines = EmptyPageLines();
    for (const auto& [at, text] : c.lines) lines[at] = text;
    EXPECT_EQ(Read("SEITE1.DAT"), PageFile(lines));
    // Back in the menu with the field highlighted and its title shown.
    EXPECT_EQ(run.Cells(5, 7, 19), lines[1]);
    EXPECT_EQ(run.HighlightedFields(), (std::vector<std::pair<int, int>>{{1, 1}}));
  }
}

TEST_F(QvTbx, EditorFormRefusesABlankLineAndFollowsClicks) {
  const MenuRun form = Run("{F2}");
  EXPECT_EQ(form.Cells(5, 8, 17), "Menueseite-Kopf: ");
  EXPECT_EQ(form.Cells(9, 8, 17), "DOS-Befehl 1   : ");
  EXPECT_EQ(form.Cells(14, 8, 17), "           6   : ");
  EXPECT_EQ(form.rows[22],
            "    [F7] Zeile Einfügen        [F8] Zeile Löschen         [F9] Speichern");
  EXPECT_EQ(form.Cells(3, 15, 42), "Eingaben und Änderungen der Fensterinhalte");

  // Enter on a blank line beeps (60 Hz) and stays there: the typed text goes into the header.
  const MenuRun refused = Run("{F2}{Enter}Kopf{Enter}{F9}");
  EXPECT_EQ(refused.tones, (std::vector<int>{880, 60}));
  EXPECT_EQ(Read("SEITE1.DAT").substr(0, 37), "Kopf" + std::string(31, ' ') + "\r\n");
  fs::remove(drive / "SEITE1.DAT");

  // A click at column 40 of row 9 goes to command line 1; at column 70 it counts as Enter.
  Run("{F2}{Down}T{click left 9,40}C1{click left 9,70}C2{Enter}{F9}");
  std::vector<std::string> lines = EmptyPageLines(std::string(35, ' '));
  lines[1] = Pad19("T");
  lines[2] = Pad19("C1");
  lines[3] = Pad19("C2");
  EXPECT_EQ(Read("SEITE1.DAT"), PageFile(lines));
}

TEST_F(QvTbx, HelpPagesTurnWithTheArrowsAndEscReturns) {
  const MenuRun first = Run("{F1}{Up}");
  EXPECT_EQ(first.Cells(2, 13, 53), " Das QV- Menue- System   %    Eine kleine Einführung ");
  EXPECT_EQ(first.Cells(2, 74, 6), " 1 / 3");
  EXPECT_EQ(first.attr[2][13], 0xB0);
  EXPECT_EQ(first.rows[4], apps_test::Utf8(apps::menu::MenuHelpPages()[1][0]));
  EXPECT_EQ(first.rows[24],
            "   Weiterblättern mit <↓>  -  Zurückblättern mit <↑>   -   Ende mit <Esc>");

  const MenuRun last = Run("{F1}{Down}{Down}{Down}");
  EXPECT_EQ(last.Cells(2, 74, 6), " 3 / 3");
  EXPECT_EQ(last.rows[21], "       QV");
  const MenuRun second = Run("{F1}{Down}{Down}{Up}");
  EXPECT_EQ(second.Cells(2, 74, 6), " 2 / 3");
  EXPECT_EQ(second.rows[4], apps_test::Utf8(apps::menu::MenuHelpPages()[2][0]));

  // Esc goes back to the menu on the field it left, the page loaded again.
  const MenuRun back = Run("{F1}{Esc}", "5");
  EXPECT_EQ(back.HighlightedFields(), (std::vector<std::pair<int, int>>{{2, 3}}));
  EXPECT_EQ(back.tones, (std::vector<int>{880, 880}));
}

TEST_F(QvTbx, EnterWritesTheLaunchBatchAndTypesItsName) {
  Write("TBX-LAD.BAT", std::string(400, 'x'));  // a longer earlier batch is replaced whole
  std::vector<std::string> lines = EmptyPageLines();
  lines[TitleLine(3, 1) + 1] = Pad19("C:\\");
  lines[TitleLine(3, 1) + 2] = Pad19("CD\\TBX\\KP14");
  lines[TitleLine(3, 1) + 3] = Pad19("MASSQUIZ");
  Write("seite2.dat", PageFile(lines));
  const MenuRun run = Run("{Enter}", "30");
  EXPECT_EQ(run.result.end_reason, "program ended");
  const std::string expected = "ECHO OFF\r\nCLS\r\n" + Pad19("C:\\") + "\r\n" +
                               Pad19("CD\\TBX\\KP14") + "\r\n" + Pad19("MASSQUIZ") + "\r\n" +
                               kBlank19 + "\r\n" + kBlank19 + "\r\n" + kBlank19 +
                               "\r\nC:\\\r\nCD\\\r\nQV 30\r\n";
  EXPECT_EQ(Read("TBX-LAD.BAT"), expected);
  EXPECT_EQ(expected.size(), 158u);
  EXPECT_EQ(run.ring_head, 0x1E);
  EXPECT_EQ(run.ring_tail, 0x36);
  std::vector<std::uint16_t> keys;
  for (char c : std::string("TBX-lad.bat\r")) keys.push_back(static_cast<std::uint8_t>(c));
  EXPECT_EQ(run.ring, keys);
  EXPECT_EQ(run.rows[1], "");
  EXPECT_EQ(run.rows[3], "QV    eintippen, um das Menue- System wieder aufzurufen!");

  // From a subdirectory, the last field: the menu's directory and field number 215.
  fs::create_directories(drive / "MENU");
  host::SessionOptions options = apps_test::Options("qv-tbx", "{Enter}");
  options.args = {"215"};
  options.settings.Set("drive.C", drive.string());
  options.settings.Set("cd", "C:\\MENU");
  host::RunSession(options);
  const std::string sub = Read("MENU/TBX-LAD.BAT");
  const std::string tail = "C:\\\r\nCD\\MENU\r\nQV 215\r\n";
  ASSERT_GT(sub.size(), tail.size());
  EXPECT_EQ(sub.substr(sub.size() - tail.size()), tail);
}

TEST_F(QvTbx, AWriteProtectedDiskEndsTheMenuOnItsErrorWithoutTypingKeys) {
  for (const std::string keys : {"{Enter}", "{F9}{F9}"}) {
    SCOPED_TRACE(keys);
    const MenuRun run = Run(keys, "", "qv-tbx", {{"drive.C", drive.string() + ",readonly"}});
    EXPECT_EQ(run.result.exit_status, 3);
    EXPECT_NE(run.result.log.find("error 70"), std::string::npos);
    EXPECT_EQ(run.ring_tail, run.ring_head);
    EXPECT_TRUE(fs::is_empty(drive));
    // The run time's message in German, on a row of its own.
    EXPECT_NE(std::find(run.rows.begin(), run.rows.end(),
                        "Laufzeitfehler 70: Datenträger ist schreibgeschützt"),
              run.rows.end());
  }
}

TEST_F(QvTbx, WithoutAMouseTheKeysDoEverything) {
  Run("{Down}{F2}{Down}X{Enter}{F9}{Enter}", "", "qv-tbx", {{"mouse", "0"}});
  // Field (2, 1) has its title on line 9, after the header of 35 and seven lines of 21 bytes.
  EXPECT_EQ(Read("SEITE1.DAT").find(Pad19("X") + "\r\n"), 37u + 7 * 21);
  const std::string batch = Read("TBX-LAD.BAT");
  EXPECT_EQ(batch.substr(batch.size() - 6), "QV 3\r\n");
}

TEST_F(QvTbx, EscEndsWithoutABatchFile) {
  const MenuRun run = Run("{Esc}");
  EXPECT_EQ(run.result.end_reason, "program ended");
  EXPECT_EQ(run.rows[3], "QV    eintippen, um das Menue- System wieder aufzurufen!");
  EXPECT_FALSE(Exists("TBX-LAD.BAT"));
  EXPECT_EQ(run.ring_tail, run.ring_head);
}

TEST_F(QvTbx, MouseStartsFieldsAndChoosesPages) {
  struct Case {
    std::string keys;
    bool launched;
    std::string last_line;  // of the batch file
    int page;               // when not launched
  };
  const Case cases[] = {
      {"{click left 7,40}", true, "QV 4", 0},                 // the title of row 2, column 2
      {"{click left 11,73}", true, "QV 11", 0},               // the field's last cell
      {"{click left 6,40}", false, "", 1},                    // a grid line
      {"{click left 7,28}", false, "", 1},                    // a separator
      {"{click left 10,78}", false, "", 5},                   // the page strip
      {"{click right 7,40}{click left 7,40}", false, "", 1},  // right, then left at once
      {"{click right 7,40}{wait 5}{click left 7,40}", true, "QV 4", 0},  // too late for Esc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    fs::remove(drive / "TBX-LAD.BAT");
    const MenuRun run = Run(c.keys);
    ASSERT_EQ(Exists("TBX-LAD.BAT"), c.launched);
    if (c.launched) {
      const std::string batch = Read("TBX-LAD.BAT");
      EXPECT_EQ(batch.substr(batch.rfind("QV")), c.last_line + "\r\n");
    } else {
      EXPECT_EQ(run.HighlightedPage(), c.page);
    }
  }
}

// The installed package: "QV" at the prompt starts the menu through QV.BAT with page 1; a field
// runs its program through TBX-lad.bat, and the menu comes back with that field highlighted.
TEST_F(QvTbx, RoundTripThroughTheCommandInterpreterInTheInstalledPackage) {
  fs::copy(fs::path(TBX_BINARY_DIR) / "package" / "C", drive, fs::copy_options::recursive);
  ASSERT_TRUE(Exists("QV-TBX.EXE"));
  EXPECT_EQ(pc::ProgramRegistry::ProgramNameFromFile(Read("QV-TBX.EXE")), "qv-tbx");
  EXPECT_EQ(Read("QV.BAT"), "C:\r\ncd\\\r\nQV-tbx %1\r\n");
  fs::remove(drive / "AUTOEXEC.BAT");

  // Elemente ordnen is page 1, row 3, column 1: field number 6. The title page of the quiz
  // ends on Esc.
  const MenuRun run = Run("QV{Enter}{Down}{Down}{Enter}{Esc}", "", "");
  std::vector<std::string> batch_lines, starts;
  std::istringstream log(run.result.log);
  for (std::string line; std::getline(log, line);) {
    std::istringstream words(line);
    std::string when, kind;
    words >> when >> kind;
    std::string rest;
    std::getline(words, rest);
    rest = Trim(rest.substr(1));
    if (kind == "batch") batch_lines.push_back(rest);
    if (kind == "start") starts.push_back(rest);
  }
  EXPECT_EQ(batch_lines, (std::vector<std::string>{"C:", "cd\\", "QV-tbx", "ECHO OFF", "CLS",
                                                   "C:\\", "CD\\TBX\\KP11", "SORTQUIZ", "C:\\",
                                                   "CD\\", "QV 6", "C:", "cd\\", "QV-tbx 6"}));
  EXPECT_EQ(starts, (std::vector<std::string>{"qv-tbx", "sortquiz", "qv-tbx  6"}));
  EXPECT_EQ(run.rows[2].find("TBX - Chemieprogramme") != std::string::npos, true);
  EXPECT_EQ(run.Cells(9, 7, 15), "Elemente ordnen");
  EXPECT_EQ(run.HighlightedFields(), (std::vector<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(run.Cells(1, 1, 3), " 6 ");
}

// Page 1 as the package carries it: the layout the installer reads and rewrites.
TEST(QvTbxPackage, PageOneHasTheMenuPageLayout) {
  std::ifstream in(fs::path(TBX_SOURCE_DIR) / "apps/menu/data/SEITE1.DAT", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 169u);
  EXPECT_LE(lines[0].size(), 35u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 19u) << i;
    // Every field with a title starts on the drive of the installation.
    if ((i - 1) % 7 == 0 && Trim(lines[i]) != "") {
      EXPECT_EQ(lines[i + 1], Pad19("C:\\")) << i;
    }
  }
}

}  // namespace
