// inhalt's own functions end to end: the adapter report, the version screen, the colour
// switch, the manual reader and printer, the error trap and the title picture's edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "apps/inhalt/manual_format.h"
#include "apps/tests/inhalt_session.h"
#include "apps/tests/session_driver.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/printer.h"
#include "text/cp437.h"

namespace {

namespace fs = std::filesystem;
using inhalt_test::Cells;
using inhalt_test::kChapter0;
using inhalt_test::kChapter1;
using inhalt_test::Menu;
using inhalt_test::MenuOpen;
using inhalt_test::PackageOptions;
using inhalt_test::PackageRun;
using inhalt_test::RunPackage;
using inhalt_test::ScreenHas;
using inhalt_test::Shows;
using inhalt_test::Step;

// Drives the whole `inhalt` program on the virtual PC and checks what it shows, prints, logs and
// leaves on disk. A test hands RunPackage a list of steps, a step being a name, a condition on the
// machine and the keys to send once it holds. Screens are copied from inside such a condition,
// because a later step has already changed the picture by the time the run returns. The checks
// follow afterwards, beginning with ExpectAllSteps, since the captured values mean little when a
// step was not reached. Printer output and memory words are fetched in the `after` callback or a
// step's own callback, where the machine is at hand.
const Step kQuit{"quit", Menu(), "{End}{Enter}"};
// Quitting is the last entry of chapter 0's list. Where the menu comes back with chapter 1 open,
// the bar has to go left first, or {End} would land on the last entry of the wrong list.
const Step kQuitFromChapter1{"quit from chapter 1", Menu(kChapter1), "{Left}{End}{Enter}"};

// The screen as it stands when `ready` first holds.
struct Snapshot {
  // One UTF-8 string per screen row. Box characters and umlauts take several bytes, so a byte
  // offset is not a column; At() does the conversion.
  std::vector<std::string> rows;
  std::vector<std::vector<std::uint8_t>> attrs;
  // Stays false when the condition never held. The rows are then empty and Row(), At() and Attr()
  // throw, which is why tests assert this flag first.
  bool taken = false;
  std::string Row(int r) const { return rows.at(static_cast<std::size_t>(r - 1)); }
  // Row and column count from 1, as on the PC's screen, and n counts characters. With a row
  // starting "│ U", column 2 is byte 3, because the box character takes three bytes.
  std::string At(int r, int c, int n) const {
    const std::string& row = rows.at(static_cast<std::size_t>(r - 1));
    // rows are UTF-8; count characters
    std::size_t i = 0;
    // Going one character on means one byte and then the continuation bytes, those of the form
    // 10xxxxxx. For c = 1 the loop does not run. A column behind the end stops at row.size(), so
    // substr gives an empty string instead of throwing.
    for (int k = 1; k < c && i < row.size(); ++k) {
      ++i;
      while (i < row.size() && (static_cast<unsigned char>(row[i]) & 0xC0) == 0x80) ++i;
    }
    std::size_t j = i;
    for (int k = 0; k < n && j < row.size(); ++k) {
      ++j;
      while (j < row.size() && (static_cast<unsigned char>(row[j]) & 0xC0) == 0x80) ++j;
    }
    return row.substr(i, j - i);
  }
  std::uint8_t Attr(int r, int c) const {
    return attrs.at(static_cast<std::size_t>(r - 1)).at(static_cast<std::size_t>(c - 1));
  }
};

// Wraps a condition so that the screen is copied at the moment it first holds. The snapshot is
// held by reference and has to outlive the run; the condition is copied, so a temporary may be
// passed.
std::function<bool(pc::Machine&)> Take(Snapshot& shot, std::function<bool(pc::Machine&)> ready) {
  return [&shot, ready](pc::Machine& m) {
    if (!ready(m)) return false;
    // Emptied first, so that a second successful call replaces the 25 rows instead of adding 25
    // more behind them.
    shot.rows.clear();
    shot.attrs.clear();
    for (int r = 1; r <= 25; ++r) {
      shot.rows.push_back(Cells(m, r, 1, 80));
      std::vector<std::uint8_t> a;
      for (int c = 1; c <= 80; ++c) a.push_back(apps_test::Attribute(m, r, c));
      shot.attrs.push_back(a);
    }
    shot.taken = true;
    return true;
  };
}

void ExpectAllSteps(const PackageRun& run) {
  // The message is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(run.unfinished.empty()) << run.unfinished.front();
}

// ---------------------------------------------------------------------------------------------

struct ReportCase {
  std::string name;
  // Changes to the standard virtual PC; an empty list leaves it as it is.
  std::vector<std::pair<std::string, std::string>> settings;
  std::string adapter_line;            // row 6 from column 5
  std::vector<std::string> port_rows;  // rows 11.. from column 44, trailing blanks cut
  // A blank and a backspace are what the program's printer trial leaves on paper. An empty string
  // means that nothing may arrive, as with no paper or no port.
  std::string printed;                 // on LPT1
};

TEST(InhaltReport, AdapterAndPorts) {
  const std::string vga = "Die Graphikadapterkarte hat die MORV - Nr.:   7  =  VGA- Farbe";
  const std::vector<ReportCase> cases = {
      {"mouse on IRQ 4",
       {},
       vga,
       {"LPT1     888    (Drucker OK)", "", "", "COM1     1016   (wahrsch. Maus)", "COM2     760"},
       " \b"},
      {"mouse on IRQ 3",
       {{"mouse.irq", "3"}},
       vga,
       {"LPT1     888    (Drucker OK)", "", "", "COM1     1016", "COM2     760    (wahrsch. Maus)"},
       " \b"},
      {"IRQ 4 marks COM1 and COM3",
       {{"com3", "0x3E8"}},
       vga,
       {"LPT1     888    (Drucker OK)", "", "", "COM1     1016   (wahrsch. Maus)", "COM2     760",
        "COM3     1000   (wahrsch. Maus)"},
       " \b"},
      {"no mouse",
       {{"mouse", "0"}},
       vga,
       {"LPT1     888    (Drucker OK)", "", "", "COM1     1016", "COM2     760"},
       " \b"},
      {"printer without paper",
       {{"printer1", "paper-out"}},
       vga,
       {"LPT1     888", "", "", "COM1     1016   (wahrsch. Maus)", "COM2     760"},
       ""},
      {"no parallel port",
       {{"lpt1", "0"}},
       vga,
       {"", "", "", "COM1     1016   (wahrsch. Maus)", "COM2     760"},
       ""},
      {"EGA with CGA colours",
       {{"adapter", "ega200"}},
       "Die Graphikadapterkarte hat die MORV - Nr.:   10  =  EGA mit CGA- Farbe",
       {"LPT1     888    (Drucker OK)", "", "", "COM1     1016   (wahrsch. Maus)", "COM2     760"},
       " \b"},
      {"IBM 6514",
       {{"adapter", "vga-mono-on-colour"}},
       "Die Graphikadapterkarte hat die MORV - Nr.:   11  =  IBM6514/A",
       {"LPT1     888    (Drucker OK)", "", "", "COM1     1016   (wahrsch. Maus)", "COM2     760"},
       " \b"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot report;
    std::string printed;
    PackageRun run =
        RunPackage({{"menu", Menu(), "{Down}{Enter}"},
                    {"report", Take(report, Shows("Bitte drücken Sie irgendeine Taste!")), "x"},
                    kQuit},
                   {.mailbox = 0x0303, .settings = c.settings, .after = [&](pc::Machine& m) {
                      // Copied out here, while the machine can still be asked; the comparison
                      // comes after the run.
                      printed = m.printers().printed(0);
                    }});
    ExpectAllSteps(run);
    ASSERT_TRUE(report.taken);
    EXPECT_EQ(apps_test::Trim(report.At(3, 12, 56)),
              "│ Unterprogramm zur Erkennung der Rechnerkonfiguration │");
    EXPECT_EQ(apps_test::Trim(report.At(6, 5, 76)), c.adapter_line);
    EXPECT_EQ(apps_test::Trim(report.At(11, 5, 39)), "Adressen der parallelen Schnittstellen:");
    EXPECT_EQ(apps_test::Trim(report.At(14, 5, 38)), "Adressen der seriellen Schnittstellen:");
    // Index 0 is screen row 11: rows 11 to 13 belong to the parallel ports, index 3 is row 14 with
    // COM1. The empty strings are checks too, for rows that must stay blank. Rows behind the last
    // one listed are not looked at, so a case that ends with COM2 says nothing about row 16.
    for (std::size_t i = 0; i < c.port_rows.size(); ++i) {
      EXPECT_EQ(apps_test::Trim(report.At(static_cast<int>(11 + i), 44, 37)), c.port_rows[i])
          << "row " << 11 + i;
    }
    EXPECT_EQ(printed, c.printed);
  }
}

TEST(InhaltMenu, VersionScreenThenChapterOne) {
  Snapshot version;
  // After the version screen the menu returns with chapter 1 open, although it started in chapter
  // 0; the quitting step relies on that.
  PackageRun run = RunPackage({{"menu", Menu(), "{Left}{Down}{Enter}"},
                               {"version", Take(version, Shows("Version:")), "x"},
                               kQuitFromChapter1},
                              {.mailbox = 0x0202});
  ExpectAllSteps(run);
  ASSERT_TRUE(version.taken);
  EXPECT_EQ(version.At(9, 8, 47), " Sie benutzen das Programm INHALT      Version:");
  EXPECT_EQ(version.At(11, 8, 47), " Diese Bearbeitung stammt vom                 :");
  EXPECT_EQ(version.At(9, 58, 6), "  4.10");
  EXPECT_EQ(version.At(11, 58, 10), "10.07.1993");
  // Labels are cyan on black (0x03), while the values and the frame have the two colours swapped
  // (0x30).
  EXPECT_EQ(version.Attr(9, 8), 0x03);
  EXPECT_EQ(version.Attr(9, 58), 0x30);
  EXPECT_EQ(version.Attr(7, 6), 0x30);  // the box
  EXPECT_EQ(version.At(7, 6, 1), "╔");
}

TEST(InhaltMenu, ColourSwitchRestartsWithoutPictureAndBack) {
  std::vector<std::uint16_t> mailboxes;
  // The menu in colour (the bar in 0x30) or in monochrome (0x7F), noting the mailbox.
  auto menu_in = [&](std::uint8_t bar) {
    // The bar's attribute is captured by value, since the parameter is gone by the time the run
    // calls the condition.
    return [bar](pc::Machine& m) {
      // An open menu alone would also be true of the screen before the switch. The attribute at
      // row 2, column 2 tells the two apart, so the next keys wait for the restarted menu.
      return MenuOpen(m, kChapter0) && apps_test::Attribute(m, 2, 2) == bar;
    };
  };
  // Reads the word at 0040:00F0, in which the colour choice survives the restart: 0x0202 for
  // colour, 0x0303 for monochrome. The step calls this once per menu, so the vector keeps the
  // order of the restarts.
  auto note = [&](pc::Machine& m) { mailboxes.push_back(m.memory().Read16(0x40, 0xF0)); };
  const std::string toggle = "{Down}{Down}{Down}{Down}{Down}{Enter}";
  PackageRun run = RunPackage({{"colour", menu_in(0x30), toggle, false, note},
                               {"mono", menu_in(0x7F), toggle, false, note},
                               {"colour again", menu_in(0x30), "{End}{Enter}", false, note}},
                              {.mailbox = 0x0202});
  ExpectAllSteps(run);
  EXPECT_EQ(mailboxes, (std::vector<std::uint16_t>{0x0202, 0x0303, 0x0202}));
  // No change to the 640x350 graphics mode in the log means that the title picture was not shown
  // again by either restart.
  EXPECT_EQ(run.Count("mode 0x10"), 0);
  EXPECT_EQ(run.Count("start inhalt"), 1);  // restarts stay inside the program

  // A Hercules card stays monochrome: nothing happens.
  std::uint16_t hercules = 0;
  // Both steps wait for the same menu. The second proves that it is still there and usable after
  // the switch was chosen.
  PackageRun herc = RunPackage(
      {{"menu", Menu(), toggle}, {"still", Menu(), "{End}{Enter}"}},
      {.mailbox = 0x0303, .settings = {{"adapter", "hercules"}}, .after = [&](pc::Machine& m) {
         hercules = m.memory().Read16(0x40, 0xF0);
       }});
  ExpectAllSteps(herc);
  EXPECT_EQ(hercules, 0x0303);
}

TEST(InhaltMenu, QuitClearsTheScreenAndWritesNoBatchFile) {
  PackageRun run = RunPackage({kQuit}, {.mailbox = 0x0202});
  ExpectAllSteps(run);
  // The batch file is how the menu hands over to another program; on quitting there is none to
  // start, so File() must give an empty string.
  EXPECT_EQ(run.File("TBX/TBX-LAD.BAT"), "");
  EXPECT_EQ(run.result.end_reason, "prompt");
  EXPECT_EQ(run.result.screen.find("QV-Arbeitsgruppe"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------

// The records of a reader file, record 1 at index 0, each its 66 text characters as UTF-8.
std::vector<std::string> Records(const std::string& bytes) {
  std::vector<std::string> out;
  // The loop asks for the 66 text bytes alone, not a whole record, so a last record without its
  // line end still counts. A shorter remainder is dropped.
  for (std::size_t at = 0; at + apps::inhalt::kRecordTextLength <= bytes.size();
       at += apps::inhalt::kRecordLength) {
    // Cut while the text is still one byte per character; after the change to UTF-8 an umlaut
    // would shift the offsets.
    std::string text = bytes.substr(at, apps::inhalt::kRecordTextLength);
    out.push_back(apps_test::Utf8(text));
  }
  return out;
}

struct IndexEntry {
  std::string word;
  // The reader's top line for the word. The page then begins with record line + 1, since record 1
  // holds the length and is not shown.
  long line;
};
// The index starts with a line holding the number of entries, followed by two lines for each: the
// word in quotes, then its line number. An empty file makes stoi throw, which fails the test.
std::vector<IndexEntry> ReadIndex(const std::string& bytes) {
  std::vector<IndexEntry> out;
  std::istringstream in(bytes);
  std::string line;
  std::getline(in, line);
  const int n = std::stoi(line);
  for (int i = 0; i < n; ++i) {
    std::string word, number;
    std::getline(in, word);
    std::getline(in, number);
    // Takes what stands between the quotes and so drops a carriage return behind them too: in
    // "Start" the second quote is at 6, giving five characters from position 1. For the number,
    // stol stops at the carriage return by itself.
    word = word.substr(1, word.find('"', 1) - 1);
    out.push_back({apps_test::Utf8(word), std::stol(number)});
  }
  return out;
}

TEST(InhaltManual, EveryKeywordLeadsToItsPlace) {
  // No steps are needed here; the run just supplies the package's files.
  PackageRun run = RunPackage({}, {.mailbox = 0x0202});
  const auto records = Records(run.File("TBX/KP01/Handbuch.txt"));
  const auto index = ReadIndex(run.File("TBX/KP01/Handbucs.STW"));
  const long n = std::stol(records.at(0));
  // Record 1 holds N, the last line the reader can have at its top. From there it shows records N
  // + 1 to N + 20, so exactly 20 more records than N have to exist.
  ASSERT_EQ(static_cast<long>(records.size()), n + 20);
  ASSERT_GE(index.size(), 10u);  // the list shows ten rows
  for (const auto& [word, line] : index) {
    ASSERT_GE(line, 2);
    ASSERT_LE(line, n);
    // The reader shows records line + 1 .. line + 20: the keyword is among the first few,
    // or on the last page when its place lies there.
    std::string top, page;
    for (long r = line + 1; r <= line + 20; ++r) {
      (r <= line + 5 ? top : page) += records.at(static_cast<std::size_t>(r - 1));
    }
    const std::string& shown = line < n ? top : page.insert(0, top);
    EXPECT_NE(shown.find(word), std::string::npos) << word << " at line " << line;
  }
  // The page that each keyword opens: the page of the reader's top line.
  const std::map<std::string, std::string> page_of = {
      {"Programmpaket", "1a"},
      {"Start", "1a"},
      {"Inhaltsverzeichnis", "1b"},
      {"Menüleiste", "1b"},
      {"Programmstart", "1b"},
      {"Über den QV", "1c"},
      {"Konfiguration", "1c"},
      {"Mono <-> Farbe", "1c"},
      {"Version", "1c"},
      {"Handbuch lesen", "1d"},
      {"Stichwortverzeichnis", "1d"},
      {"Handbuch drucken", "1d"},
      {"Elementsymbole", "2a"},
      {"Bestenliste", "2a"},
      {"Namen raten", "2b"},
      {"Sortieren", "2c"},
      {"Periodensystem", "2d"},
      {"Fundamente", "2e"},
      {"Formel und Molmasse", "3a"},
      {"Molmassen-Quiz", "3b"},
      {"Reaktionsgleichung", "4a"},
      {"Koeffizienten", "4b"},
      {"Namensschema", "4c"},
      {"Teilchenmodell", "5a"},
      {"Automatik-Lauf", "5b"},
      {"Tastaturtrainer", "6a"},
      {"Graphik-Konverter", "6b"},
      {"Fehlermeldungen", "7a"},
  };
  // Equal sizes and the "?" below work together: a word not in the table fails in the loop, and
  // one that has gone from the index shows up in the count.
  EXPECT_EQ(index.size(), page_of.size());
  for (const auto& [word, line] : index) {
    std::string page = "none";
    // Goes back from the page's first record to the nearest page head, which is the page the word
    // belongs to. It stops at record 3, as the first two hold no manual text; without any head the
    // answer stays "none".
    for (long r = line + 1; r >= 3; --r) {
      const std::string& record = records.at(static_cast<std::size_t>(r - 1));
      if (apps::inhalt::PageCodeOfHead(text::cp437::FromUtf8(record))) {
        // A head is 27 blanks, then "- 1a - " and the title, so the two characters of the page
        // code are at offset 29. What stands before them is plain ASCII, so the offset is right in
        // UTF-8 as well.
        page = record.substr(29, 2);
        break;
      }
    }
    const auto expected = page_of.find(word);
    EXPECT_EQ(page, expected == page_of.end() ? "?" : expected->second) << word;
  }
  // Every page head names its page and the pages run in order.
  int last = 0;
  for (const auto& r : records) {
    // The head is parsed in code page 437, while the records were turned into UTF-8 for comparing,
    // hence the way back.
    const auto code = apps::inhalt::PageCodeOfHead(text::cp437::FromUtf8(r));
    if (!code) continue;
    EXPECT_GT(*code, last) << r;
    last = *code;
  }
  EXPECT_GE(last, apps::inhalt::PageCode(7, 'a'));
}

TEST(InhaltManual, ReaderScrollsAndTheIndexJumps) {
  // The numbers are not in the order of the steps: 5 is the page after the jump from the index and
  // 6 the page after the help is closed.
  std::vector<Snapshot> shots(7);
  auto reader = [](pc::Machine& m) { return Cells(m, 1, 1, 7) == " Zeile:"; };
  // True when the reader's status line shows exactly this top line and the index list is not lying
  // over the page. The number is right-aligned in five columns, so 21 is compared as "   21"; it
  // may have five digits at most.
  auto at_line = [&](long t) {
    return [reader, t](pc::Machine& m) {
      std::string number = std::to_string(t);
      number.insert(0, 5 - number.size(), ' ');
      return reader(m) && Cells(m, 1, 8, 5) == number && !ScreenHas(m, "Stichwortverzeichnis ");
    };
  };
  // A first run fetches the manual and its index, because the end line and the target of the jump
  // have to be known before the steps can be written.
  PackageRun probe = RunPackage({}, {.mailbox = 0x0202});
  const auto records = Records(probe.File("TBX/KP01/Handbuch.txt"));
  const auto index = ReadIndex(probe.File("TBX/KP01/Handbucs.STW"));
  const long n = std::stol(records.at(0));

  Snapshot help;
  // The line number alone does not show that the help has been closed, as the top line is 2 both
  // before and after it.
  auto without_help = [at_line](pc::Machine& m) {
    return at_line(2)(m) && !ScreenHas(m, "Bedienungshinweise");
  };
  PackageRun run = RunPackage({{"menu", Menu(), "{Right}{Enter}"},
                               {"first page", Take(shots[0], at_line(2)), "{PgDn}"},
                               {"page down", Take(shots[1], at_line(21)), "{Up}"},
                               {"line up", Take(shots[2], at_line(20)), "{End}"},
                               {"end", Take(shots[3], at_line(n)), "{Home}"},
                               {"home", Take(shots[4], at_line(2)), "{F1}"},
                               {"help", Take(help, Shows("Bedienungshinweise zum Lesen")), "x"},
                               {"help gone", Take(shots[6], without_help), "{F2}"},
                               {"index", Shows(" Stichwortverzeichnis "), "{Down}{Down}{Enter}"},
                               {"jumped", Take(shots[5], at_line(index.at(2).line)), "{Esc}"},
                               kQuitFromChapter1},
                              {.mailbox = 0x0202});
  ExpectAllSteps(run);
  EXPECT_EQ(run.directory, "TBX");
  const Snapshot& first = shots[0];
  EXPECT_EQ(first.At(1, 22, 34), "Handbuch zum Programmpaket KESTRIN");
  EXPECT_EQ(first.At(1, 61, 20), "Hilfe=[F1] bzw.[F2] ");
  EXPECT_EQ(first.At(25, 1, 80),
            " Blättern mit: <↓> <↑> bzw. <Bild↓> <Bild↑> bzw. <Pos1> <Ende> -  Zurück: <Esc> ");
  EXPECT_EQ(first.Attr(1, 1), 19);
  // With 2 as the top line, screen row and record number agree: row 3 shows record 3, which is
  // index 2 of the vector.
  for (int row = 3; row <= 22; ++row) {
    EXPECT_EQ(first.At(row, 6, 66), records.at(static_cast<std::size_t>(row - 1)));
  }
  EXPECT_EQ(first.At(3, 76, 1), "♦");
  EXPECT_EQ(shots[1].At(3, 6, 66), records.at(21));  // records 22..41
  // On the last page row 22 shows record N + 20, the very last one, at index N + 19.
  EXPECT_EQ(shots[3].At(22, 6, 66), records.at(static_cast<std::size_t>(n + 19)));
  // The thumb at T x 20 / (N + 20), rounded half to even.
  const int thumb = static_cast<int>(
      std::nearbyint(static_cast<float>(n) * (20.0f / static_cast<float>(n + 20))));
  // The track begins in row 3, hence the 2. With N = 380, for example, 380 x 20 / 400 = 19 puts
  // the mark in row 21.
  EXPECT_EQ(shots[3].At(thumb + 2, 76, 1), "♦");
  EXPECT_EQ(shots[4].rows, shots[0].rows);  // Home shows the first page
  EXPECT_EQ(help.At(20, 8, 67),
            "Mit der Taste [F2] bzw. der Maus kommt man zum Stichwortverzeichnis");
  EXPECT_EQ(help.At(13, 65, 1), "↑");
  EXPECT_EQ(shots[6].rows, shots[0].rows);  // the help page leaves the page as it was
  // Two steps down from the first entry reach index 2. Its line number is the top line, so row 3
  // shows the record after it, which is the vector element of that same number.
  EXPECT_EQ(shots[5].At(3, 6, 66), records.at(static_cast<std::size_t>(index.at(2).line)));
}

TEST(InhaltManual, MonochromeMenuStaysVisibleAfterTheReader) {
  // Both start as 0, black on black, so a step that never ran cannot pass for a visible menu.
  std::uint8_t frame = 0, status = 0;
  PackageRun run = RunPackage({{"menu", Menu(), "{Right}{Enter}"},
                               {"reader", Shows(" Zeile:"), "{Esc}"},
                               {"back",
                                [&](pc::Machine& m) {
                                  // Attributes are read only once the menu is open again; before
                                  // that the cells still belong to the reader.
                                  if (!MenuOpen(m, kChapter1)) return false;
                                  frame = apps_test::Attribute(m, 21, 1);
                                  status = apps_test::Attribute(m, 1, 1);
                                  return true;
                                },
                                "{Left}{End}{Enter}"}},
                              {.mailbox = 0x0303});
  ExpectAllSteps(run);
  EXPECT_EQ(frame, 0x07);
  EXPECT_EQ(status, 0x07);
}

TEST(InhaltManual, MissingFilesLeaveTheDirectoryAsItWas) {
  // No KP01 at all: the reader asks for the file, Esc gives up.
  Snapshot asked;
  PackageRun gone = RunPackage(
      {{"menu", Menu(), "{Right}{Enter}"},
       {"asks", Take(asked, Shows("kann nicht gefunden werden")), "{Esc}"},
       {"back", Menu(kChapter1), "{Left}{Down}{Down}{Down}{Down}{Enter}"},  // keydrill
       {"keydrill", [](pc::Machine& m) { return inhalt_test::RunningProgram(m) == "keydrill"; },
        "{Ctrl+End}"},
       kQuit},
      {.mailbox = 0x0202,
       .prepare = [](const fs::path& c) { fs::remove_all(c / "TBX" / "KP01"); }});
  ExpectAllSteps(gone);
  EXPECT_EQ(asked.At(20, 10, 64),
            " ║       Datei:  Handbuch     kann nicht gefunden werden !     ║");
  // The reader works in KP01; after giving up it has to be back in \TBX, or the batch file for the
  // next program would be written in the wrong place.
  EXPECT_EQ(gone.directory, "TBX");
  EXPECT_NE(gone.File("TBX/TBX-LAD.BAT"), "");  // written where inhalt lives

  // No keyword index: F2 ends in the error trap, which also goes back to \TBX.
  Snapshot error;
  PackageRun trapped = RunPackage(
      {{"menu", Menu(), "{Right}{Enter}"},
       {"reader", Shows(" Zeile:"), "{F2}"},
       {"error", Take(error, Shows("Diese Datei existiert nicht")), "x"},
       kQuitFromChapter1},
      {.mailbox = 0x0202,
       .prepare = [](const fs::path& c) { fs::remove(c / "TBX" / "KP01" / "Handbucs.STW"); }});
  ExpectAllSteps(trapped);
  EXPECT_EQ(error.At(22, 14, 52), "Diese Datei existiert nicht im aktuellen Verzeichnis");
  // The error trap writes light grey on red, which sets it apart from the reader's own message
  // about the manual above.
  EXPECT_EQ(error.Attr(22, 14), 0x47);
  EXPECT_EQ(trapped.directory, "TBX");
}

// ---------------------------------------------------------------------------------------------

// A manual of N = 2: record 4 the head of page 1a, record 5 its text, record 6 the head of 1b.
void WriteSmallManual(const fs::path& c) {
  // Builds a record of the manual: 66 characters of text, filled or cut, then a blank and the line
  // end, 69 bytes in all. A record of another length would shift all those behind it.
  auto record = [](std::string text) {
    text.resize(66, ' ');
    return text + " \r\n";
  };
  // The 27 blanks are part of the format: they put the page code where a head is recognised.
  std::string head_a(27, ' '), head_b(27, ' ');
  head_a += "- 1a - Seite A";
  head_b += "- 1b - Seite B";
  std::string bytes = record("2") + record("") + record("Titel") + record(head_a) +
                      record("Text A") + record(head_b);
  for (int r = 7; r <= 22; ++r) bytes += record("Text B");
  std::ofstream(c / "TBX" / "KP01" / "Handbuch.txt", std::ios::binary) << bytes;
}

// The sheet expected for page 1a: two blank lines, the head, its one line of text, `fill` blank
// lines and a form feed. With 60 that makes 2 + 2 + 60 = 64 line ends before the form feed, with
// 62 it makes 66.
std::string PrintedPage(int fill) {
  auto line = [](std::string text) {
    text.resize(66, ' ');
    // Printed lines have a left margin of eight blanks and end right after the 66 characters; the
    // record's closing blank is not printed.
    return std::string(8, ' ') + text + "\r\n";
  };
  std::string head(27, ' ');
  head += "- 1a - Seite A";
  return "\r\n\r\n" + line(head) + line("Text A") + [&] {
    std::string s;
    for (int i = 0; i < fill; ++i) s += "\r\n";
    return s;
  }() + "\x0c\r\n";
}

TEST(InhaltManual, PrintsTheChosenPagesAndRejectsBadEntries) {
  // True when the dialog asks for the first page with its preset 0a. A rejected range comes back
  // to this same state, so the steps can use it again for the next try.
  const auto dialog = [](pc::Machine& m) {
    return apps_test::Trim(Cells(m, 6, 1, 40)) == " Ausdruck von Kapitel (0a)?";
  };
  // The two keys choose the page length, and the sheets may differ by nothing but two blank lines
  // at the end.
  for (const auto& [key, fill] : std::vector<std::pair<std::string, int>>{{"s", 60}, {"d", 62}}) {
    std::string printed;
    PackageRun run =
        RunPackage({{"menu", Menu(), "{Right}{Down}{Enter}"},
                    {"page length", Shows("Taste <s>"), key},
                    // Neither a page letter after "3" nor a range that runs backwards is taken.
                    {"no letter", dialog, "3{Enter}1a{Enter}"},
                    {"backwards", dialog, "2c{Enter}2a{Enter}"},
                    {"range", dialog, "1a{Enter}1a{Enter}"},
                    kQuitFromChapter1},
                   {.mailbox = 0x0202, .prepare = WriteSmallManual, .after = [&](pc::Machine& m) {
                      printed = m.printers().printed(0);
                    }});
    ExpectAllSteps(run);
    const std::string page = PrintedPage(fill);
    // Asserted first, because the subtraction in the next line would wrap round if too little had
    // been printed. The tail is compared, as the printer trial stands before the sheet.
    ASSERT_GE(printed.size(), page.size());
    EXPECT_EQ(printed.substr(printed.size() - page.size()), page) << key;
  }
}

// Title pages: records 3..25 of text, the head of page 1a at record 26.
void WriteTitleManual(const fs::path& c) {
  auto record = [](std::string text) {
    text.resize(66, ' ');
    return text + " \r\n";
  };
  std::string head(27, ' ');
  head += "- 1a - Seite A";
  std::string bytes = record("30") + record("");
  // The text carries its record number, so a line printed in the wrong place or left out shows in
  // the comparison.
  for (int r = 3; r <= 25; ++r) bytes += record("Zeile " + std::to_string(r));
  bytes += record(head);
  // Records 27 to 50 complete the N + 20 = 50 that go with the 30 in record 1.
  for (int r = 27; r <= 50; ++r) bytes += record("Text");
  std::ofstream(c / "TBX" / "KP01" / "Handbuch.txt", std::ios::binary) << bytes;
}

TEST(InhaltManual, TitlePagesGetTheirBlankLineBlocks) {
  std::string printed;
  PackageRun run =
      RunPackage({{"menu", Menu(), "{Right}{Down}{Enter}"},
                  {"page length", Shows("Taste <s>"), "s"},
                  {"range", Shows("Ausdruck von Kapitel"), "0a{Enter}0a{Enter}"},
                  kQuitFromChapter1},
                 {.mailbox = 0x0202, .prepare = WriteTitleManual, .after = [&](pc::Machine& m) {
                    printed = m.printers().printed(0);
                  }});
  ExpectAllSteps(run);
  std::string expected;
  // Counts lines as the program does, not as they are on paper: the last block prints four blank
  // lines but adds six.
  int count = 0;
  for (int r = 3; r <= 25; ++r) {
    // Five blank lines before records 8, 10, 18, 20 and 23; four before 25, counted as six.
    int blanks = 0;
    if (r == 8 || r == 10 || r == 18 || r == 20 || r == 23) {
      blanks = 5;
      count += 5;
    } else if (r == 25) {
      blanks = 4;
      count += 6;
    }
    for (int i = 0; i < blanks; ++i) expected += "\r\n";
    std::string text = "Zeile " + std::to_string(r);
    text.resize(66, ' ');
    expected += std::string(8, ' ') + text + "\r\n";
    ++count;
  }
  // By now the count is 23 lines of text + 25 + 6 = 54, so ten blank lines follow. On paper that
  // is 23 + 25 + 4 + 10 = 62 line ends before the form feed.
  for (; count < 64; ++count) expected += "\r\n";  // page 1a ends the range
  expected += "\x0c\r\n";
  ASSERT_GE(printed.size(), expected.size());
  EXPECT_EQ(printed.substr(printed.size() - expected.size()), expected);
}

TEST(InhaltManual, PrintingFromTheTitlePageStartsWithItsHead) {
  // The shipped manual begins with the head of page 0a: the first sheet holds it, after the
  // two blank lines that start every sheet, not a sheet of blank lines before it.
  std::string printed, manual;
  PackageRun run = RunPackage(
      {{"menu", Menu(), "{Right}{Down}{Enter}"},
       {"page length", Shows("Taste <s>"), "f"},
       {"range", Shows("Ausdruck von Kapitel"), "0a{Enter}0a{Enter}"},
       kQuitFromChapter1},
      {.mailbox = 0x0202, .after = [&](pc::Machine& m) { printed = m.printers().printed(0); }});
  ExpectAllSteps(run);
  const auto records = Records(run.File("TBX/KP01/Handbuch.txt"));
  // Record 3 has to be a page head, or the test would not try the case it is about.
  ASSERT_TRUE(apps::inhalt::PageCodeOfHead(text::cp437::FromUtf8(records.at(2))));
  // Back to code page 437, since the printer receives the program's bytes and not UTF-8.
  const std::string start = "\r\n\r\n" + std::string(8, ' ') + text::cp437::FromUtf8(records.at(2));
  // Behind the blank and backspace with which the printer was tried.
  EXPECT_EQ(printed.substr(0, start.size() + 2), " \b" + start);
}

TEST(InhaltManual, AManualOfOneLineShowsFromRecordTwo) {
  Snapshot page;
  PackageRun run =
      RunPackage({{"menu", Menu(), "{Right}{Enter}"},
                  {"reader", Take(page, Shows(" Zeile:")), "{Esc}"},
                  kQuitFromChapter1},
                 {.mailbox = 0x0202, .prepare = [](const fs::path& c) {
                    std::string bytes;
                    // 21 records are N + 20 for N = 1, the shortest manual that still fills a
                    // page.
                    for (int r = 1; r <= 21; ++r) {
                      std::string text = r == 1 ? "1" : "Satz " + std::to_string(r);
                      text.resize(66, ' ');
                      bytes += text + " \r\n";
                    }
                    std::ofstream(c / "TBX" / "KP01" / "Handbuch.txt", std::ios::binary) << bytes;
                  }});
  ExpectAllSteps(run);
  EXPECT_EQ(page.At(1, 8, 5), "    1");
  EXPECT_EQ(apps_test::Trim(page.At(3, 6, 66)), "Satz 2");
  EXPECT_EQ(apps_test::Trim(page.At(22, 6, 66)), "Satz 21");
}

TEST(InhaltManual, EachPrintRequestAsksThePrinterAfresh) {
  std::string printed;
  PackageRun run =
      RunPackage({{"menu", Menu(), "{Right}{Down}{Enter}"},
                  {"page length", Shows("Taste <s>"), "s"},
                  {"range", Shows("Ausdruck von Kapitel"), "1a{Enter}1a{Enter}"},
                  {"printer off", Shows("Drucker anstellen"), "{Esc}"},
                  {"again",
                   [](pc::Machine& m) {
                     if (!MenuOpen(m, kChapter1)) return false;
                     // The printer is put back on line inside the condition, so it is ready before
                     // {Enter} asks for the second print. Had the program kept the first answer,
                     // it would not print now and the search for "Text A" would fail.
                     m.printers().SetState(0, pc::PrinterState::kReady);
                     return true;
                   },
                   "{Enter}"},
                  {"page length", Shows("Taste <s>"), "s"},
                  {"range", Shows("Ausdruck von Kapitel"), "1a{Enter}1a{Enter}"},
                  kQuitFromChapter1},
                 {.mailbox = 0x0202,
                  .settings = {{"printer1", "offline"}},
                  .prepare = WriteSmallManual,
                  .after = [&](pc::Machine& m) { printed = m.printers().printed(0); }});
  ExpectAllSteps(run);
  EXPECT_NE(printed.find("Text A"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------

TEST(InhaltErrors, WriteProtectedDriveAndMissingMarker) {
  Snapshot box;
  // Starting another program needs its batch file written first, so on a write-protected drive
  // this choice ends in the error box instead.
  PackageRun run = RunPackage({{"menu", Menu(), "{Down}{Down}{Down}{Down}{Enter}"},
                               {"error", Take(box, Shows("Fehler Nummer")), "x"},
                               kQuitFromChapter1},
                              {.mailbox = 0x0202, .drive_options = "hard,readonly"});
  ExpectAllSteps(run);
  EXPECT_EQ(box.At(22, 26, 28), "Fehler Nummer 70 aufgetreten");
  EXPECT_EQ(box.Attr(22, 26), 0x47);
  EXPECT_EQ(run.File("TBX/TBX-LAD.BAT"), "");
  EXPECT_EQ(run.Count("end inhalt"), 1);  // only the quit

  Snapshot marker;
  // The message about the marker comes before the menu; any key goes on, and the menu then opens
  // in chapter 0 as usual.
  PackageRun unmarked = RunPackage({{"marker", Take(marker, Shows("Instdat.dat")), "x"}, kQuit},
                                   {.mailbox = 0x0202, .prepare = [](const fs::path& c) {
                                      fs::remove(c / "TBX" / "Instdat.dat");
                                    }});
  ExpectAllSteps(unmarked);
  EXPECT_EQ(marker.At(22, 20, 41), " Datei 'Instdat.dat' ist nicht zu finden!");
  EXPECT_EQ(marker.Attr(22, 20), 0x70);
}

// ---------------------------------------------------------------------------------------------

TEST(InhaltTitlePicture, SkippedWhereItCannotBeShownAndTheMenuComesAnyway) {
  struct Case {
    std::string name, adapter;
    // Changes drive C before the start; nullptr leaves the package as it is.
    std::function<void(const fs::path&)> prepare;
    std::uint16_t mailbox;
  };
  const auto write_vga_picture = [](const fs::path& c) {
    // A 640x480 header: a VGA picture, not the title's mode.
    std::string pcx(128, '\0');
    // The start of a PCX header: format mark 10, version 5, run-length coding, one bit per pixel
    // and plane. No picture data follows, so the header is all there is to judge by.
    pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 1;
    // Sizes are stored with the low byte first: 639 is 0x027F and becomes 0x7F, 0x02.
    pcx[8] = static_cast<char>(639 & 0xFF), pcx[9] = static_cast<char>(639 >> 8);
    pcx[10] = static_cast<char>(479 & 0xFF), pcx[11] = static_cast<char>(479 >> 8);
    pcx[12] = static_cast<char>(640 & 0xFF), pcx[13] = static_cast<char>(640 >> 8);
    pcx[14] = static_cast<char>(480 & 0xFF), pcx[15] = static_cast<char>(480 >> 8);
    // Four planes of 80 bytes a line, 640 pixels at eight to the byte.
    pcx[65] = 4, pcx[66] = 80;
    std::ofstream(c / "TBX" / "qv-dia.pcx", std::ios::binary) << pcx;
  };
  const std::vector<Case> cases = {
      {"no picture file", "vga", [](const fs::path& c) { fs::remove(c / "TBX" / "qv-dia.pcx"); },
       0x0202},
      {"a VGA picture", "vga", write_vga_picture, 0x0202},
      {"Hercules without its driver", "hercules", nullptr, 0x0303},
      {"CGA", "cga", nullptr, 0x0202},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint16_t mailbox = 0;
    std::uint16_t handle = 0;
    PackageRun run =
        RunPackage({{"menu",
                     [&](pc::Machine& m) {
                       if (!MenuOpen(m, kChapter0)) return false;
                       // The picture's file is closed again: the next handle is the first free one.
                       auto* dos = m.Attachment<pc::Dos>();
                       // DOS gives out the lowest free handle. The five standard ones are 0 to 4,
                       // so 5 shows that the picture's file is no longer open; a file left open
                       // would make it 6.
                       dos->Open("C:\\AUTOEXEC.BAT", 0, handle);
                       // Given back at once, so that the probe does not use up a handle itself
                       // when the condition is called again.
                       dos->Close(handle);
                       return true;
                     },
                     "{End}{Enter}"}},
                   {.settings = {{"adapter", c.adapter}, {"hercules_driver", "0"}},
                    .prepare = c.prepare,
                    .after = [&](pc::Machine& m) { mailbox = m.memory().Read16(0x40, 0xF0); }});
    ExpectAllSteps(run);
    EXPECT_EQ(run.Count("mode 0x10"), 0);
    // This run sets no value beforehand, so the word shows what the program chose for the adapter:
    // 0x0303 on the Hercules card, 0x0202 on the others.
    EXPECT_EQ(mailbox, c.mailbox);
    EXPECT_EQ(handle, 5);
  }
}

}  // namespace

namespace {

TEST(InhaltTitlePicture, AKeyEndsTheHoldAndASecondOneTheAnimation) {
  // Ticks from the 640x350 mode to the text mode, with keys pressed while the picture shows.
  auto on_picture = [](pc::Machine& m) { return m.video().mode().mode == 0x10; };
  // Gives the ticks for which the picture was up. The log lines begin with their tick, which stod
  // reads, ignoring the rest. Without a picture, or without a text mode after it, the result is
  // -1.
  auto duration = [](const PackageRun& run) {
    double shown = 0;
    for (const auto& line : run.log) {
      if (line.find("mode 0x10") != std::string::npos) shown = std::stod(line);
      // Text modes logged before the picture are passed over, as `shown` is still 0 then.
      if (shown > 0 && line.find("mode 0x03") != std::string::npos) return std::stod(line) - shown;
    }
    return -1.0;
  };
  // The same script goes with all three runs, so the times differ by the extra keys alone.
  PackageRun none = RunPackage({{"menu", Menu(), "{End}{Enter}"}}, {.script = "{wait 400}"});
  PackageRun one = RunPackage({{"hold", on_picture, "x"}, {"menu", Menu(), "{End}{Enter}"}},
                              {.script = "{wait 400}"});
  // Both keys wait for the same graphics mode. They are told apart by their order: the first is
  // used up by the hold, so the second meets the animation.
  PackageRun two = RunPackage(
      {{"hold", on_picture, "x"}, {"animation", on_picture, "y"}, {"menu", Menu(), "{End}{Enter}"}},
      {.script = "{wait 400}"});
  ExpectAllSteps(none);
  ExpectAllSteps(one);
  ExpectAllSteps(two);
  // The key cuts the hold of three 18-tick waits short after the first; the animation still
  // runs its 40 passes of 6 ticks. A second key ends it after the pass under way.
  EXPECT_GE(duration(none) - duration(one), 2 * 18);
  // The hold takes 3 x 18 = 54 ticks; a key leaves 18 of them, saving 36. Six more, one pass, are
  // allowed for the moment at which it arrives.
  EXPECT_LE(duration(none) - duration(one), 2 * 18 + 6);
  EXPECT_GE(duration(one) - duration(two), 39 * 6);  // passes of about 6 ticks
  // A pass can take a little over 6 ticks, so the 39 saved passes may come to anything from 234 to
  // 312.
  EXPECT_LE(duration(one) - duration(two), 39 * 8);
}

}  // namespace

namespace {

TEST(InhaltManual, ReaderMouseArrowAndRightThenLeftLeaves) {
  // Gives the reader's top line, or -1 when its status line is not on the screen. A number not yet
  // drawn also gives -1, because stol would throw on an empty string.
  auto reader_line = [](pc::Machine& m) -> long {
    if (Cells(m, 1, 1, 7) != " Zeile:") return -1;
    const std::string number = apps_test::Trim(Cells(m, 1, 8, 5));
    return number.empty() ? -1 : std::stol(number);
  };
  auto pointer = [](pc::Machine& m) { return m.pointer_input(); };
  long after_release = 0;
  PackageRun run = RunPackage(
      {{"menu", Menu(), "{Right}{Enter}"},
       {"press on the down arrow", [&](pc::Machine& m) { return reader_line(m) == 2; }, "", false,
        [&](pc::Machine& m) {
          // The pointer has to be on the arrow, just below the scroll bar in column 76, before the
          // button goes down, since the press counts where it happens.
          pointer(m)->MoveToCell(23, 76);
          pointer(m)->SetButton(0, true);
        }},
       // Held, the arrow repeats: one line on after each page and pause.
       {"moved on", [&](pc::Machine& m) { return reader_line(m) >= 4; }, "", false,
        [&](pc::Machine& m) { pointer(m)->SetButton(0, false); }},
       {"right button", [&](pc::Machine& m) { return reader_line(m) >= 4; }, "", false,
        [&](pc::Machine& m) {
          // The line is read after the button was let go, as the reader may have moved on once
          // more in between; later steps compare with this value and not with 4.
          after_release = reader_line(m);
          // Away from the arrow, so that the buttons pressed next cannot scroll.
          pointer(m)->MoveToCell(12, 40);
          pointer(m)->SetButton(1, true);
        }},
       {"then left", [&](pc::Machine& m) { return reader_line(m) == after_release; }, "", false,
        [&](pc::Machine& m) {
          // The page must not have moved under the right button. It is let go before the left one
          // goes down, so the reader sees one after the other and not both together.
          pointer(m)->SetButton(1, false);
          pointer(m)->SetButton(0, true);
        }},
       {"left the reader", [&](pc::Machine& m) { return reader_line(m) == -1; }, "", false,
        [&](pc::Machine& m) { pointer(m)->SetButton(0, false); }},
       // The list came up under the held button: without its status line until a key.
       {"chapter 1 again", Shows("Handbuch lesen"), "{Left}{End}{Enter}"}},
      {.mailbox = 0x0202});
  ExpectAllSteps(run);
  EXPECT_GE(after_release, 4);
  // At least 4 was the condition for letting go; up to two more lines may pass before the release
  // is noticed. A larger value would mean that the arrow went on repeating.
  EXPECT_LE(after_release, 6);
}

}  // namespace

namespace {

TEST(InhaltManual, TheWorkingGroupsTextThenChapterZero) {
  Snapshot page;
  // This text has no keyword index, and its title line offers F1 alone. {F2} must therefore do
  // nothing, so that the one {Esc} behind it leaves the reader and the menu returns in chapter 0.
  PackageRun run = RunPackage(
      {{"menu", Menu(), "{Enter}"}, {"reader", Take(page, Shows(" Zeile:")), "{F2}{Esc}"}, kQuit},
      {.mailbox = 0x0202});
  ExpectAllSteps(run);
  EXPECT_EQ(page.At(1, 22, 45), "QV-Arbeitsgruppe Computer im Chemieunterricht");
  EXPECT_EQ(page.At(1, 70, 11), "Hilfe=[F1] ");
  const auto records = Records(run.File("TBX/QV-Text.txt"));
  EXPECT_EQ(page.At(3, 6, 66), records.at(2));
}

}  // namespace

// A scripted click on an entry and an Alt combination in an open list are taken whatever
// the keys before them, as a person's are.
TEST(InhaltMenu, ClicksAndAltLettersInTheOpenListWhateverCameBefore) {
  // The menu stands after about 30 ticks; row 9 of chapter 0's list is the keyboard trainer.
  for (const char* before : {"", "{Right}{Left}", "{Down}{Up}"}) {
    SCOPED_TRACE(before);
    // The script waits 40 ticks, past the 30 or so that the menu needs. The click names row 9, so
    // the keys before it have to end with chapter 0's list open; each of the three does.
    PackageRun run = RunPackage(
        {{"keydrill", inhalt_test::Running("keydrill"), "{Ctrl+End}"}},
        {.mailbox = 0x0202, .script = std::string("{wait 40}") + before + "{click left 9,5}"});
    ExpectAllSteps(run);
    // Asserted before the second start is looked at; if the click was not taken there is none.
    ASSERT_GE(run.starts.size(), 2u);
    EXPECT_EQ(run.starts[1].first, "keydrill");
  }
  // Here the bar may stand on another entry when the Alt letter comes, as after {Down}{Down}: the
  // letter chooses by itself and not by the bar.
  for (const char* before : {"", "{Right}{Left}", "{Down}{Down}"}) {
    SCOPED_TRACE(before);
    PackageRun run = RunPackage(
        {{"configuration", Shows("Unterprogramm zur Erkennung der Rechnerkonfiguration"), ""}},
        {.mailbox = 0x0202, .script = std::string("{wait 40}") + before + "{Alt+K}"});
    ExpectAllSteps(run);
  }
}
