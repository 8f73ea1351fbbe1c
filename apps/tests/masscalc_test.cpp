#include <gtest/gtest.h>

#include <algorithm>

#include "apps/tests/program_session.h"

namespace {

using apps::testing::ProgramRun;
using apps::testing::RunProgram;

void SetMailbox(pc::Machine& machine, std::uint16_t value) {
  machine.memory().Write16(0x40, 0xF0, value);
}

// The row (1-based) that holds exactly `text`, 0 when none does.
int FindRow(const ProgramRun& run, const std::string& text) {
  auto it = std::find(run.rows.begin(), run.rows.end(), text);
  return it == run.rows.end() ? 0 : static_cast<int>(it - run.rows.begin()) + 1;
}

TEST(Masscalc, MenuColoursAndEnd) {
  ProgramRun colour =
      RunProgram("masscalc", "", {.before = [](pc::Machine& m) { SetMailbox(m, 0x0404); }});
  EXPECT_EQ(colour.Row(15), "    Bitte 1, 2 oder 3 eintippen");
  EXPECT_EQ(colour.Row(5), " │       Formel ...     1            │");
  EXPECT_EQ(colour.Attr(15, 5), "2E");

  ProgramRun mono =
      RunProgram("masscalc", "3", {.before = [](pc::Machine& m) { SetMailbox(m, 0x0303); }});
  EXPECT_EQ(mono.result.end_reason, "program ended");
  EXPECT_EQ(mono.result.exit_status, 0);
  EXPECT_EQ(mono.final_mode, 3);
}

TEST(Masscalc, MolmasseResults) {
  struct Case {
    const char* keys;
    std::vector<std::pair<int, std::string>> rows;
  } cases[] = {
      {"2H2O{Enter}",
       {{1, "SUMMENFORMEL:"},
        {3, "H  O"},
        {4, "  2"},
        {6, "MOLMASSE: 18.02 g"},
        {8, "         11.19   GEW. %  WASSERSTOFF"},
        {9, "         88.78   GEW. %  SAUERSTOFF"},
        {11, "ELEMENT       ORDNUNGSZ. ATOMGEWICHT"},
        {12, "=======       =========  ==========="},
        {13, "WASSERSTOFF           1     1.008"},
        {14, "SAUERSTOFF            8     15.999"}}},
      {"2K4[Fe(CN)6]{Enter}",
       {{3, "C  N  K  Fe"},
        {4, "  6  6  4"},
        {6, "MOLMASSE: 368.36 g"},
        {10, "         42.46   GEW. %  KALIUM"},
        {18, "EISEN                26     55.847"}}},
      {"2CaSO4*2H2O{Enter}", {{3, "H  O  S Ca"}, {4, "  4  6"}, {6, "MOLMASSE: 172.17 g"}}},
      {"2Ca(OH)2{Enter}", {{3, "H  O  Ca"}, {4, "  2  2"}, {6, "MOLMASSE: 74.09 g"}}},
      {"2Ca(OH){Enter}", {{3, "H O Ca"}, {6, "MOLMASSE: 57.09 g"}}},
      {"2C10H22{Enter}", {{3, "H   C"}, {4, "  22  10"}}},
      {"2C57H110O6{Enter}", {{3, "H    C   O"}, {4, "  110  57  6"}}},
      {"2Fe0.5{Enter}", {{3, "Fe"}, {4, "   .5"}, {6, "MOLMASSE: 27.92 g"}}},
      {"2JO3{Enter}", {{3, "O  I"}, {4, "  3"}}},
      // One atom in all: no new screen, the table follows the entry.
      {"2Fe{Enter}", {{18, "-> Fe"}, {22, "EISEN                26     55.847"}}},
  };
  for (const auto& c : cases) {
    ProgramRun run = RunProgram("masscalc", c.keys);
    for (const auto& [row, text] : c.rows)
      EXPECT_EQ(run.Row(row), text) << c.keys << " row " << row;
  }
}

TEST(Masscalc, MolmasseEntryRules) {
  // An unknown symbol starts a fresh entry below, without a message.
  ProgramRun unknown = RunProgram("masscalc", "2Xx{Enter}");
  EXPECT_EQ(unknown.Row(18), "-> Xx");
  EXPECT_EQ(unknown.Row(19), "BITTE FORMEL EINGEBEN  UND MIT <RETURN>");
  EXPECT_EQ(unknown.Row(22), "->");

  // Enter with an open bracket does nothing; digits right after "(" are ignored; a subscript
  // stands one row below its symbol.
  ProgramRun open = RunProgram("masscalc", "2Ca(3OH{Enter}");
  EXPECT_EQ(open.Row(18), "-> Ca(OH");
  ProgramRun sub = RunProgram("masscalc", "2H2O");
  EXPECT_EQ(sub.Row(18), "-> H O");
  EXPECT_EQ(sub.Row(19), "    2");

  // More than 16 tokens.
  ProgramRun full = RunProgram("masscalc", "2HHHHHHHHHHHHHHHHHH");
  EXPECT_TRUE(full.Contains("EINGABEDIMENSION UEBERSCHRITTEN"));
  EXPECT_EQ(full.Row(24), "->");  // the key that overflowed is dropped
}

TEST(Masscalc, MolmasseFreshEntriesStayOnTheScreen) {
  // Every fresh entry with a subscript used to creep down until a subscript fell below row 25.
  std::string keys = "2";
  for (int i = 0; i < 12; ++i) keys += "H2Xx{Enter}";
  ProgramRun waiting = RunProgram("masscalc", keys + "H2O");
  EXPECT_EQ(waiting.result.exit_status, 0);
  EXPECT_EQ(waiting.Row(24), "-> H O");
  EXPECT_EQ(waiting.Row(25), "    2");

  ProgramRun done = RunProgram("masscalc", keys + "H2O{Enter}");
  EXPECT_EQ(done.Row(6), "MOLMASSE: 18.02 g");

  // An entry longer than the row goes on two rows lower, its subscripts in between.
  ProgramRun wide = RunProgram("masscalc", "2Na12Cl12Na12Cl12Na12Cl12Na12Cl12Na12Cl12");
  EXPECT_EQ(wide.result.exit_status, 0);
  EXPECT_EQ(wide.Row(18), "-> Na  Cl  Na  Cl  Na  Cl  Na  Cl  Na  C");
  EXPECT_EQ(wide.Row(19), "     12  12  12  12  12  12  12  12  12");
  EXPECT_EQ(wide.Row(20), "l");
  EXPECT_EQ(wide.Row(21), " 12");
  ProgramRun wide_done = RunProgram("masscalc", "2Na12Cl12Na12Cl12Na12Cl12Na12Cl12Na12Cl12{Enter}");
  EXPECT_EQ(wide_done.Row(6), "MOLMASSE: 3506.58 g");
}

TEST(Masscalc, MolmasseCountsStartAfreshForEachFormula) {
  ProgramRun run = RunProgram("masscalc", "2XxH2O{Enter}NaCl{Enter}");
  EXPECT_EQ(run.Row(3), "Na Cl");
  EXPECT_EQ(run.Row(6), "MOLMASSE: 58.44 g");
  EXPECT_EQ(run.Row(8), "         39.34   GEW. %  NATRIUM");
}

TEST(Masscalc, MolmasseAtomCountBeyondItsRangeStartsAFreshEntry) {
  ProgramRun run = RunProgram("masscalc", "2H400{Enter}");
  EXPECT_EQ(run.result.exit_status, 0);
  EXPECT_TRUE(run.Contains("EINGABEDIMENSION UEBERSCHRITTEN"));
  ProgramRun fits = RunProgram("masscalc", "2H300{Enter}");
  EXPECT_EQ(fits.Row(4), "  300");
}

TEST(Masscalc, FormelFindsTheFormula) {
  struct Case {
    const char* keys;
    const char* symbols;
    const char* counts;
  } cases[] = {
      {"1xCa{Enter}40.08{Enter}C{Enter}12.011{Enter}n{Enter}O{Enter}48{Enter}j{Enter}",
       "        CO  Ca", "           3"},
      {"1xC{Enter}40{Enter}H{Enter}6.71{Enter}n{Enter}O{Enter}53.29{Enter}j{Enter}",
       "        H  CO", "          2"},
      {"1xFe{Enter}69.94{Enter}O{Enter}30.06{Enter}j{Enter}", "        O  Fe", "          3   2"},
      {"1xFe{Enter}72.36{Enter}O{Enter}27.64{Enter}j{Enter}", "        O  Fe", "          4   3"},
      // A decimal comma is asked again, not read as 69.
      {"1xFe{Enter}69,94{Enter}69.94{Enter}O{Enter}30,06{Enter}30.06{Enter}j{Enter}",
       "        O  Fe", "          3   2"},
      // The same element twice keeps the second amount.
      {"1xNa{Enter}5{Enter}Na{Enter}22.99{Enter}n{Enter}Cl{Enter}35.453{Enter}j{Enter}",
       "        NaCl", "            "},
  };
  for (const auto& c : cases) {
    ProgramRun run = RunProgram("masscalc", c.keys);
    const int row = FindRow(run, "FORMEL:");
    ASSERT_GT(row, 0) << c.keys;
    EXPECT_EQ(run.Row(row + 1), c.symbols) << c.keys;
    const std::string counts = c.counts;
    EXPECT_EQ(run.Row(row + 2), counts.substr(0, counts.find_last_not_of(' ') + 1)) << c.keys;
    EXPECT_EQ(run.Row(row + 5), "NEUE RECHNUNG?(j/n)") << c.keys;
  }
}

TEST(Masscalc, FormelAsksAgainForADecimalComma) {
  ProgramRun run = RunProgram("masscalc", "1xFe{Enter}1,5{Enter}");
  const int row = FindRow(run, "Korrigieren Sie die Eingabe");
  ASSERT_GT(row, 2);
  EXPECT_EQ(run.Row(row - 1), " ? 1,5");  // the prompt runs one blank over its 40 columns
  EXPECT_EQ(run.Row(row + 1), "BITTE MASSE BZW. MASSENPROZENTE EINGEBEN");
  EXPECT_EQ(run.Row(row + 2), " ?");
}

TEST(Masscalc, FormelRefusesUnknownSymbolsAndAmountsWithoutSubstance) {
  ProgramRun run =
      RunProgram("masscalc",
                 "1xfe{Enter}Neu{Enter}Fe{Enter}0{Enter}-3{Enter}1E30{Enter}69.94{Enter}O{Enter}"
                 "30.06{Enter}"
                 "J{Enter}");
  // "fe" and the end record's "Neu" are unknown: two tones of 90 Hz for 6 ticks.
  ASSERT_GE(run.tones.size(), 2u);
  EXPECT_EQ(run.Frequencies()[0], 90);
  EXPECT_NEAR(run.tones[1].length_ticks, 6, 0.01);
  EXPECT_EQ(run.tones.size(), 2u);
  const std::string refused = "Nur Werte von .000001 bis 1000000!";
  EXPECT_EQ(std::count(run.rows.begin(), run.rows.end(), refused), 3);
  // "J" is not "j": the next element is asked for.
  const auto answered = run.result.screen.rfind("BEENDET? (J/N)? J");
  ASSERT_NE(answered, std::string::npos);
  EXPECT_GT(run.result.screen.rfind("BITTE ELEMENTSYMBOL EINGEBEN ?"), answered);
}

}  // namespace
