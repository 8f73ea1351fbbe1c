// eqtutor: the equation tutorial. A title and a three-item menu on the 40-column text screen;
// four tutorial pages on writing formulas from ions and on balancing, and 16 balancing
// exercises with a graded check of the typed answer, both in the 320x200 graphics screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "apps/equations/eqtutor/formula_markup.h"
#include "apps/small/frame/program_frame.h"
#include "lib/system/library.h"
#include "runtime/constant_table.h"
#include "runtime/errors.h"
#include "runtime/graphics/graphics.h"
#include "runtime/runtime.h"

namespace apps::eqtutor {

struct BalancingExercise {
  std::string word_equation;
  std::string formula_equation;
  int type = 0;
  bool used = false;
};

class Eqtutor {
 public:
  explicit Eqtutor(runtime::Runtime& run_time)
      : rt(run_time),
        lib(run_time),
        frame(run_time, lib),
        graphics(run_time, [](int number) { runtime::Raise(number); }),
        renderer(run_time, graphics) {}
  void Main() { RunEquationTutorial(); }

 private:
  static constexpr int kMaxExercises = 16;
  static constexpr int kFirstInputRow = 8;
  // Rows 8 and 11: a message two rows below an input, and the note in rows 13 and 14, stay
  // above the comment at row 16 and the task at row 20.
  static constexpr int kLastInputRow = 11;

  void RunEquationTutorial();
  // The title screen and the menu; the chosen item.
  int ShowMenu();
  void DrawMenuItems(int selection);
  void DrawDoubleFrame(int left, int right, int top, int bottom, int colour);

  // --- Tutorial pages ---
  void RunTutorialPages();
  // Draws page `page`; the page to go to next (5: the menu).
  int ShowPage(int page);
  void ShowPageFooter();

  // --- Exercises ---
  void RunBalancingExercises();
  void LoadExercises();
  // One exercise; false when Esc leaves for the menu or all are done.
  bool PickNextExercise();
  // True on Enter, false on Esc.
  bool EditEquationInput();
  // The answer check after Enter; false when Esc leaves for the menu.
  bool CheckExerciseAnswers();
  void ShowWrongSymbolsComment();
  void ShowExerciseResult(bool success);
  void DrawSectionLabel(const std::string& text, int row, int length);
  void ClearRow(int row);

  // The 320x200 screen's colours: background and palette, or the monochrome pair.
  void SetGraphicsColours(int background, int palette, bool consult_mono = true);
  void SetTextColours(int foreground, int background, int mono_foreground, int mono_background) {
    frame.SetColours(foreground, background, mono_foreground, mono_background);
  }
  void Write(int row, int column, const std::string& text) {
    renderer.WriteCells(row, column, text);
  }

  runtime::Runtime& rt;
  sys::Library lib;
  frame::ProgramFrame frame;
  runtime::Graphics graphics;
  MarkupRenderer renderer;

  bool skip_off = false;  // the space bar no longer leaves a drawing (exercises)

  std::vector<std::int16_t> label_block;
  runtime::ConstantTable exercise_table;
  std::array<BalancingExercise, kMaxExercises + 1> exercises{};  // 1-based
  int exercise_count = 0;
  int remaining = 0;
  int current = 0;
  int attempts = 1;
  std::string typed;
  int input_row = kFirstInputRow;
  int position = 0;
  std::string model, model_forms[4];
  bool model_built = false;
};

}  // namespace apps::eqtutor
