#include "apps/equations/eqsolve/balance_matrix.h"

#include <cmath>
#include <utility>

namespace apps::eqsolve {

namespace {
constexpr int kLargestFactor = 100;
// How far from a whole number a scaled value may lie (rounding of the elimination).
constexpr double kWholeTolerance = 1e-6;
// Coefficients beyond this come only from a system that is singular in all but rounding.
constexpr double kLargestCoefficient = 1e6;
}  // namespace

void BalanceMatrix::StoreSubstanceColumn(const SymbolCountTable& table, int substance, int total) {
  for (int r = 1; r <= table.size(); ++r) {
    if (substance == total) {
      b_[r] = -table.count(r);
    } else {
      a_[r][substance + 1] = table.count(r);
    }
  }
}

bool BalanceMatrix::SwapPivotRow(int k) {
  // Each attempt exchanges row k with the next row in turn.
  for (int r = k + 1; r <= n_; ++r) {
    for (int j = k; j <= n_; ++j) std::swap(a_[k][j], a_[r][j]);
    std::swap(b_[k], b_[r]);
    if (a_[k][k] != 0) return true;
  }
  return false;
}

SolveOutcome BalanceMatrix::Solve(int symbols, int total, const std::function<double()>& filler) {
  const int m = symbols;
  t_ = total;
  if (m < t_) return SolveOutcome::kNotSolvable;
  a_stored_ = a_;
  b_stored_ = b_;
  for (int c = t_ + 1; c <= m; ++c) {
    for (int r = 1; r <= m; ++r) a_[r][c] = filler();
  }
  n_ = m;

  for (int k = 1; k <= n_ - 1; ++k) {
    for (int i = k + 1; i <= n_; ++i) {
      if (a_[k][k] == 0 && !SwapPivotRow(k)) return SolveOutcome::kTooFewData;
      const double p = -a_[i][k] / a_[k][k];
      for (int j = k; j <= n_; ++j) a_[i][j] += a_[k][j] * p;
      b_[i] += b_[k] * p;
    }
  }
  if (n_ < 1 || a_[n_][n_] == 0) return SolveOutcome::kNoSolution;
  x_[n_] = b_[n_] / a_[n_][n_];
  for (int j = n_ - 1; j >= 1; --j) {
    double sum = b_[j];
    for (int u = j + 1; u <= n_; ++u) sum -= a_[j][u] * x_[u];
    x_[j] = sum / a_[j][j];
  }
  if (!FindWholeCoefficients() || !Balances()) return SolveOutcome::kNoSolution;
  return SolveOutcome::kSolved;
}

bool BalanceMatrix::FindWholeCoefficients() {
  for (int f = 1; f <= kLargestFactor; ++f) {
    bool whole = true;
    for (int i = 1; i <= t_ && whole; ++i) {
      const double scaled = x_[i] * f;
      whole = std::isfinite(scaled) && std::fabs(scaled) <= kLargestCoefficient &&
              std::fabs(scaled - std::round(scaled)) <= kWholeTolerance;
    }
    if (!whole) continue;
    for (int i = 1; i <= t_; ++i) y_[i] = std::lround(x_[i] * f);
    y_[t_ + 1] = f;
    return true;
  }
  return false;
}

bool BalanceMatrix::Balances() const {
  // Every symbol: the stored columns times the coefficients, the last product included.
  for (int r = 1; r <= n_; ++r) {
    double sum = -b_stored_[r] * static_cast<double>(y_[t_ + 1]);
    for (int c = 1; c <= t_; ++c) sum += a_stored_[r][c] * static_cast<double>(y_[c]);
    if (sum != 0) return false;
  }
  return true;
}

}  // namespace apps::eqsolve
