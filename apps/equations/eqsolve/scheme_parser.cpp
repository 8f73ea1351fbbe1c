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

// Longer counts are not chemistry but typing errors, refused rather than shown as balanced.
constexpr int kMaxCountDigits = 4;

// The whole run of digits from position `i` as a number; `digits` is how many there were.
template <typename At>
double DigitRun(const At& at, int i, int& digits) {
  double value = 0;
  for (digits = 0; IsDigit(at(i + digits)); ++digits)
    value = value * 10 + DigitValue(at(i + digits));
  return value;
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

  // The multiplier of the group opened at `i`: the number after its first closing bracket at
  // i + 2 or later. None, or a "0" (whatever follows it), multiplies by 1; the digits after the
  // bracket are skipped later as stray digits. False without a closing bracket or for a number
  // too long.
  auto open_group = [&](int i, char closing, double& multiplier) {
    for (int j = i + 2; j <= last; ++j) {
      if (at(j) != closing) continue;
      multiplier = 1;
      if (DigitValue(at(j + 1)) == 0) return true;
      int digits = 0;
      multiplier = DigitRun(at, j + 1, digits);
      return digits <= kMaxCountDigits;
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
        int digits = 0;
        count = DigitRun(at, i + 1, digits);
        if (digits > kMaxCountDigits) return ParseResult::kMalformed;
        i += digits;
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
