/*
 * Turns keyboard and mouse polling into one stream of keys, so that a dialog tests for Enter and
 * Esc without caring which device gave them. WaitKey loops on GetKeyOrClick, which takes one
 * keyboard read and lets a click replace it; the button state passes between the steps in
 * tk.MouseButtons. RightThenLeft serves loops that poll for themselves, which must call
 * NoteButtons before LeftMeansEsc.
 */
#include "lib/dialog/key_readers.h"

#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"

namespace dialog {

namespace {
constexpr std::int16_t kLeftAlone = 1;
constexpr std::int16_t kRightAlone = 2;
constexpr float kGestureSeconds = 0.2f;

// The left button's presses: MouseButtons := the buttons held, MousePosition := where the last
// left press was (pixels); the count is not wanted.
void ReadLeftPresses(Toolkit& tk) {
  std::int16_t status = 0, count = 0, x = 0, y = 0;
  sys::MouseGetPresses(tk.lib, 1, status, count, x, y);
  tk.MouseButtons = status;
  tk.MousePosition = {y, x};
}
}  // namespace

void GetKey(Toolkit& tk, std::string& key, std::int16_t& extFlag) {
  key = tk.rt.console.KeyText();
  if (key.size() == 2) {
    extFlag = 1;
    key = key.substr(1);
  } else {
    extFlag = 0;
  }
}

void GetKeyOrClick(Toolkit& tk, std::string& key) {
  key = tk.rt.console.KeyText();
  ReadLeftPresses(tk);
  if (tk.MouseButtons == kRightAlone) {
    sys::WaitTicks(tk.lib, 5);
    ReadLeftPresses(tk);
    if (tk.MouseButtons == kLeftAlone) {
      key = "\x1b";
      sys::WaitTicks(tk.lib, 18);
      sys::ClearKeyBuffer(tk.lib);
      // Read again so that the Enter test below sees the buttons as they are after the pause, not
      // the press that made Esc.
      ReadLeftPresses(tk);
    }
  }
  if (tk.MouseButtons == kLeftAlone) {
    key = "\r";
    sys::WaitTicks(tk.lib, tk.ClickEnterPauseTicks);
    sys::ClearKeyBuffer(tk.lib);
  }
}

void WaitKey(Toolkit& tk, std::string& key, std::int16_t& extFlag) {
  extFlag = 0;
  do {
    GetKeyOrClick(tk, key);
  } while (key.empty());
  if (key.size() == 2) {
    extFlag = 1;
    key = key.substr(1);
  }
}

void RightThenLeft::NoteButtons(Toolkit& tk, std::int16_t buttons) {
  if (buttons != kRightAlone) return;
  seen_ = true;
  time_ = tk.rt.clock.Timer();
}

bool RightThenLeft::LeftMeansEsc(Toolkit& tk) const {
  return seen_ && tk.rt.clock.Timer() - time_ < kGestureSeconds;
}

std::int16_t CellRow(std::int16_t y, std::int16_t divisor) {
  // A divisor of 0 or less falls back to 8, which also avoids a division by zero; y 16 then gives
  // row 16 / 8 + 1 = 3.
  if (divisor <= 0) divisor = 8;
  return static_cast<std::int16_t>(y / divisor + 1);
}

std::int16_t CellColumn(std::int16_t x) {
  return static_cast<std::int16_t>(x / 8 + 1);
}

}  // namespace dialog
