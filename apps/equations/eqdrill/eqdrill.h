// eqdrill: the coefficient drill. One stored equation at a time with a "?" mark before every
// substance; the pupil types the coefficients, and the program checks in two steps with graded
// hints, and at the end shows how many equations were right at the first and second attempt.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "apps/small/frame/program_frame.h"
#include "lib/system/library.h"
#include "runtime/constant_table.h"
#include "runtime/runtime.h"

namespace apps::eqdrill {

// One substance of the equation on the screen.
struct CoefficientSlot {
  float right = 1;
  std::string right_text = "1";
  int row = 0, column = 0;  // of its "?" mark
  std::string typed_text;
  float typed = 1;
  std::string mark = "  ";
};

class Eqdrill {
 public:
  explicit Eqdrill(runtime::Runtime& run_time)
      : rt(run_time), lib(run_time), frame(run_time, lib) {}
  void Main() { RunCoefficientDrill(); }

 private:
  static constexpr int kMaxItems = 200;
  static constexpr int kMaxSlots = 10;

  // What the input loop does next.
  enum class Next { kArrow, kKey, kHandleKey, kContinuePrompt };

  void RunCoefficientDrill();
  void ShowTitle();
  void AskName();
  void StartWalk();
  void ChooseNextEquation();
  void ShowDrillEquation();
  void DrawKeyBoxAndEquation();
  // The input loop of one equation, until the continue prompt.
  void WorkOnEquation();
  Next CheckDrillAnswer();
  Next SecondFailure();
  // True when the pupil wants to stop (Esc).
  bool ContinuePrompt();
  void ShowDrillStatistics();

  void SetColours(int foreground, int background) {
    frame.SetColours(foreground, background, 7, 0);
  }
  void Colour(int foreground) { SetColours(foreground, rt.console.background()); }
  void At(int row, int column, const std::string& text);
  void ClearCells(int row, int count);
  void DrawArrow(int slot, bool shown);
  void ShowSolution();
  bool OnMark(int slot);

  runtime::Runtime& rt;
  sys::Library lib;
  frame::ProgramFrame frame;

  runtime::ConstantTable table;
  std::vector<std::string> equations;  // 1-based, the end item included
  int equation_count = 0;
  bool wide = false;  // the screen has 80 columns for the rest of the program

  std::string name;
  int number = 0;
  int worked = 0, right_first = 0, right_second = 0, wrong_answers = 0;
  bool warned = false, second_attempt = false, help_mode = false;
  std::array<CoefficientSlot, kMaxSlots + 1> slots{};  // 1-based
  int slot_count = 0;
  int current = 1;
  std::string pending_key;  // a key handed on to the input loop
};

}  // namespace apps::eqdrill
