#include "apps/equations/eqsolve/scheme_parser.h"

namespace apps::eqsolve {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsSmall(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsCapital(char c) {
  return c >= 'A' && c <= 'Z';
}
int DigitValue(char c) {
  return IsDigit(c) ? c - '0' : 0;
}

// The multiplier of a group from the two characters after its closing bracket: one digit, or
// two when the second is a digit too ("10" counts as ten, a lone "0" as one).
double GroupMultiplier(char d1, char d2) {
  if (DigitValue(d1) == 0) return 1;
  if (DigitValue(d2) == 0 && d2 != '0') return DigitValue(d1);
  return DigitValue(d1) * 10 + DigitValue(d2);
}

}  // namespace

bool SymbolCountTable::Add(const std::string& symbol, double value) {
  for (int i = 0; i < size_; ++i) {
    if (symbols_[i] == symbol) {
      counts_[i] += value;
      return true;
    }
  }
  if (size_ == kPlaces) return false;
  symbols_[size_] = symbol;
  counts_[size_] = value;
  ++size_;
  return true;
}

double SymbolCountTable::CountOf(const std::string& symbol) const {
  for (int i = 0; i < size_; ++i) {
    if (symbols_[i] == symbol) return counts_[i];
  }
  return 0;
}

ParseResult ParseSubstanceFormula(const std::string& formula, double sign,
                                  SymbolCountTable& table) {
  std::string text = formula;
  if (text.empty() || text.back() != ' ') text += ' ';
  const int n = static_cast<int>(text.size());
  const int last = n - 1;  // the last position before the final blank
  // 1-based access; positions past the end read as nothing.
  auto at = [&](int i) { return i >= 1 && i <= n ? text[i - 1] : '\0'; };
  double round_multiplier = 1;
  double square_multiplier = 1;

  // The multiplier of the group opened at `i`: from its first closing bracket at i + 2 or later.
  auto open_group = [&](int i, char closing, double& multiplier) {
    for (int j = i + 2; j <= last; ++j) {
      if (at(j) == closing) {
        multiplier = GroupMultiplier(at(j + 1), at(j + 2));
        return true;
      }
    }
    return false;
  };

  for (int i = 1; i <= n; ++i) {
    const char c = at(i);
    if (c == '(') {
      if (!open_group(i, ')', round_multiplier)) return ParseResult::kMalformed;
    } else if (c == '[') {
      if (!open_group(i, ']', square_multiplier)) return ParseResult::kMalformed;
    } else if (c == ' ' || IsDigit(c)) {
      // Blanks, and digits that no symbol or group claims (a leading coefficient), are skipped.
    } else if (c == ')') {
      round_multiplier = 1;
    } else if (c == ']') {
      square_multiplier = 1;
    } else if (IsCapital(c) || c == '+' || c == '-') {
      std::string symbol(1, c);
      char next = at(i + 1);
      if (IsSmall(next)) {
        symbol += next;
        ++i;
        next = at(i + 1);
      }
      double count = 1;
      if (IsDigit(next)) {
        ++i;
        count = DigitValue(next);
        if (IsDigit(at(i + 1))) {
          ++i;
          count = count * 10 + DigitValue(at(i));
        }
      } else if (!(IsCapital(next) || next == '+' || next == '-' || next == '(' || next == ')' ||
                   next == '[' || next == ']' || next == ' ')) {
        return ParseResult::kMalformed;
      }
      if (!table.Add(symbol, count * sign * round_multiplier * square_multiplier)) {
        return ParseResult::kOverflow;
      }
    } else {
      return ParseResult::kMalformed;
    }
  }
  return ParseResult::kOk;
}

}  // namespace apps::eqsolve
