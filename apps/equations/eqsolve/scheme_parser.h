// The formula parser of the coefficient calculator: one formula text of the scheme notation
// becomes signed symbol counts in the scheme's symbol table.
//
// Notation: element symbols (a capital and an optional small letter) and the charge signs "+"
// and "-", each followed by an optional count of up to four digits; "( )" and "[ ]" groups
// with a multiplier of up to four digits after the closing bracket. The two kinds of group are
// independent and do not nest within their kind (K4[Fe(CN)6]). Stray digits are skipped.
#pragma once

#include <array>
#include <string>

namespace apps::eqsolve {

// Symbols of one scheme (at most 14, the two charge signs included) in order of first
// appearance, with the counts of the substance being parsed.
class SymbolCountTable {
 public:
  static constexpr int kPlaces = 14;

  // Counts of every place back to 0, before the next substance.
  void ClearCounts() { counts_.fill(0); }
  // Adds `value` to the symbol's count, appending the symbol when it is new; false when a 15th
  // symbol would be needed (the table is left unchanged then).
  bool Add(const std::string& symbol, double value);

  int size() const { return size_; }
  // Places are 1-based, as rows of the balance matrix.
  const std::string& symbol(int place) const { return symbols_[place - 1]; }
  double count(int place) const { return counts_[place - 1]; }
  // The count of `symbol` (0 when it is not in the table).
  double CountOf(const std::string& symbol) const;

 private:
  std::array<std::string, kPlaces> symbols_{};
  std::array<double, kPlaces> counts_{};
  int size_ = 0;
};

enum class ParseResult { kOk, kMalformed, kOverflow };

// Parses `text` (a formula text ending in one blank, as the input leaves it; a missing final
// blank is taken as there) and adds count × sign × group multipliers for every symbol. The
// counts are not cleared first.
ParseResult ParseSubstanceFormula(const std::string& text, double sign, SymbolCountTable& table);

}  // namespace apps::eqsolve
