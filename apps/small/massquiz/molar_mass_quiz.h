// The molar-mass quiz: ten of sixteen compounds, each asked once per run, as a four-way
// multiple choice of molar masses on the 40-column screen.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "apps/small/frame/program_frame.h"
#include "lib/system/library.h"

namespace runtime {
class Runtime;
}

namespace apps::massquiz {

inline constexpr int kCompounds = 16;
inline constexpr int kQuestions = 10;

// One compound as the quiz shows it.
struct Compound {
  std::string_view name_and_formula;  // name from column 2, formula from column 31
  std::string_view subscripts;        // the whole subscript line
  std::string_view mass;              // the offered answer, "ddd.d g/mol"
};

// Index 1..16 at [0..15].
extern const std::array<Compound, kCompounds> kCompoundMassTable;

class MolarMassQuiz {
 public:
  explicit MolarMassQuiz(runtime::Runtime& rt);
  void Main();

 private:
  void RunQuiz();
  void AskQuestion();
  void PlayWrongRattle();
  void WaitFourSeconds();
  // Returns when a new run was chosen; ends the program on "n".
  void ShowMassQuizResult();

  void TitleColours() { frame_.SetColours(5, 15, 0, 7); }
  void NormalColours() { frame_.SetColours(15, 5, 7, 0); }
  void HighlightColours() { frame_.SetColours(31, 5, 23, 0); }
  int DrawIndex();

  runtime::Runtime& rt_;
  sys::Library lib_;
  frame::ProgramFrame frame_;
  std::array<bool, kCompounds + 1> not_yet_asked_{};
  int question_ = 0;
  int right_answers_ = 0;
  bool formulas_shown_ = false;
};

}  // namespace apps::massquiz
