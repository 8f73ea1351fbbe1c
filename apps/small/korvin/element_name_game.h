// The element-name guessing game: after a chosen limit and a review of the names up to it,
// games of five turns in which the player reveals an element's name letter by letter.
#pragma once

#include <array>
#include <string>

#include "apps/small/frame/program_frame.h"
#include "apps/small/korvin/element_name_table.h"
#include "lib/system/library.h"

namespace runtime {
class Runtime;
}

namespace apps::korvin {

inline constexpr int kTurns = 5;
// The limits the game takes: five distinct elements must exist below it, and no draw may
// pass the name table.
inline constexpr float kLowestLimit = 5;
inline constexpr float kHighestLimit = kNamedElements;

class ElementNameGuessingGame {
 public:
  explicit ElementNameGuessingGame(runtime::Runtime& rt);
  void Main();

 private:
  void ShowIntroduction();
  void ReadLimit();
  void ShowReview();
  // Returns false when the game was left with Esc.
  bool PlayGame();
  // Returns false on Esc.
  bool PlayTurn(int turn);
  void ShowTurnRow(int row, bool with_misses);
  void ShowRating();
  // Returns when a new game was chosen; ends the program on "n".
  void AskReplay();

  void PlayTick();
  void PlayJingleThenWait();
  void WaitThenFanfare();
  void TitleColours() { frame_.SetColours(5, 15, 0, 15); }
  void NormalColours() { frame_.SetColours(15, 5, 15, 0); }

  runtime::Runtime& rt_;
  sys::Library lib_;
  frame::ProgramFrame frame_;
  float limit_ = 0;
  // Names by atomic number, filled up to the limit by the review (room for every draw).
  std::array<std::string, kNamedElements + 2> names_by_number_;
  std::array<int, kTurns + 1> drawn_{};  // entry 0 stays 0
  float misses_ = 0;
  int number_ = 0;
  std::string word_;
  std::string guess_;
};

}  // namespace apps::korvin
