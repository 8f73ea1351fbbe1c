// masscalc: the calculator for molar quantities. Its menu leads to FORMEL (the empirical
// formula from masses or mass percentages) and MOLMASSE (molar mass and mass percentages of a
// typed formula); every finished calculation restarts the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "apps/small/frame/program_frame.h"
#include "apps/small/masscalc/element_weights.h"
#include "lib/system/library.h"
#include "runtime/constant_table.h"
#include "runtime/runtime.h"

namespace apps::masscalc {

// One record of the element weight table.
struct ElementRecord {
  int number = 0;
  std::string symbol;
  std::string name;
  float weight = 0;
};

class Masscalc {
 public:
  explicit Masscalc(runtime::Runtime& run_time)
      : rt(run_time), lib(run_time), frame(run_time, lib) {}
  void Main() { RunMolarQuantitiesCalculator(); }

 private:
  static constexpr int kPlaces = 19;  // token places 0..18, 1..17 in use
  static constexpr int kLastPlace = 17;

  void RunMolarQuantitiesCalculator();
  std::string WaitForKey();
  // Reads the table from its first record up to the record whose symbol is `symbol`; the end
  // record never counts as found.
  bool FindElement(const std::string& symbol, ElementRecord& record);

  // --- FORMEL ---
  void RunFormel();
  float ReadPositiveAmount();
  void DetermineFormula();

  // --- MOLMASSE ---
  void RunMolmasse();
  void ShowMolmasseHelp();
  void EnterFormula();
  // Handles one key; true once the result has been shown.
  bool ReadFormulaKey(const std::string& key);
  // Closes the open token; false when the token table overflowed and a fresh entry began.
  bool CloseFormulaToken();
  bool AdvancePlace();
  bool EvaluateMolarMass();
  void StartFreshEntryAfterOverflow();
  // Entry output that never leaves the screen: the entry row and the subscript row below it.
  void WriteOnEntryRow(const std::string& text);
  void WriteSubscript(const std::string& digit);
  void MakeRoomForEntryRow();
  void ScrollLines(int count);

  runtime::Runtime& rt;
  sys::Library lib;
  frame::ProgramFrame frame;
  runtime::ConstantTable weights{ElementWeightLines()};

  // FORMEL working data by atomic number.
  std::array<float, kElementCount + 1> amount{};
  std::array<float, kElementCount + 1> substance{};
  std::array<float, kElementCount + 1> atomic_weight{};
  std::array<std::string, kElementCount + 1> symbol_of{};
  int element_count = 0;
  std::array<float, 26> error_sum{};

  // MOLMASSE entry state.
  std::array<std::string, kPlaces> token_symbol{};
  std::array<float, kPlaces> token_count{};
  int place = 1;
  int token_state = 0;  // 0 none, 1 capital, 2 small letter, 3 digits
  int digit_mode = 0;   // 0 factor, 1 subscript, -1 ignored
  std::string digit_text;
  float digit_value = 0;
  float factor = 1;
  bool round_open = false;
  bool square_open = false;
  std::array<std::int16_t, kElementCount + 1> atom_count{};  // atoms x 100
  int entry_row = 1;
  int entry_column = 1;
};

}  // namespace apps::masscalc
