#include <gtest/gtest.h>

#include <map>
#include <set>

#include "apps/small/ptable/periodic_table_lookup.h"
#include "apps/tests/session_driver.h"
#include "pc/machine.h"
#include "pc/video/font.h"
#include "pc/video/render.h"

namespace {

using apps_test::GraphicsCells;
using apps_test::Trim;

// What the screen showed while an element's data stood on rows 22 to 24 (read off the pixels),
// the states of its table cell while it blinked, and a rendered picture of the first one.
struct Shown {
  std::string rows[3];
  std::string input_row;  // row 21
  std::string table_rows[20];
  std::set<std::string> cell_states;
  pc::Frame picture;
};

struct LookupDriver {
  std::map<std::string, Shown> shown;                // by the name row
  std::map<std::string, std::pair<int, int>> cells;  // name row -> where its symbol blinks
  std::string current;
  std::vector<std::string> rows_after_clear;  // rows 22..24 at each empty prompt

  void OnPoll(pc::Machine& m, pc::PollKind kind) {
    if (m.video().mode().mode != 0x10) return;
    const std::string name = Trim(GraphicsCells(m, 22, 1, 28));
    if (kind == pc::PollKind::kClock && name.rfind("Name     : ", 0) == 0) {
      auto [it, fresh] = shown.try_emplace(name);
      if (fresh) {
        for (int r = 0; r < 3; ++r) it->second.rows[r] = GraphicsCells(m, 22 + r, 1, 80);
        it->second.input_row = Trim(GraphicsCells(m, 21, 1, 80));
        for (int r = 0; r < 20; ++r)
          it->second.table_rows[r] = Trim(GraphicsCells(m, r + 1, 1, 80));
        it->second.picture = pc::RenderScreen(m);
      }
      const auto where = cells.find(name);
      if (where != cells.end()) {
        it->second.cell_states.insert(
            GraphicsCells(m, where->second.first, where->second.second, 2));
      }
      return;
    }
    if (kind == pc::PollKind::kKeyboard && m.keyboard().Empty() &&
        GraphicsCells(m, 21, 1, 12) == "Symbol : ?  " && !shown.empty()) {
      std::string rows;
      for (int r = 22; r <= 24; ++r) rows += GraphicsCells(m, r, 1, 80);
      rows_after_clear.push_back(rows);
    }
  }
};

struct LookupRun {
  LookupDriver driver;
  int bells = 0;
  std::uint8_t end_mode = 0;
  int end_columns = 0;
  std::string table_rows[20];  // at the first prompt
};

LookupRun Look(const std::string& keys, std::uint16_t mailbox = 0x0404) {
  LookupRun run;
  run.driver.cells = {{"Name     : Eisen", {9, 35}}, {"Name     : Caesium", {13, 11}}};
  host::SessionHooks hooks;
  hooks.before_run = [&](pc::Machine& m) { m.memory().Write16(0x40, 0xF0, mailbox); };
  hooks.on_poll = [&](pc::Machine& m, pc::PollKind kind) {
    run.driver.OnPoll(m, kind);
    if (kind == pc::PollKind::kKeyboard && run.table_rows[0].empty() &&
        GraphicsCells(m, 21, 1, 6) == "Symbol") {
      for (int r = 0; r < 20; ++r) run.table_rows[r] = Trim(GraphicsCells(m, r + 1, 1, 80));
    }
  };
  hooks.after_run = [&](pc::Machine& m) {
    run.bells = apps_test::CountTones(m, 800);
    run.end_mode = m.video().mode().mode;
    run.end_columns = m.video().mode().columns;
  };
  host::RunSession(apps_test::Options("ptable", keys), hooks);
  return run;
}

// The raised glyph of text column `col` on row 24 stands 4 pixels above the row's top: the
// font's character `ch` in `ink` on `paper`, with nothing under it in the row's last lines.
void ExpectRaised(const pc::Frame& f, int col, char ch, std::uint32_t ink, std::uint32_t paper) {
  const auto glyph = pc::font::Glyph(14, static_cast<std::uint8_t>(ch));
  const int x = (col - 1) * 8, top = 23 * 14 - 4;
  for (int dy = 0; dy < 14; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const bool set = glyph[dy] & (0x80 >> dx);
      EXPECT_EQ(f.At(x + dx, top + dy), set ? ink : paper) << ch << " " << dx << "," << dy;
    }
  }
  for (int y = top + 14; y < 24 * 14; ++y) {
    for (int dx = 0; dx < 8; ++dx) EXPECT_EQ(f.At(x + dx, y), paper);
  }
}

TEST(PeriodicTableLookup, IronWithRaisedDigitsThenEnde) {
  // "fe" and "ENDE" are not found and beep; "Ende" ends.
  LookupRun run = Look("xfe{Enter}ENDE{Enter}Fe{Enter}{wait 40}xEnde{Enter}");
  const Shown& fe = run.driver.shown["Name     : Eisen"];
  EXPECT_EQ(fe.rows[0].substr(0, 16), "Name     : Eisen");
  EXPECT_EQ(Trim(fe.rows[0].substr(29, 15)), "Elek.neg.: 1.8");
  EXPECT_EQ(fe.rows[0].substr(54), " Dichte:  7.86 g/ml" + std::string(7, ' '));
  EXPECT_EQ(fe.rows[1].substr(0, 14), "Ord.Zahl : 26 ");
  EXPECT_EQ(Trim(fe.rows[1].substr(54)), " Schmp :  1535 °C");
  EXPECT_EQ(fe.rows[2].substr(0, 18), "Atommasse: 55.847 ");
  // The raised 3 is no glyph of row 24's cells.
  EXPECT_EQ(fe.rows[2].substr(29, 15), "Elek.Konf. 3d? ");
  EXPECT_EQ(Trim(fe.rows[2].substr(54)), " Siedep:  2750 °C");
  ExpectRaised(fe.picture, 43, '3', 0xFFFFFF, 0xAA00AA);
  EXPECT_EQ(fe.cell_states, (std::set<std::string>{"Fe", "  "}));
  // After the key every result row is blank, row 24 to its end.
  ASSERT_FALSE(run.driver.rows_after_clear.empty());
  EXPECT_EQ(run.driver.rows_after_clear.back(), std::string(240, ' '));
  EXPECT_EQ(run.bells, 2);
  EXPECT_EQ(run.end_mode, 3);
  EXPECT_EQ(run.end_columns, 80);
  // The stored symbols over the frame.
  EXPECT_EQ(run.table_rows[12],
            "        │ Cs│Cs│Ba│  │Hf│Ta│Wo│Re│Os│Ir│Pt│Au│Hg│Tl│Pb│Bi│Po│At│Rn│ 6 │");
  EXPECT_EQ(run.table_rows[14], "        │ 7 │Fr│Ra│ ││Ku Ha");
  EXPECT_EQ(run.table_rows[16],
            "                   │└───┤La│Ce│Pr│Nd│Pm│Sm│Eu│Gd│Tb│Dy│Ho│Er│Tm│Yb│Lu│");
}

TEST(PeriodicTableLookup, TypingKeepsToTheInputRow) {
  // A long entry ends at the row's last column: nothing scrolls, and the next symbol blinks in
  // its own cell. A short entry after a longer one shows alone on the input row.
  LookupRun run = Look("x{wait 3}" + std::string(400, 'q') +
                       "{Enter}Fe{Enter}{wait 20}xENDE{Enter}Nd{Enter}{wait 20}xEnde{Enter}");
  EXPECT_EQ(run.bells, 2);
  const Shown& fe = run.driver.shown["Name     : Eisen"];
  for (int r = 0; r < 20; ++r) {
    if (r + 1 != 9) {  // 9 blinks
      EXPECT_EQ(fe.table_rows[r], run.table_rows[r]) << r + 1;
    }
  }
  EXPECT_EQ(fe.cell_states, (std::set<std::string>{"Fe", "  "}));
  EXPECT_EQ(fe.input_row, "Symbol : ? Fe");
  EXPECT_EQ(run.driver.shown["Name     : Neodym"].input_row, "Symbol : ? Nd");
}

TEST(PeriodicTableLookup, StoredQuirksAsShown) {
  LookupRun run = Look(
      "xHe{Enter}{wait 20}xNd{Enter}{wait 20}xPr{Enter}{wait 20}xCs{Enter}{wait 40}x"
      "Pa{Enter}{wait 20}xende{Enter}");
  auto& shown = run.driver.shown;
  struct Case {
    const char* name;
    int row;
    int col;
    const char* text;
  } cases[] = {
      {"Helium", 0, 55, " Dichte:  0.17 g/l"},
      {"Helium", 1, 55, " Schmp :  -272 °C"},
      {"Helium", 2, 55, " Siedep:  -269 °C"},
      {"Helium", 2, 30, "Elek.Konf. 1s? "},
      {"Neodym", 0, 55, " Dichte:  0.00 g/l"},
      {"Neodym", 1, 55, " Schmp :     0 °C"},
      {"Praseodym", 1, 1, "Ord.Zahl : 53 "},
      {"Praseodym", 2, 30, "Elek.Konf. 4f? 5d? "},
      {"Caesium", 0, 30, "Elek.neg.: .7 "},
      // Protactinium's 0 stands for a boiling point not known, not for a gas.
      {"Protactinium", 0, 55, " Dichte: 15.37 g/ml"},
  };
  for (const auto& c : cases) {
    const std::string key = std::string("Name     : ") + c.name;
    ASSERT_TRUE(shown.count(key)) << c.name;
    const std::string text = c.text;
    EXPECT_EQ(shown[key].rows[c.row].substr(c.col - 1, text.size()), text) << c.name;
  }
  EXPECT_EQ(shown["Name     : Caesium"].cell_states, (std::set<std::string>{"Cs", "  "}));
  ExpectRaised(shown["Name     : Helium"].picture, 43, '2', 0xFFFFFF, 0xAA00AA);
}

TEST(PeriodicTableLookup, MonochromeIsBlackOnWhiteAndStillRaises) {
  LookupRun run = Look("xFe{Enter}{wait 20}xEnde{Enter}", 0x0303);
  const Shown& fe = run.driver.shown["Name     : Eisen"];
  EXPECT_EQ(fe.rows[0].substr(0, 16), "Name     : Eisen");
  EXPECT_EQ(fe.picture.At(0, 0), 0xFFFFFFu);
  ExpectRaised(fe.picture, 43, '3', 0x000000, 0xFFFFFF);
}

TEST(PeriodicTableLookup, DensityUnitOfGasesAndMissingValues) {
  using apps::ptable::DensityUnit;
  using apps::ptable::PeriodicTableData;
  struct Case {
    int z;
    const char* unit;
  } cases[] = {{1, " g/l"},  {26, " g/ml"}, {60, " g/l"},
               {86, " g/l"}, {91, " g/ml"}, {80, " g/ml"}};
  for (const auto& c : cases) EXPECT_EQ(DensityUnit(PeriodicTableData[c.z - 1]), c.unit) << c.z;
}

}  // namespace

namespace {

TEST(PeriodicTableLookup, AnAdapterWithoutTheScreenRefusesAndEndsCleanly) {
  for (const char* adapter : {"cga", "hercules", "mda"}) {
    const host::SessionResult result = host::RunSession(apps_test::Options("ptable", "x", adapter));
    EXPECT_EQ(result.exit_status, 0) << adapter;
    EXPECT_EQ(result.log.find("error"), std::string::npos) << adapter;
  }
}

}  // namespace
