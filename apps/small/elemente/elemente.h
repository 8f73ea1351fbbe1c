// elemente: a timed test on element symbols for several pupils in turn, ten elements each,
// with the permanent high-score list "Ewige Bestenliste" kept in EWIGBEST.LST.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "apps/small/elemente/element_names.h"
#include "apps/small/frame/program_frame.h"
#include "lib/system/library.h"
#include "runtime/constant_table.h"
#include "runtime/runtime.h"

namespace apps::elemente {

inline constexpr const char* kHighScoreFile = "EWIGBEST.LST";
inline constexpr int kHighScorePlaces = 10;

// The list as four parallel arrays, places 1..10 used of 0..11.
struct HighScoreList {
  std::array<std::string, kHighScorePlaces + 2> name{};
  std::array<std::int16_t, kHighScorePlaces + 2> wrong{};
  std::array<std::int16_t, kHighScorePlaces + 2> slow{};
  std::array<std::int16_t, kHighScorePlaces + 2> seconds{};

  float Key(int place) const {
    return static_cast<float>(wrong[place]) * 10000.0f + static_cast<float>(slow[place]) * 1000.0f +
           static_cast<float>(seconds[place]);
  }
};

class Elemente {
 public:
  explicit Elemente(runtime::Runtime& run_time)
      : rt(run_time), lib(run_time), frame(run_time, lib) {}
  void Main() { RunElementSymbolTest(); }

 private:
  enum class QuestionEnd { kJudged, kTooSlow, kAbandoned };

  void RunElementSymbolTest();
  void StartNextPlayer();
  // The instructions and the questions of one pupil, up to the next-pupil question; returns
  // when the next pupil is to start.
  void StartSymbolTest();
  QuestionEnd AskOneQuestion();
  void JudgeAnswer(const std::string& name, const std::string& symbol, const std::string& answer);
  void ShowResult();
  void WaitOneSecond();
  int SecondsOfDay();
  std::string PollKey();

  // --- The high-score list ---
  void InitHighScoresAndMode();
  void FillDefaultHighScores();
  // Reads the list file whole into `list`; false when it is missing or not a list.
  bool LoadHighScores(HighScoreList& loaded);
  void EnterHighScore(float wrong_answers, float slow_answers, float total_seconds);
  void ShowHighScores();
  void SaveHighScores();
  // Writes the list file; 0 or the run-time error number that stopped it.
  int WriteHighScores();

  runtime::Runtime& rt;
  sys::Library lib;
  frame::ProgramFrame frame;
  runtime::ConstantTable names{ElementNameSymbolLines()};

  char mode = 'a';
  int first_run = 0;
  HighScoreList list;

  float right = 0;
  float wrong = 0;
  float too_slow = 0;
  float total = 0;
};

}  // namespace apps::elemente
