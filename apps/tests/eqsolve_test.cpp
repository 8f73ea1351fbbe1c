#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/tests/program_session.h"

namespace {

using apps::testing::ProgramRun;
using apps::testing::RunOptions;
using apps::testing::RunProgram;

// Sets the word at 0040:00F0 before the program runs. The lambda captures the value by copy
// because it is called after this function has returned.
RunOptions Mailbox(std::uint16_t value) {
  return {.before = [value](pc::Machine& m) { m.memory().Write16(0x40, 0xF0, value); }};
}

// The keys of a whole scheme: "1", the two numbers, then every formula with Enter.
std::string SchemeKeys(const std::vector<std::string>& starting,
                       const std::vector<std::string>& made) {
  // The leading "1" is the menu choice, not part of a count. H2 and O2 giving H2O becomes
  // "12{Enter}1{Enter}H2{Enter}O2{Enter}H2O{Enter}".
  std::string keys =
      "1" + std::to_string(starting.size()) + "{Enter}" + std::to_string(made.size()) + "{Enter}";
  // An empty formula adds only its Enter, which the "Zuwenig Daten" case relies on.
  for (const auto& f : starting) keys += f + "{Enter}";
  for (const auto& f : made) keys += f + "{Enter}";
  return keys;
}

TEST(Eqsolve, TitleMenuAndEnd) {
  // Neither "x" nor "3" is a menu choice, so the title stays up until the script runs out.
  ProgramRun title = RunProgram("eqsolve", "x3", Mailbox(0x0404));
  EXPECT_EQ(title.Row(3), "       Gleichungen - Stöchiometrie");
  EXPECT_EQ(title.Attr(3, 5), "F1");
  EXPECT_EQ(title.Row(7), " Koeffizienten für ein  gegebenes");
  EXPECT_EQ(title.Row(20), "  Was möchten Sie ?");
  EXPECT_EQ(title.Row(21), "     1 ...   Neue Rechnung");
  EXPECT_EQ(title.Row(22), "     2 ...   Programm beenden");
  EXPECT_EQ(title.Attr(21, 1), "1F");
  EXPECT_EQ(title.result.end_reason, "input used up");

  // "x" is passed over and "2" ends the program, which leaves the screen in mode 3, 80-column
  // colour text.
  ProgramRun mono = RunProgram("eqsolve", "x2", Mailbox(0x0303));
  EXPECT_EQ(mono.result.end_reason, "program ended");
  EXPECT_EQ(mono.final_mode, 3);

  // The same title cell that is F1 with 0x0404 is 07 with 0x0505, so the colours depend on the
  // preset word.
  ProgramRun mono_title = RunProgram("eqsolve", "", Mailbox(0x0505));
  EXPECT_EQ(mono_title.Attr(3, 5), "07");
}

TEST(Eqsolve, WaterResultBlocksAndRestart) {
  const std::string keys = SchemeKeys({"H2", "O2"}, {"H2O"});
  ProgramRun first = RunProgram("eqsolve", keys);
  EXPECT_EQ(first.Row(1), "            L ö s u n g");
  EXPECT_EQ(first.Row(2), "    A u s g a n g s s t o f f e :");
  EXPECT_EQ(first.Row(5), "              2 H  + O");
  // A coefficient of 1 is not written, so O2 appears without a number. The digits of a formula
  // stand one row lower, under the blank left for them.
  EXPECT_EQ(first.Row(6), "                 2    2");
  EXPECT_EQ(first.Row(8), "       Bitte Leertaste Drücken!");
  // The bell, the jingle of the products question and the jingle before the product.
  EXPECT_EQ(first.Frequencies(), (std::vector<int>{800, 1047, 1318, 1568, 1047, 1318, 1568}));

  // Any key shows the products; then only the space key restarts.
  ProgramRun second = RunProgram("eqsolve", keys + "x");
  EXPECT_EQ(second.Row(8), "          P r o d u k t e :");
  EXPECT_EQ(second.Row(11), "               2 H O");
  EXPECT_EQ(second.Row(12), "                  2");
  EXPECT_EQ(second.Row(15), "       Bitte Leertaste Drücken!");
  // The first "x" brings up the products and the next two keys must change nothing. Had the second
  // "x" restarted the program, "1" would have begun a new calculation and the products would be
  // gone.
  ProgramRun ignored = RunProgram("eqsolve", keys + "xx1");
  EXPECT_EQ(ignored.Row(11), "               2 H O");
  ProgramRun restarted = RunProgram("eqsolve", keys + "x ");
  EXPECT_EQ(restarted.Row(3), "       Gleichungen - Stöchiometrie");
}

// The starting side has its formulas on row 5 and the products on row 11, with charges one row
// above and lowered digits one row below. Coefficients may go beyond 100, as 122 and 299 do in the
// longest case, although a scheme that needs a factor above 100 is refused.
TEST(Eqsolve, Results) {
  struct Case {
    std::vector<std::string> starting, made;
    // Screen row, counted from 1, and its expected text.
    std::vector<std::pair<int, std::string>> rows;
  } cases[] = {
      {{"CH4", "O2"},
       {"CO2", "H2O"},
       {{5, "             CH  + 2 O"},
        {6, "               4      2"},
        {11, "            CO  + 2 H O"},
        {12, "              2      2"}}},
      {{"H2O", "O2"}, {"H2"}, {{5, "            2 H O + -1 O"}, {11, "               2 H"}}},
      {{"MnO4-", "Fe++", "H+"},
       {"Mn++", "Fe+++", "H2O"},
       {{4, "            -       ++      +"},
        {5, "        MnO   + 5 Fe   + 8 H"},
        {6, "           4"},
        {10, "         ++       +++"},
        {11, "       Mn   + 5 Fe    + 4 H O"},
        {12, "                           2"}}},
      // An electron as a substance; no coefficient is written.
      {{"Fe+++", "-"}, {"Fe++"}, {{5, "              Fe    +"}, {11, "               Fe"}}},
      // Single precision could not balance the drill's butane.
      {{"C4H10", "O2"},
       {"CO2", "H2O"},
       {{5, "           2 C H   + 13 O"}, {11, "           8 CO  + 10 H O"}}},
      // Counts of three digits (a paraffin wax).
      {{"C51H104", "O2"},
       {"CO2", "H2O"},
       {{5, "           C  H    + 77 O"},
        {6, "            51 104       2"},
        {11, "          51 CO  + 52 H O"},
        {12, "               2       2"}}},
      // Lines too long to centre are written in pieces of a whole row.
      {{"K4Fe(CN)6", "KMnO4", "H2SO4"},
       {"KHSO4", "MnSO4", "HNO3", "CO2", "H2O", "Fe2(SO4)3"},
       {{5, " 10 K Fe(CN)  + 122 KMnO  + 299 H SO"},
        {6, "     4      6           4        2  4"},
        {11, "162 KHSO  + 122 MnSO  + 60 HNO  + 60 CO"},
        {12, "        4           4         3        2"},
        {14, " + 188 H O + 5 Fe (SO )"},
        {15, "        2        2   4 3"}}},
  };
  for (const auto& c : cases) {
    // The extra key brings up the products while the starting side stays on the screen, so one run
    // can check both.
    ProgramRun run = RunProgram("eqsolve", SchemeKeys(c.starting, c.made) + "x");
    for (const auto& [row, text] : c.rows)
      EXPECT_EQ(run.Row(row), text) << c.starting[0] << " row " << row;
  }
}

// A result longer than the screen scrolls instead of ending on a cursor position off the screen.
TEST(Eqsolve, ResultLongerThanTheScreen) {
  // Twelve elements together with the "+" and "-" entries make 14 symbols, which is just what the
  // symbol table holds.
  std::vector<std::string> starting;
  std::string product;
  for (const char* e : {"H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na", "Mg"}) {
    const std::string group = std::string("(") + e + ")1";
    // Four groups such as (H)1 add up to H 4, matching the 4 in the product, so all coefficients
    // are 1 and only the length of the formulas is unusual.
    starting.push_back(group + group + group + group);
    product += std::string(e) + "4";
  }
  ProgramRun run = RunProgram("eqsolve", SchemeKeys(starting, {product}) + "x");
  EXPECT_EQ(run.result.exit_status, 0);
  // In a short result this heading is on row 8. Here it is on row 19, and the closing prompt
  // reaches the last row, 25.
  EXPECT_EQ(run.Row(19), "          P r o d u k t e :");
  EXPECT_EQ(run.Row(21), "H He Li Be B C N O F Ne Na Mg");
  EXPECT_EQ(run.Row(22), " 4  4  4  4 4 4 4 4 4  4  4  4");
  EXPECT_EQ(run.Row(25), "       Bitte Leertaste Drücken!");
}

TEST(Eqsolve, FormulaInputRows) {
  // Written out rather than built with SchemeKeys, because the product must stay unfinished: an
  // Enter after it would leave the input screen.
  const std::string keys = "12{Enter}1{Enter}H2{Enter}O2{Enter}";
  ProgramRun typing = RunProgram("eqsolve", keys + "H2O");
  EXPECT_EQ(typing.Row(2), " Eingabe des 1 . Produkts :");
  EXPECT_EQ(typing.Row(4), "─► H O");
  EXPECT_EQ(typing.Row(5), "    2");
  EXPECT_EQ(typing.Row(11), "Geben Sie die Antworten normal in Groß-");
  EXPECT_EQ(typing.Row(22), "Tippen Sie nach jeder kompletten Ein-");
  EXPECT_EQ(typing.Row(23), "gabe die    'Enter'  - Taste");
  // Backspace after a lowered digit blanks both rows in its column.
  ProgramRun erased = RunProgram("eqsolve", keys + "H2O{Bksp}{Bksp}");
  // The first Backspace removes the O, the second the lowered 2, which leaves only the H.
  EXPECT_EQ(erased.Row(4), "─► H");
  EXPECT_EQ(erased.Row(5), "");
  // A charge sign shows its question mark; blanks and other keys never reach the text.
  ProgramRun ion = RunProgram("eqsolve", "11{Enter}1{Enter}Fe+ *.");
  EXPECT_EQ(ion.Row(2), " Eingabe des 1 . Ausgangsstoffes :");
  EXPECT_EQ(ion.Row(4), "─► Fe ??+?");
}

// A count that is not whole stands for the whole number it rounds to (halves to the even one):
// the scheme is asked for and balanced as with that count.
TEST(Eqsolve, CountsThatAreNotWholeAreRounded) {
  struct Case {
    const char* counts;  // the two answers, each with Enter
    std::vector<std::string> starting, made;
  } cases[] = {
      {"1.5{Enter}2{Enter}", {"CH4", "O2"}, {"CO2", "H2O"}},
      {"2.5{Enter}1{Enter}", {"H2", "O2"}, {"H2O"}},
      {"1.4{Enter}1.5{Enter}", {"H2O"}, {"H2", "O2"}},
      {"2{Enter}2.5{Enter}", {"CH4", "O2"}, {"CO2", "H2O"}},
      {"3.5{Enter}1{Enter}", {"C", "H2", "O2", "N2"}, {"C2H5NO2"}},
  };
  for (const auto& c : cases) {
    std::string formulas;
    for (const auto& f : c.starting) formulas += f + "{Enter}";
    for (const auto& f : c.made) formulas += f + "{Enter}";
    const std::string keys = "1" + std::string(c.counts) + formulas + "x";
    ProgramRun rounded = RunProgram("eqsolve", keys);
    ProgramRun whole = RunProgram("eqsolve", SchemeKeys(c.starting, c.made) + "x");
    EXPECT_EQ(rounded.rows, whole.rows) << c.counts << "\n" << rounded.result.screen;
    EXPECT_TRUE(rounded.Contains("P r o d u k t e")) << c.counts << "\n" << rounded.result.screen;
  }
  // The product numbers count from 1 after the rounded number of starting materials.
  ProgramRun asking = RunProgram("eqsolve", "11.5{Enter}1{Enter}H2{Enter}O2{Enter}");
  EXPECT_EQ(asking.Row(2), " Eingabe des 1 . Produkts :");
}

TEST(Eqsolve, Errors) {
  struct Case {
    std::string keys;
    std::vector<std::string> lines;  // consecutive rows, in this order
    bool tone;
  } cases[] = {
      {"17{Enter}7{Enter}",
       {" Fehler - Evtl. Eingabefehler", "", "       Bitte Leertaste Drücken!"},
       true},
      {"10{Enter}1{Enter}", {" Fehler - Evtl. Eingabefehler"}, true},
      {"10.5{Enter}2{Enter}", {" Fehler - Evtl. Eingabefehler"}, true},
      // 7.5 and 5.5 make 13, but they stand for 8 and 6 substances.
      {"17.5{Enter}5.5{Enter}", {" Fehler - Evtl. Eingabefehler"}, true},
      {SchemeKeys({"h2o"}, {"H2O"}), {" Fehler - Evtl. Eingabefehler"}, true},
      {SchemeKeys({"Ca(OH"}, {"H2O"}), {" Fehler - Evtl. Eingabefehler"}, true},
      {SchemeKeys({"H2", "H"}, {"H3", "H4"}),
       {" Nicht lösbar !", "", " Fehler - Evtl. Eingabefehler"},
       true},
      {SchemeKeys({"H2"}, {"O2"}), {" Fehler - Evtl. Eingabefehler"}, true},
      // Tristearin needs a factor above 100; a count of five digits is refused.
      {SchemeKeys({"C57H110O6", "O2"}, {"CO2", "H2O"}), {" Fehler - Evtl. Eingabefehler"}, true},
      {SchemeKeys({"H12345", "O2"}, {"H2O"}), {" Fehler - Evtl. Eingabefehler"}, true},
      {SchemeKeys({""}, {"H2"}),
       {"Zuwenig Daten", "", "", "       Bitte Leertaste Drücken!"},
       false},
      {SchemeKeys({"H", "Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na", "Mg", "Al"}, {"Si"}),
       {" Ueberlauf !", "", "", "       Bitte Leertaste Drücken!"},
       false},
  };
  for (const auto& c : cases) {
    ProgramRun run = RunProgram("eqsolve", c.keys);
    int first = 0;
    for (int row = 1; row <= 25 && !first; ++row) {
      if (run.Row(row) == c.lines[0]) first = row;
    }
    ASSERT_NE(first, 0) << c.keys << "\n" << run.result.screen;
    for (std::size_t k = 1; k < c.lines.size(); ++k) {
      EXPECT_EQ(run.Row(first + static_cast<int>(k)), c.lines[k]) << c.keys;
    }
    const auto freqs = run.Frequencies();
    EXPECT_EQ(std::count(freqs.begin(), freqs.end(), 90), c.tone ? 1 : 0) << c.keys;
    // Only the space key restarts.
    ProgramRun again = RunProgram("eqsolve", c.keys + "x1 ");
    EXPECT_EQ(again.Row(3), "       Gleichungen - Stöchiometrie") << c.keys;
  }
}

}  // namespace
