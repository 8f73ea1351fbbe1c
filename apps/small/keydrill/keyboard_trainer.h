// The keyboard trainer: one pass over 34 keys, each shown with its caps and what it does,
// waited for with the lock lamps shown, counted in a score box and rated at the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "apps/small/frame/program_frame.h"
#include "apps/small/keydrill/key_table.h"
#include "lib/system/library.h"

namespace runtime {
class Runtime;
}

namespace apps::keydrill {

class KeyboardTrainer {
 public:
  explicit KeyboardTrainer(runtime::Runtime& rt);
  void Main();

 private:
  void DrawScreen();
  void ShowKey(const TrainerKey& key);
  void RefreshLamps();
  void UpdateScoreBox();
  // Rows 17 to 23 with the message on row 19.
  void ShowEnding(const std::string& message);
  void Print(int column, int row, const std::string& text, int attr);

  runtime::Runtime& rt_;
  sys::Library lib_;
  frame::ProgramFrame frame_;
  bool mono_ = false;
  std::int16_t attr_a_ = 28;  // light red on blue
  std::int16_t attr_b_ = 31;  // bright white on blue
  std::array<TrainerKey, kKeys> keys_;
  float attempts_ = 0;
  float wrong_ = 0;
  float repeated_wrong_ = 0;
  float misses_of_key_ = 0;
};

}  // namespace apps::keydrill
