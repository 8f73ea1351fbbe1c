// sortquiz: six element symbols in random boxes are to be put in order of a property (atomic
// radius, ionisation energy, electronegativity, number of electrons, melting point, density),
// increasing ("zu") or decreasing ("ab"); F1 shows the periodic table with the trend.
#pragma once

#include <array>
#include <string>

#include "apps/small/frame/program_frame.h"
#include "apps/small/sortquiz/ordering_tasks.h"
#include "lib/system/library.h"
#include "runtime/constant_table.h"
#include "runtime/runtime.h"

namespace apps::sortquiz {

inline constexpr int kItems = 6;

class Sortquiz {
 public:
  explicit Sortquiz(runtime::Runtime& run_time)
      : rt(run_time), lib(run_time), frame(run_time, lib) {}
  void Main() { RunElementOrderingQuiz(); }

 private:
  enum class Choice { kElement, kPlace };
  struct Tone {
    int f;  // frequency / 5 Hz
    int d;  // duration x 20 ticks
  };

  void RunElementOrderingQuiz();
  void ShowIntroPages();
  [[noreturn]] void StartOrderingTask();
  void DrawTaskScreen();
  // Handles one key of the task; true when the task has been judged.
  bool HandleTaskKey(int key);
  void JudgeTask();
  // Enter in the element choice or place choice.
  void EnterPlaceChoice();
  bool EnterElementChoice();
  void StepCursor(int direction);
  void DrawCellNormally();
  void DrawCellHighlighted();
  void PutLabel(int row, int item, const std::string& label, int fg, int bg, int mono_fg,
                int mono_bg);
  void ShowTrendHint();
  void DrawOrderingTable();
  void WaitEnterOrEsc();
  void AskNextTask();
  int ReadOrderKey();
  void PlaySequence(const Tone* tones, int count);
  void OneRightPlaceTones();
  void AllRightTones();
  void OneWrongPlaceTones();
  void Pause(float seconds);
  void ToTaskScreen();
  // The Hercules card's highlight: the cell's image shown inverted.
  void InvertCell(int row, int item);

  static int Column(int item) { return 6 * item - 4; }

  runtime::Runtime& rt;
  sys::Library lib;
  frame::ProgramFrame frame;
  runtime::ConstantTable tasks{OrderingTaskLines()};

  int task_number = 0;
  int previous_task = 0;
  int task_before = 0;
  std::string direction;
  std::string property;
  std::array<std::string, kItems + 1> task_label{};  // the right order, place 1 first
  std::array<int, kItems + 1> box_order{};           // the task label shown in each box
  std::array<int, kItems + 1> placed{};              // the box placed at each place, 0 empty
  int cursor = 1;
  Choice choice = Choice::kElement;
  int carried = 0;  // box index
  int origin = 0;
  bool first_task_drawn = false;
  bool prompt_shown = false;
  int sound_flag = 1;
};

}  // namespace apps::sortquiz
