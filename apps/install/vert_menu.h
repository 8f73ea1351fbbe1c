// The installer's pop-up menu: a framed, shadowed vertical list drawn at the text cursor with
// a highlight bar and, when the entries do not fit above the lowest row, a scroll bar with a
// thumb. Keys: cursor keys, PgUp, PgDn, Home, End, first letters, Enter, Space, Esc. Mouse: a
// press moves the highlight, two releases less than 10 ticks apart are Enter, the right button
// is Esc, the scroll-bar arrows repeat, the thumb can be dragged. The covered screen is saved
// and restored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/system/library.h"
#include "runtime/runtime.h"

namespace apps::install {

// The display type code, then seven attributes; the menu uses the third (frame and thumb), the
// fourth (entries) and the sixth (highlight bar).
using MenuConfig = std::array<std::int16_t, 8>;

class VertMenu {
 public:
  VertMenu(runtime::Runtime& run_time, sys::Library& library) : rt(run_time), lib(library) {}

  // action 0: modal (draw, handle input until Enter, Space or Esc, restore, return);
  // 1 (and 4): draw and look once, leaving the menu up (action becomes 3); 2: redraw the
  // entries and look once; 3: look once; 5: restore the covered screen. In the polling modes
  // Enter, Space or Esc set action to 4. `entries[0]` is entry 1; an entry "-" is a separator.
  void Run(std::vector<std::string>& entries, std::int16_t& choice, std::int16_t width,
           std::int16_t& lowest_row, std::string& key, std::int16_t& action,
           const MenuConfig& config);

 private:
  void Draw(std::vector<std::string>& entries, std::int16_t& choice, std::int16_t width,
            std::int16_t& lowest_row, const MenuConfig& config);
  void Highlight(std::int16_t choice);
  void RedrawWindow(const std::vector<std::string>& entries, std::int16_t choice);
  void Chime();
  // One look at keyboard and mouse; the key read or set by the mouse.
  std::string Look(const std::vector<std::string>& entries, std::int16_t& choice);
  // A release after a press inside the box: two within 10 ticks on the entries are Enter.
  void ReleaseInBox(const std::vector<std::string>& entries, std::int16_t& choice, int row, int col,
                    std::string& key);
  void AutoRepeat(bool up, std::int16_t& choice, std::string& key, bool new_press);
  // Handles a key; true when it ends the menu.
  bool HandleKey(const std::string& key, const std::vector<std::string>& entries,
                 std::int16_t& choice);
  void Restore();
  bool IsSeparator(const std::vector<std::string>& entries, int index) const;
  void FollowChoice(const std::vector<std::string>& entries, std::int16_t choice);

  runtime::Runtime& rt;
  sys::Library& lib;

  std::vector<std::uint16_t> saved_;
  bool has_saved_ = false;
  int save_top_ = 0, save_left_ = 0, save_bottom_ = 0, save_right_ = 0;
  int screen_rows_ = 25;
  int n_ = 0, top_ = 0, left_ = 0, bottom_ = 0, right_ = 0, visible_ = 0, width_ = 0;
  int first_ = 0;  // entries before the first shown one
  bool scrolls_ = false;
  int row_divisor_ = 8;
  std::uint8_t frame_attr_ = 0, entry_attr_ = 0, highlight_attr_ = 0, bar_attr_ = 0;
  int thumb_row_ = 0;
  int previous_row_ = 0;
  std::string mouse_state_;
  int mouse_row_ = 0, mouse_col_ = 0;
  std::int32_t last_release_time_ = -1000;
  int last_touched_ = 0;
  std::int32_t repeat_time_ = -1000;
  bool press_inside_ = false, pressed_ = false, press_on_bar_ = false, dragging_ = false;
  bool press_handed_back_ = false;
};

}  // namespace apps::install
