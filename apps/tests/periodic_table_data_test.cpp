/*
 * Checks the table of 105 chemical elements partly against literal rows and partly against rules
 * worked out from the atomic number. PlaceOf turns a number into period, group and f-block index;
 * the position test maps these to screen cells, and the configuration test uses them to predict
 * shells and electron counts. ParseConfiguration turns each configuration text into Subshell
 * entries for that comparison. Records that depart from a rule are named one by one and pinned to
 * their exact value. The tests only read the table, so their order doesn't matter.
 */
#include "apps/small/ptable/periodic_table_data.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

using apps::ptable::ElementRecord;
using apps::ptable::PeriodicTableData;

// Takes the position counted from 1, which isn't always the stored atomic_number: Record(59) is
// Pr, whose atomic_number field holds 53.
const ElementRecord& Record(int number) {
  return PeriodicTableData.at(number - 1);
}

// Where an element stands in the long form of the table, worked out from its atomic number.
struct Place {
  int period;
  int group;        // 1..18, 0 inside the f block
  int f_index = 0;  // 0..14 inside the f block (La..Lu, Ac..Lr)
};

// Valid for z from 1 to 118: the closing 119 in kStarts stops the search there, and a larger z
// would read past the array. Iron, z = 26, falls in the period starting at 19, so period is 4, k
// is 7 and the group is 8.
Place PlaceOf(int z) {
  static constexpr int kStarts[] = {1, 3, 11, 19, 37, 55, 87, 119};
  int period = 1;
  while (z >= kStarts[period]) ++period;
  const int k = z - kStarts[period - 1];
  switch (period) {
    case 1:
      return {1, z == 1 ? 1 : 18};
    case 2:
    case 3:
      // Periods 2 and 3 have no groups 3 to 12, so k jumps from group 2 (k = 1) to group 13 (k =
      // 2).
      return {period, k < 2 ? k + 1 : k + 11};
    case 4:
    case 5:
      return {period, k + 1};
    default:
      if (k < 2) return {period, k + 1};
      // In periods 6 and 7, k from 2 to 16 covers the 15 f-block elements. Hafnium, z = 72, has k
      // = 17 and resumes at group 4, so group 3 never comes out here.
      if (k <= 16) return {period, 0, k - 2};
      return {period, k - 13};
  }
}

bool IsNobleGas(int z) {
  return z == 2 || z == 10 || z == 18 || z == 36 || z == 54 || z == 86;
}

TEST(PeriodicTableData, SymbolsInRecordOrder) {
  std::string symbols;
  // Joining the symbols into one string checks spelling, order and record count in a single
  // comparison.
  for (const auto& r : PeriodicTableData) symbols += std::string(r.symbol) + ",";
  EXPECT_EQ(symbols,
            "H,He,Li,Be,B,C,N,O,F,Ne,Na,Mg,Al,Si,P,S,Cl,Ar,K,Ca,Sc,Ti,V,Cr,Mn,Fe,Co,Ni,Cu,Zn,"
            "Ga,Ge,As,Se,Br,Kr,Rb,Sr,Y,Zr,Nb,Mo,Tc,Ru,Rh,Pd,Ag,Cd,In,Sn,Sb,Te,J,Xe,Cs,Ba,La,Ce,"
            "Pr,Nd,Pm,Sm,Eu,Gd,Tb,Dy,Ho,Er,Tm,Yb,Lu,Hf,Ta,W,Re,Os,Ir,Pt,Au,Hg,Tl,Pb,Bi,Po,At,Rn,"
            "Fr,Ra,Ac,Th,Pa,U,Np,Pu,Am,Cm,Bk,Cf,Es,Fm,Md,No,Lr,Ku,Ha,");
}

TEST(PeriodicTableData, RowsThatAreFixedExactly) {
  struct Row {
    // Kept apart from expected.atomic_number because the two differ for record 59.
    int record;
    ElementRecord expected;
  };
  const Row rows[] = {
      {1, {1, "H", "Wasserstoff", 1.008f, 4, 3, 2.1f, "1s^1", 0.083f, -259, -253}},
      {2, {2, "He", "Helium", 4.003f, 21, 3, 0, "1s^2", 0.17f, -272, -269}},
      {26, {26, "Fe", "Eisen", 55.847f, 11, 9, 1.8f, "3d^3", 7.86f, 1535, 2750}},
      {29, {29, "Cu", "Kupfer", 63.546f, 14, 9, 1.9f, "3d^10 4s^1", 8.92f, 1083, 2567}},
      {53, {53, "J", "Jod", 126.905f, 20, 11, 2.5f, "5p^5", 4.93f, 113, 184}},
      {55, {55, "Cs", "Caesium", 132.906f, 3, 13, 0.7f, "6s^1", 1.88f, 28, 669}},
      {59, {53, "Pr", "Praseodym", 140.908f, 10, 17, 1.1f, "4f^3 5d^0", 6.77f, 931, 3512}},
      {60, {60, "Nd", "Neodym", 144.24f, 11, 17, 1.2f, "4f^4 5d^0", 0, 0, 0}},
      {86, {86, "Rn", "Radon", 222, 21, 13, 0, "6p^6", 9.23f, -71, -62}},
      {105, {105, "Ha", "Hahnium", 262, 8, 15, 9.9f, "   ", 0, 0, 0}},
  };
  for (const auto& [record, e] : rows) {
    SCOPED_TRACE("record " + std::to_string(record));
    const auto& r = Record(record);
    EXPECT_EQ(r.atomic_number, e.atomic_number);
    EXPECT_EQ(r.symbol, e.symbol);
    EXPECT_EQ(r.name, e.name);
    // Exact float comparison works because both sides should come from the same decimal value
    // rounded to float.
    EXPECT_EQ(r.atomic_mass, e.atomic_mass);
    EXPECT_EQ(r.table_column, e.table_column);
    EXPECT_EQ(r.table_row, e.table_row);
    EXPECT_EQ(r.electronegativity, e.electronegativity);
    EXPECT_EQ(r.configuration, e.configuration);
    EXPECT_EQ(r.density, e.density);
    EXPECT_EQ(r.melting_point, e.melting_point);
    EXPECT_EQ(r.boiling_point, e.boiling_point);
  }
  // Spellings of the table's time.
  EXPECT_EQ(Record(42).name, "Molybdaen");
  EXPECT_EQ(Record(103).name, "Lawrentium");
  EXPECT_EQ(Record(104).name, "Kurtschatovium");
}

TEST(PeriodicTableData, AtomicNumbersArePositionsExceptRecord59) {
  for (int z = 1; z <= 105; ++z) {
    EXPECT_EQ(Record(z).atomic_number, z == 59 ? 53.0f : static_cast<float>(z)) << z;
  }
}

TEST(PeriodicTableData, PositionsFollowGroupAndPeriod) {
  for (int z = 1; z <= 105; ++z) {
    const Place p = PlaceOf(z);
    // Iron, group 8 in period 4, gives column 11 and row 9.
    int column = p.group + 3;
    int row = 2 * p.period + 1;
    if (p.group == 0) {
      // The f block has two rows of its own below the main table; neodymium, f_index 3, lands in
      // column 11 of row 17.
      column = 8 + p.f_index;
      row = p.period == 6 ? 17 : 19;
    }
    if (z == 55) column = 3;  // caesium stands on the period-number cell
    EXPECT_EQ(Record(z).table_column, column) << Record(z).symbol;
    EXPECT_EQ(Record(z).table_row, row) << Record(z).symbol;
  }
}

TEST(PeriodicTableData, GapsElectronegativitiesAndUnits) {
  const std::set<int> no_density = {85, 87};  // astatine and francium: never measured
  const std::set<int> gases = {1, 2, 7, 8, 9, 10, 17, 18, 36, 54, 86};
  for (int z = 1; z <= 105; ++z) {
    SCOPED_TRACE(std::string(Record(z).symbol));
    const auto& r = Record(z);
    const bool no_data = (z >= 60 && z <= 71) || z >= 93;
    // Zero marks a missing value. Comparing two conditions works both ways: an unlisted gap fails,
    // and so does a listed gap that has a value.
    EXPECT_EQ(r.density == 0, no_data || no_density.count(z) == 1);
    EXPECT_EQ(r.melting_point == 0, no_data || z == 91);
    EXPECT_EQ(r.boiling_point == 0, no_data || z == 91);

    if (IsNobleGas(z)) {
      EXPECT_EQ(r.electronegativity, 0.0f);
    } else if (z >= 104) {
      EXPECT_EQ(r.electronegativity, 9.9f);
    } else {
      EXPECT_GE(r.electronegativity, 0.7f);
      EXPECT_LE(r.electronegativity, 4.0f);
    }

    // The lookup shows g/l below a boiling point of 22 degrees: that must be the gases.
    if (r.boiling_point != 0) {
      EXPECT_EQ(r.boiling_point < 22, gases.count(z) == 1);
      // Arsenic sublimes; its melting point holds only under pressure.
      if (z != 33) {
        EXPECT_LT(r.melting_point, r.boiling_point);
      }
    }
  }
}

TEST(PeriodicTableData, NamesEndBeforeTheElectronegativityLabel) {
  std::set<std::string_view> names;
  for (const auto& r : PeriodicTableData) {
    // "Name     : " fills columns 1-11 and "Elek.neg.:" starts at column 30.
    EXPECT_LE(r.name.size(), 18u) << r.name;
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
  }
}

// A configuration read as the lookup shows it: "4f^1^4 5d^0" is 4f14 and 5d0, with every digit
// of an electron count raised.
struct Subshell {
  int shell;
  char kind;
  int electrons;
  bool fully_raised;
};

// Blanks separate subshells, so a blank text gives an empty list. A character other than a digit
// in the count records a failure and also returns an empty list, which callers must check before
// indexing.
std::vector<Subshell> ParseConfiguration(std::string_view text) {
  std::vector<Subshell> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    Subshell s{text[i] - '0', text.at(i + 1), 0, true};
    i += 2;
    bool any = false;
    while (i < text.size() && text[i] != ' ') {
      const bool raised = text[i] == '^';
      if (raised) ++i;
      if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        ADD_FAILURE() << "not a digit in " << text;
        return {};
      }
      // One unraised digit clears the flag for good: "4f^14" still counts 14 electrons, but its 4
      // has no '^' before it.
      s.fully_raised = s.fully_raised && raised;
      s.electrons = s.electrons * 10 + (text[i] - '0');
      any = true;
      ++i;
    }
    EXPECT_TRUE(any) << text;
    out.push_back(s);
  }
  return out;
}

TEST(PeriodicTableData, ConfigurationsMatchTheElements) {
  struct Slip {
    int z;
    std::string_view text;
  };
  // These texts are compared literally and skip the pattern checks below; the '?' in "3d^5? 4s^2",
  // for one, would make ParseConfiguration fail.
  const Slip slips[] = {{8, "3p^4"},  {21, "3f^1"},       {22, "3f^2"}, {25, "3d^5? 4s^2"},
                        {26, "3d^3"}, {29, "3d^10 4s^1"}, {76, "5d^6"}, {98, "5f^10"},
                        {104, "   "}, {105, "   "}};
  std::set<int> slipped;
  for (const auto& [z, text] : slips) {
    EXPECT_EQ(Record(z).configuration, text);
    slipped.insert(z);
  }
  for (int z = 1; z <= 105; ++z) {
    const std::string_view text = Record(z).configuration;
    SCOPED_TRACE(std::string(Record(z).symbol) + " " + std::string(text));
    // Shown from column 41; " Siedep:" starts at column 55.
    std::size_t shown = 0;
    // Carets take no space on screen. This check stands before the skip, so the pinned texts must
    // fit as well.
    for (char c : text) shown += c != '^';
    EXPECT_LE(shown, 14u);
    if (slipped.count(z)) continue;

    const auto subshells = ParseConfiguration(text);
    // A failed ASSERT leaves the whole test, so later elements go unchecked, but the indexing
    // below never reaches a missing entry.
    ASSERT_FALSE(subshells.empty());
    for (const auto& s : subshells) EXPECT_TRUE(s.fully_raised);
    const Place p = PlaceOf(z);
    if (p.group == 0) {  // "4f^a 5d^b": the f and d electrons beyond the xenon or radon core
      ASSERT_EQ(subshells.size(), 2u);
      EXPECT_EQ(subshells[0].shell, p.period - 2);
      EXPECT_EQ(subshells[0].kind, 'f');
      EXPECT_EQ(subshells[1].shell, p.period - 1);
      EXPECT_EQ(subshells[1].kind, 'd');
      // Praseodymium has f_index 2 and "4f^3 5d^0", so 3 + 0 must equal 3.
      EXPECT_EQ(subshells[0].electrons + subshells[1].electrons, p.f_index + 1);
    } else if (p.group >= 3 && p.group <= 12) {  // "(n-1)d^x ns^y"
      ASSERT_EQ(subshells.size(), 2u);
      EXPECT_EQ(subshells[0].shell, p.period - 1);
      EXPECT_EQ(subshells[0].kind, 'd');
      EXPECT_EQ(subshells[1].shell, p.period);
      EXPECT_EQ(subshells[1].kind, 's');
      EXPECT_EQ(subshells[0].electrons + subshells[1].electrons, p.group);
    } else {  // the outermost subshell alone
      ASSERT_EQ(subshells.size(), 1u);
      EXPECT_EQ(subshells[0].shell, p.period);
      // Helium sits in group 18 but fills an s subshell, so it is singled out here and in the
      // electron count. Iodine, group 17, must have 17 - 12 = 5 p electrons.
      const bool s_block = p.group <= 2 || z == 2;
      EXPECT_EQ(subshells[0].kind, s_block ? 's' : 'p');
      EXPECT_EQ(subshells[0].electrons, z == 2 ? 2 : s_block ? p.group : p.group - 12);
    }
  }
}

}  // namespace
