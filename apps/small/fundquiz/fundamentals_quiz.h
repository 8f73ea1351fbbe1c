// The fundamentals quiz: twenty tasks drawn from "Fundquiz.txt" in six sections (symbols,
// names, number syllables both ways, definitions to choose, terms to pick from a list), with a
// score panel and a grade on the German school scale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/small/frame/program_frame.h"
#include "lib/dialog/toolkit.h"
#include "lib/system/library.h"

namespace runtime {
class Runtime;
}

namespace apps::fundquiz {

inline constexpr const char* kDataFileName = "Fundquiz.txt";
inline constexpr std::size_t kTermWidth = 20;
// The pick list shows 13 terms at once and needs at least as many.
inline constexpr int kListRows = 13;

class FundamentalsQuiz {
 public:
  explicit FundamentalsQuiz(runtime::Runtime& rt);
  void Main();

 private:
  void ReadQuizData();
  // Ends the program with a message naming the data file and what is wrong with it.
  [[noreturn]] void RefuseData(const std::string& problem);
  void FirstScreen();
  void ChooseDefinition(int t);
  void FindTerm(int t);
  void EndScreen();

  void AskText(int row, const std::string& shown, const std::string& answer);
  void ShowScorePanel();
  void WaitAnyKey();
  void SetNormalColours();
  void SetReverseColours();
  void WordWrap(const std::string& text, int start_count, int limit, int continuation_column);
  int Draw(int n);

  runtime::Runtime& rt_;
  sys::Library lib_;
  dialog::Toolkit tk_;
  frame::ProgramFrame frame_;

  // Index 1..count; element 0 and the spares above stay empty.
  std::vector<std::string> element_names_, element_symbols_;
  std::vector<float> numbers_;
  std::vector<std::string> syllables_;
  std::vector<std::string> terms_, definitions_, padded_terms_;
  int n_elem_ = 0, n_num_ = 0, n_term_ = 0;

  int tasks_ = 0;
  int right_ = 0;
  std::string grade_text_;
  std::array<std::string, 5> options_;
  std::int16_t selection_ = 0;
};

}  // namespace apps::fundquiz
