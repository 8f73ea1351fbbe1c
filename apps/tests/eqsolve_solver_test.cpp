/*
 * Checks formula parsing and the balancing of reaction schemes directly, without running the
 * program on a screen. A formula's text is parsed into a table of symbol counts, each substance's
 * counts become one column of a matrix, and the solver turns the columns into whole coefficients.
 * SolveScheme runs that chain for both the hand-picked schemes and the drill's stored equations.
 * Each scheme is solved under several seeds, because the expected result must not depend on the
 * numbers the solver draws through its callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "apps/equations/eqdrill/drill_equations.h"
#include "apps/equations/eqsolve/balance_matrix.h"
#include "apps/equations/eqsolve/scheme_parser.h"
#include "runtime/random.h"

namespace {

using apps::eqsolve::BalanceMatrix;
using apps::eqsolve::ParseResult;
using apps::eqsolve::ParseSubstanceFormula;
using apps::eqsolve::SolveOutcome;
using apps::eqsolve::SymbolCountTable;

// Positions in the table are 1-based. The map sorts by symbol, so comparing through it says
// nothing about the order of first appearance; SymbolCounts checks that separately.
std::map<std::string, double> Counts(const SymbolCountTable& table) {
  std::map<std::string, double> out;
  for (int p = 1; p <= table.size(); ++p) out[table.symbol(p)] = table.count(p);
  return out;
}

// Every formula ends in a blank, as SolveScheme also supplies. Multipliers apply to the whole
// bracket: (NH4)2SO4 gives H 4 * 2 = 8, and [Cu(NH3)4]SO4 gives H 3 * 4 = 12.
TEST(SchemeParser, SymbolCounts) {
  struct Case {
    const char* formula;
    std::map<std::string, double> counts;
  } cases[] = {
      {"Ca(OH)2 ", {{"Ca", 1}, {"O", 2}, {"H", 2}}},
      {"K4[Fe(CN)6] ", {{"K", 4}, {"Fe", 1}, {"C", 6}, {"N", 6}}},
      {"(NH4)2SO4 ", {{"N", 2}, {"H", 8}, {"S", 1}, {"O", 4}}},
      {"[Cu(NH3)4]SO4 ", {{"Cu", 1}, {"N", 4}, {"H", 12}, {"S", 1}, {"O", 4}}},
      {"(OH)2(OH)3 ", {{"O", 5}, {"H", 5}}},
      {"SO4-- ", {{"S", 1}, {"O", 4}, {"-", 2}}},
      {"Fe+3 ", {{"Fe", 1}, {"+", 3}}},
      {"Fe+++ ", {{"Fe", 1}, {"+", 3}}},
      {"Fe3+ ", {{"Fe", 3}, {"+", 1}}},
      // A count or multiplier is the whole run of digits, up to four.
      {"H123 ", {{"H", 123}}},
      {"C51H104 ", {{"C", 51}, {"H", 104}}},
      {"H1234O ", {{"H", 1234}, {"O", 1}}},
      {"(NH4)123 ", {{"N", 123}, {"H", 492}}},
      {"[Fe(CN)6]104 ", {{"Fe", 104}, {"C", 624}, {"N", 624}}},
      {"(OH)012345 ", {{"O", 1}, {"H", 1}}},  // a multiplier starting with 0 is 1, the rest skipped
      {"2H2O ", {{"H", 2}, {"O", 1}}},        // a leading coefficient is skipped
      {"(OH) ", {{"O", 1}, {"H", 1}}},
      {"(OH)0 ", {{"O", 1}, {"H", 1}}},
      {"(OH)10 ", {{"O", 10}, {"H", 10}}},
      {"Na)2 ", {{"Na", 1}}},  // a stray closing bracket only resets the multiplier
      {"CO ", {{"C", 1}, {"O", 1}}},
      {"Co ", {{"Co", 1}}},
      {"H0 ", {{"H", 0}}},
      {"- ", {{"-", 1}}},
      {" ", {}},
      {"+- ", {{"+", 1}, {"-", 1}}},
  };
  for (const auto& c : cases) {
    // A fresh table for each case, since parsing adds to the counts already there.
    SymbolCountTable table;
    EXPECT_EQ(ParseSubstanceFormula(c.formula, 1, table), ParseResult::kOk) << c.formula;
    EXPECT_EQ(Counts(table), c.counts) << c.formula;
  }
  // Products count negatively, and the order of first appearance is kept.
  SymbolCountTable table;
  // With sign -1 the two H of H2O are stored as -2, so a balanced scheme sums to zero for each
  // element.
  ASSERT_EQ(ParseSubstanceFormula("H2O ", -1, table), ParseResult::kOk);
  EXPECT_EQ(table.symbol(1), "H");
  EXPECT_EQ(table.count(1), -2);
  EXPECT_EQ(table.symbol(2), "O");
}

TEST(SchemeParser, MalformedAndOverflow) {
  // Five digits are refused after a symbol, in mid-formula and after either bracket. Compare
  // "(OH)12345 " here with "(OH)012345 " above, which is accepted as multiplier 1 because it
  // starts with 0.
  for (const char* bad : {"h2o ", "Abc ", "Ca(OH ", "()2 ", "[Fe ", "Na. ", "Al2*S3 ", "H12345 ",
                          "C6H12345O6 ", "(OH)12345 ", "[Fe(CN)6]10000 "}) {
    SymbolCountTable table;
    EXPECT_EQ(ParseSubstanceFormula(bad, 1, table), ParseResult::kMalformed) << bad;
  }
  SymbolCountTable table;
  // These 14 different symbols fill the table. A 15th is refused and leaves the size unchanged,
  // while a symbol already listed still adds up: Si 1 + 2 = 3.
  ASSERT_EQ(ParseSubstanceFormula("HHeLiBeBCNOFNeNaMgAlSi ", 1, table), ParseResult::kOk);
  EXPECT_EQ(table.size(), 14);
  EXPECT_EQ(ParseSubstanceFormula("P ", 1, table), ParseResult::kOverflow);
  EXPECT_EQ(table.size(), 14);
  EXPECT_EQ(ParseSubstanceFormula("Si2 ", 1, table), ParseResult::kOk);  // a known symbol
  EXPECT_EQ(table.CountOf("Si"), 3);
}

// Parses and solves a scheme as the program does; the coefficients, or none on failure.
struct Scheme {
  SolveOutcome outcome;
  // In typing order, starting substances first and then products; empty unless the outcome is
  // kSolved.
  std::vector<long> coefficients;
};

// Columns 1 to total hold the substances, products with negative counts. The same table serves all
// of them, so its final size is the number of different symbols in the whole scheme.
Scheme SolveScheme(const std::vector<std::string>& starting, const std::vector<std::string>& made,
                   double seed = 0) {
  SymbolCountTable table;
  BalanceMatrix matrix;
  const int total = static_cast<int>(starting.size() + made.size());
  int s = 0;
  auto add = [&](const std::string& formula, double sign, int column) {
    // Counts must start at zero for each substance, or a column would also contain the substances
    // before it. The symbols stay, so a symbol keeps its row in every column.
    table.ClearCounts();
    EXPECT_EQ(ParseSubstanceFormula(formula + " ", sign, table), ParseResult::kOk) << formula;
    matrix.StoreSubstanceColumn(table, column, total);
  };
  for (const auto& f : starting) add(f, 1, ++s);
  for (const auto& f : made) add(f, -1, ++s);
  // Column 0 counts one "+" and one "-", so the two charge rows may be off by the same amount
  // instead of each balancing alone. In Fe+++ and - giving Fe++, "+" leaves 3 - 2 = 1 and "-"
  // leaves 1 - 0 = 1, which is balanced. It also adds both signs to the table size when no
  // substance is charged.
  add("+-", 1, 0);
  runtime::Random random;
  random.Seed(seed);
  Scheme out;
  // Supplies the solver's filler values. For a draw from 0 up to but not including 1 they run from
  // 4 to 6507, so they are never zero.
  out.outcome = matrix.Solve(table.size(), total, [&] {
    random.Seed(seed);
    return std::floor(random.Next() * 6504.0) + 4;
  });
  if (out.outcome == SolveOutcome::kSolved) {
    // Starts at 1 because column 0 is the charge column, not a substance.
    for (int k = 1; k <= total; ++k) out.coefficients.push_back(matrix.Coefficient(k));
  }
  return out;
}

// Coefficients are expected in lowest terms, and a negative one marks a substance on the wrong
// side: 2 H2O + -1 O2 gives 2 H2, with oxygen 2 - 2 = 0. Tristearin balances as 2, 163, 114, 110;
// with the last substance set to 1 the others are fractions that only the factor 110 makes whole.
TEST(BalanceMatrix, Schemes) {
  struct Case {
    std::vector<std::string> starting, made;
    SolveOutcome outcome;
    std::vector<long> coefficients;
  } cases[] = {
      {{"H2", "O2"}, {"H2O"}, SolveOutcome::kSolved, {2, 1, 2}},
      {{"CH4", "O2"}, {"CO2", "H2O"}, SolveOutcome::kSolved, {1, 2, 1, 2}},
      {{"H2O", "O2"}, {"H2"}, SolveOutcome::kSolved, {2, -1, 2}},  // a substance on the wrong side
      {{"MnO4-", "Fe++", "H+"},
       {"Mn++", "Fe+++", "H2O"},
       SolveOutcome::kSolved,
       {1, 5, 8, 1, 5, 4}},
      {{"Fe+++", "-"}, {"Fe++"}, SolveOutcome::kSolved, {1, 1, 1}},
      // Single precision rejected these.
      {{"C4H10", "O2"}, {"CO2", "H2O"}, SolveOutcome::kSolved, {2, 13, 8, 10}},
      {{"C5H12", "O2"}, {"CO2", "H2O"}, SolveOutcome::kSolved, {1, 8, 5, 6}},
      {{"K2Cr2O7", "HCl"},
       {"KCl", "CrCl3", "Cl2", "H2O"},
       SolveOutcome::kSolved,
       {1, 14, 2, 2, 3, 7}},
      {{"Cr2O7--", "Fe++", "H+"},
       {"Cr+++", "Fe+++", "H2O"},
       SolveOutcome::kSolved,
       {1, 6, 14, 2, 6, 7}},
      {{"C3H5(NO3)3"}, {"CO2", "N2", "H2O", "O2"}, SolveOutcome::kSolved, {4, 12, 6, 10, 1}},
      {{"NaOH", "H2SO4"}, {"Na2SO4", "H2O"}, SolveOutcome::kSolved, {2, 1, 1, 2}},
      {{"Ca(OH)2", "H3PO4"}, {"Ca3(PO4)2", "H2O"}, SolveOutcome::kSolved, {3, 2, 1, 6}},
      {{"AgNO3", "NaCl"}, {"AgCl", "NaNO3"}, SolveOutcome::kSolved, {1, 1, 1, 1}},
      {{"C51H104", "O2"}, {"CO2", "H2O"}, SolveOutcome::kSolved, {1, 77, 51, 52}},
      {{"K4[Fe(CN)6]", "H2SO4", "H2O"},
       {"K2SO4", "FeSO4", "(NH4)2SO4", "CO"},
       SolveOutcome::kSolved,
       {1, 6, 6, 2, 1, 3, 6}},
      // Failures.
      {{"H2", "H"}, {"H3", "H4"}, SolveOutcome::kNotSolvable, {}},
      {{""}, {"H2"}, SolveOutcome::kTooFewData, {}},    // an empty formula: column 2 all zero
      {{"H2"}, {"O2"}, SolveOutcome::kNoSolution, {}},  // cannot balance
      {{"Na"}, {"Cl"}, SolveOutcome::kNoSolution, {}},
      {{"C101H2"}, {"C"}, SolveOutcome::kNoSolution, {}},  // a factor above 100 (H ignored)
      // Tristearin needs the factor 110.
      {{"C57H110O6", "O2"}, {"CO2", "H2O"}, SolveOutcome::kNoSolution, {}},
  };
  for (const auto& c : cases) {
    for (double seed : {0.0, 1.0, 37.5, 60000.0}) {
      const Scheme got = SolveScheme(c.starting, c.made, seed);
      EXPECT_EQ(got.outcome, c.outcome) << c.starting[0] << " seed " << seed;
      EXPECT_EQ(got.coefficients, c.coefficients) << c.starting[0] << " seed " << seed;
    }
  }
}

// Every equation of the drill, typed as a scheme, gives the drill's own coefficients, whatever
// the filler columns hold.
TEST(BalanceMatrix, DrillEquations) {
  const auto& lines = apps::eqdrill::DrillEquationLines();
  // The last entry of the table is left out.
  for (std::size_t e = 0; e + 1 < lines.size(); ++e) {
    std::vector<std::string> sides[2];
    std::vector<long> expected;
    std::string text;
    // Blanks and "*" are removed first, so that each piece between separators is a bare
    // coefficient and formula.
    for (char c : lines[e]) {
      if (c != ' ' && c != '*') text += c;
    }
    int side = 0;
    std::size_t from = 0;
    // The last item ends at the text's end, which sets from to size + 1 and ends the loop. Every
    // "+" counts as a separator, so this split suits only equations without plus charges.
    while (from <= text.size()) {
      std::size_t to = text.find_first_of("+=", from);
      if (to == std::string::npos) to = text.size();
      std::string item = text.substr(from, to - from);
      std::size_t digits = 0;
      while (digits < item.size() && std::isdigit(static_cast<unsigned char>(item[digits]))) {
        ++digits;
      }
      // "2H2O" splits into the expected coefficient 2 and the formula "H2O"; an item without
      // leading digits expects 1.
      expected.push_back(digits ? std::stol(item.substr(0, digits)) : 1);
      sides[side].push_back(item.substr(digits));
      // Switched only after the item is stored, so the substance just before "=" still belongs to
      // the starting side.
      if (to < text.size() && text[to] == '=') side = 1;
      from = to + 1;
    }
    for (double seed : {0.0, 3.0, 12345.0, 86399.0, 0.5}) {
      const Scheme got = SolveScheme(sides[0], sides[1], seed);
      EXPECT_EQ(got.outcome, SolveOutcome::kSolved) << lines[e] << " seed " << seed;
      EXPECT_EQ(got.coefficients, expected) << lines[e] << " seed " << seed;
    }
  }
}

}  // namespace
