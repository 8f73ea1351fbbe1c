// Keyboard reads without echo, with the mouse standing in for Enter (a left click) and Esc
// (a right click quickly followed by a left click).
#pragma once

#include <cstdint>
#include <string>

#include "lib/dialog/toolkit.h"

namespace dialog {

// One read without waiting: key "" (nothing waiting), the character, or for an extended key
// its scan-code character with extFlag 1.
void GetKey(Toolkit& tk, std::string& key, std::int16_t& extFlag);
// One read of keyboard and mouse without waiting: the key's full code, Enter for a left click,
// Esc for a right press followed by a left press at the sample 5 ticks later.
void GetKeyOrClick(Toolkit& tk, std::string& key);
// Waits until GetKeyOrClick gives something; then like GetKey.
void WaitKey(Toolkit& tk, std::string& key, std::int16_t& extFlag);

// The right-then-left rule of the dialogs' own polling loops: a read that finds the right button
// down stores the time of day; a later read that finds the left button down within 0.2 s of it
// acts as Esc. The stored time is kept for the whole dialog.
class RightThenLeft {
 public:
  void NoteButtons(Toolkit& tk, std::int16_t buttons);
  // Whether a left press seen now is the second half of the gesture.
  bool LeftMeansEsc(Toolkit& tk) const;

 private:
  bool seen_ = false;  // no right press yet: just after midnight a left click is still a click
  float time_ = 0;
};

// The driver's pixel position as a text cell: row y \ divisor + 1, column x \ 8 + 1.
std::int16_t CellRow(std::int16_t y, std::int16_t divisor);
std::int16_t CellColumn(std::int16_t x);

}  // namespace dialog
