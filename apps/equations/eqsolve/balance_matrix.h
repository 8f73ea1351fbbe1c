// The balance matrix of the coefficient calculator: one equation per symbol, one variable per
// substance except the last product (fixed at 1, its counts form the right-hand side) and a
// first variable for the charge pseudo-substance "+-", so that only the net charge balances.
// Random filler columns make the system square; it is solved by elimination without pivot
// search and scaled to whole coefficients with the smallest factor up to 100.
//
// Everything is computed in double precision and a factor is accepted when every scaled value
// lies within a small distance of a whole number on either side; single precision with a
// one-sided window rejected valid schemes such as the combustion of butane. A solution is
// shown only once the whole coefficients balance every symbol exactly.
#pragma once

#include <array>
#include <functional>

#include "apps/equations/eqsolve/scheme_parser.h"

namespace apps::eqsolve {

inline constexpr int kMaxSize = SymbolCountTable::kPlaces;  // rows and columns 1..14

enum class SolveOutcome {
  kSolved,
  kNotSolvable,  // fewer symbols than substances
  kTooFewData,   // a zero pivot that no later row can replace
  kNoSolution,   // a zero last pivot, no whole coefficients, or none that balance
};

class BalanceMatrix {
 public:
  // Copies the table's counts into the column of substance `substance` (1-based input order;
  // 0 is the charge pseudo-substance), or into the right-hand side for the last product.
  void StoreSubstanceColumn(const SymbolCountTable& table, int substance, int total);

  // Squares the system up with filler columns (values from `filler`, one call per entry),
  // solves it and finds the whole coefficients. `symbols` is the symbol count, `total` the
  // number of substances.
  SolveOutcome Solve(int symbols, int total, const std::function<double()>& filler);

  // After kSolved: the whole coefficient of substance s (1-based); the last product's is the
  // factor.
  long Coefficient(int substance) const { return y_[substance + 1]; }
  // Variable j of the solution (1 the charge variable, s + 1 substance s).
  double Solution(int variable) const { return x_[variable]; }

 private:
  bool SwapPivotRow(int k);
  bool FindWholeCoefficients();
  bool Balances() const;

  using Row = std::array<double, kMaxSize + 1>;
  std::array<Row, kMaxSize + 1> a_{};
  std::array<double, kMaxSize + 1> b_{};
  std::array<Row, kMaxSize + 1> a_stored_{};  // the columns as stored, for the final check
  std::array<double, kMaxSize + 1> b_stored_{};
  std::array<double, kMaxSize + 1> x_{};
  std::array<long, kMaxSize + 2> y_{};
  int n_ = 0;
  int t_ = 0;
};

}  // namespace apps::eqsolve
