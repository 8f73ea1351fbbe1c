// eqsolve: the coefficient calculator. The user types the substances of a reaction scheme one
// by one; the program balances the scheme and shows it with whole coefficients. Every result
// and every error ends in a restart of the program; only the title menu ends it.
#pragma once

#include <array>
#include <string>

#include "apps/equations/eqsolve/balance_matrix.h"
#include "apps/equations/eqsolve/scheme_parser.h"
#include "apps/small/frame/program_frame.h"
#include "lib/system/library.h"
#include "runtime/runtime.h"

namespace apps::eqsolve {

class Eqsolve {
 public:
  explicit Eqsolve(runtime::Runtime& run_time)
      : rt(run_time), lib(run_time), frame(run_time, lib) {}
  void Main() { RunCoefficientCalculator(); }

 private:
  static constexpr int kMaxSubstances = 13;

  void RunCoefficientCalculator();
  void SetColours(int foreground, int background) {
    frame.SetColours(foreground, background, 7, 0);
  }
  std::string WaitForKey();

  // --- Input of one substance ---
  void InputSubstanceFormula(int substance);
  void ShowFormulaInputHelp();
  // Writes into a cell of the 40-column input rows; cells beyond the screen are not shown.
  void WriteInputCell(int row, int column, const std::string& text);
  void MoveInputCursor(int column);
  void ParseCurrentSubstance(const std::string& text, double sign);

  // --- Solution and result ---
  void ShowProcessingBox();
  [[noreturn]] void SolveAndShow();
  [[noreturn]] void ShowIntegerCoefficients();
  // Writes the three lines of one block centred from `row`, or in pieces of a whole row when
  // they are too long; the cursor ends on the row after the lower line.
  void WriteBlock(int row, int centring_length, const std::string& upper, const std::string& middle,
                  const std::string& lower);

  // --- Exits: both restart the program ---
  [[noreturn]] void WaitSpaceAndRestart();
  [[noreturn]] void WaitSpaceAndRestartPrompt();
  [[noreturn]] void ReportInputError();

  runtime::Runtime& rt;
  sys::Library lib;
  frame::ProgramFrame frame;

  int starting_materials = 0;
  int products = 0;
  int total = 0;
  std::array<std::string, kMaxSubstances + 1> formula{};  // 1-based
  SymbolCountTable symbols;
  BalanceMatrix matrix;
};

}  // namespace apps::eqsolve
