/*
 * Draws a framed vertical menu at the cursor position and lets keyboard and mouse move a bar
 * through its entries, scrolling when the list is longer than the box. Run drives it: Draw works
 * out the geometry and saves the screen behind, then Look turns mouse activity into a changed
 * choice or a key, and HandleKey applies the key and says whether the menu ends. The entry choice
 * counts from 1, while first_ is the number of entries scrolled off above, so entry first_ + 1 is
 * on the top row. Geometry, scroll position and mouse state live in the object between calls, so
 * Draw must have run before the other steps.
 */
#include "apps/install/vert_menu.h"

#include <algorithm>

#include "lib/system/display_detection.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"

namespace apps::install {

namespace {

constexpr char kEnter = 13, kEsc = 27, kSpace = 32;
constexpr std::uint8_t kScanUp = 72, kScanDown = 80, kScanPgUp = 73, kScanPgDn = 81, kScanHome = 71,
                       kScanEnd = 79;
constexpr std::uint8_t kShadow = 8;
constexpr char kLine = '\xC4';  // ─, what a separator entry becomes

// Builds the two-character form of a special key, a zero and then the scan code, so that mouse
// actions can pass through HandleKey like real keys.
std::string Extended(std::uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// index counts from 1. Draw turns an entry "-" into a row of line characters, and such an entry is
// recognised by its first character.
bool VertMenu::IsSeparator(const std::vector<std::string>& entries, int index) const {
  const auto& e = entries[static_cast<std::size_t>(index - 1)];
  return !e.empty() && e[0] == kLine;
}

// action selects the mode. With 0 the call draws, waits for a closing key and restores the screen.
// With 1 or 4 it draws, with 2 it refreshes the entries, and then, as with 3, it takes a single
// look and returns; action is 3 while the menu stays open and 4 once it has ended, with the box
// still on screen. With 5 it removes the box, or acts as 3 if nothing is saved.
void VertMenu::Run(std::vector<std::string>& entries, std::int16_t& choice, std::int16_t width,
                   std::int16_t& lowest_row, std::string& key, std::int16_t& action,
                   const MenuConfig& config) {
  key.clear();
  if (action == 5) {
    if (has_saved_) {
      Restore();
      return;
    }
    action = 3;
  }
  if (action == 0 || action == 1 || action == 4) {
    // Draw can leave early with an empty list; clearing the mark first keeps a later Restore from
    // putting back an older screen area.
    has_saved_ = false;
    Draw(entries, choice, width, lowest_row, config);
    if (action != 0) action = 3;
  } else if (action == 2) {
    RedrawWindow(entries, choice);
    action = 3;
  }
  // Nothing can be chosen from an empty box, so key stays empty and the caller gets its choice
  // back unchanged.
  if (n_ == 0) return;
  Chime();
  for (;;) {
    // Look and HandleKey may both move the bar or the window. Comparing with the old values
    // afterwards repaints once for both, and repaints the entries only if the window scrolled.
    const int before_choice = choice, before_first = first_;
    key = Look(entries, choice);
    const bool ends = HandleKey(key, entries, choice);
    if (choice != before_choice || first_ != before_first) {
      if (first_ != before_first) RedrawWindow(entries, choice);
      Highlight(choice);
    }
    if (ends) {
      rt.console.ShowCursor(true);
      if (action == 0) {
        Restore();
      } else {
        action = 4;
      }
      return;
    }
    // Outside mode 0 the caller owns the loop and gets control back after one look.
    if (action != 0) return;
  }
}

// Works out the geometry from the cursor position, saves the area the box will cover and paints
// it. lowest_row is an in-out limit: 0 means the screen height, and it is held to at least one row
// above the last.
void VertMenu::Draw(std::vector<std::string>& entries, std::int16_t& choice, std::int16_t width,
                    std::int16_t& lowest_row, const MenuConfig& config) {
  std::int16_t mode = 0, page = 0, page_size = 0, rows = 25, cols = 80;
  sys::GetVideoState(lib, mode, page, page_size, rows, cols);
  screen_rows_ = rows;
  sys::MouseSetRange(lib, 1, 1, static_cast<std::int16_t>(screen_rows_), 80);
  // Look divides the mouse's y coordinate by this to get a text row; with 8, y = 104 is row 104 /
  // 8 + 1 = 14.
  row_divisor_ = (screen_rows_ > 43 && sys::DosVersion(lib) >= 1000) ? 7 : 8;
  if (lowest_row == 0) lowest_row = static_cast<std::int16_t>(screen_rows_);
  lowest_row = std::min<std::int16_t>(lowest_row, static_cast<std::int16_t>(screen_rows_ - 1));
  // The list ends at its last non-empty entry, so trailing empty strings are dropped while gaps
  // inside stay: "A", "", "B", "" counts as 3.
  n_ = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].empty()) n_ = static_cast<int>(i + 1);
  width_ = width;
  frame_attr_ = static_cast<std::uint8_t>(config[3]);
  entry_attr_ = static_cast<std::uint8_t>(config[4]);
  highlight_attr_ = static_cast<std::uint8_t>(config[6]);
  // Swaps text and background colour for the scroll bar. Frame colour 0x1F gives 15 % 8 * 16 + 1 =
  // 0x71; the % 8 drops the brightness bit, which in the background half could mean blinking.
  bar_attr_ = static_cast<std::uint8_t>(frame_attr_ % 16 % 8 * 16 + frame_attr_ / 16);
  top_ = rt.console.CursorRow() + 1;
  left_ = rt.console.CursorColumn();
  bottom_ = top_ + n_ - 1;
  scrolls_ = bottom_ >= lowest_row;
  if (scrolls_) bottom_ = lowest_row - 1;
  visible_ = bottom_ - top_ + 1;
  // Border, blank, width + 1 text columns and the right border: with left_ 29 and width 4 the text
  // fills columns 31 to 35 and the border is at 36.
  right_ = left_ + width + 3;
  if (n_ == 0 || visible_ < 1) {
    n_ = 0;
    return;
  }
  if (choice < 1 || choice > n_) choice = 1;
  // Scrolls just far enough to show the chosen entry on the bottom row: choice 7 with four visible
  // rows gives 3, so entries 4 to 7 show.
  first_ = choice > visible_ ? choice - visible_ : 0;
  thumb_row_ = 0;
  previous_row_ = 0;

  // The saved area includes the shadow, two columns to the right and one row below the frame. That
  // makes visible_ + 3 rows by width + 6 columns, which the buffer size follows; Restore needs
  // these same bounds.
  save_top_ = top_ - 1;
  save_left_ = left_;
  save_bottom_ = bottom_ + 2;
  save_right_ = right_ + 2;
  saved_.assign(static_cast<std::size_t>((visible_ + 3) * (width + 6) + 2), 0);
  sys::SaveArea(lib, static_cast<std::int16_t>(save_top_), static_cast<std::int16_t>(save_left_),
                static_cast<std::int16_t>(save_bottom_), static_cast<std::int16_t>(save_right_),
                saved_);
  has_saved_ = true;
  sys::MouseHide(lib);

  const auto w = static_cast<std::size_t>(width);
  auto at = [&](const std::string& text, int row, int col, std::uint8_t attr) {
    sys::PrintAt(lib, text, static_cast<std::int16_t>(row), static_cast<std::int16_t>(col), attr);
  };
  at("\xC9" + std::string(w + 2, '\xCD') + "\xBB", top_ - 1, left_, frame_attr_);
  // The caller's own list is changed here, which lets later calls on it recognise the separators.
  for (auto& e : entries)
    if (e == "-") e = std::string(w, kLine);
  for (int r = 0; r < visible_; ++r) {
    const int row = top_ + r;
    std::string text = entries[static_cast<std::size_t>(first_ + r)];
    // Pads short entries and cuts long ones, so no text runs over the right border.
    text.resize(w + 1, ' ');
    at("\xBA ", row, left_, frame_attr_);
    at(text, row, left_ + 2, entry_attr_);
    if (!scrolls_) {
      at("\xBA", row, right_, frame_attr_);
    } else {
      at(r == 0 ? "\x18" : r == visible_ - 1 ? "\x19" : "\xB2", row, right_, bar_attr_);
    }
  }
  at("\xC8" + std::string(w + 2, '\xCD') + "\xBC", bottom_ + 1, left_, frame_attr_);
  sys::SetAreaAttr(lib, static_cast<std::int16_t>(top_), static_cast<std::int16_t>(right_ + 1),
                   static_cast<std::int16_t>(bottom_ + 1), static_cast<std::int16_t>(right_ + 2),
                   kShadow);
  sys::SetAreaAttr(lib, static_cast<std::int16_t>(bottom_ + 2),
                   static_cast<std::int16_t>(left_ + 2), static_cast<std::int16_t>(bottom_ + 2),
                   static_cast<std::int16_t>(right_ + 2), kShadow);
  sys::MouseShow(lib);
  Highlight(choice);
}

// Moves the bar to the entry and, in a scrolling menu, the thumb in the right border. The choice
// must lie inside the visible window, as the row is computed from first_. previous_row_ remembers
// which row has to get its normal colour back.
void VertMenu::Highlight(std::int16_t choice) {
  const int row = top_ + choice - first_ - 1;
  const auto left = static_cast<std::int16_t>(left_ + 1);
  const auto right = static_cast<std::int16_t>(left_ + width_ + 2);
  if (previous_row_ != 0 && previous_row_ != row)
    sys::SetAreaAttr(lib, static_cast<std::int16_t>(previous_row_), left,
                     static_cast<std::int16_t>(previous_row_), right, entry_attr_);
  sys::SetAreaAttr(lib, static_cast<std::int16_t>(row), left, static_cast<std::int16_t>(row), right,
                   highlight_attr_);
  previous_row_ = row;
  if (scrolls_ && n_ > 1) {
    // The track runs from top_ + 1 to bottom_ - 1, between the arrows. With top_ 5, ten visible
    // rows and 21 entries, choice 1 gives 6 + 7 / 20 = 6 and choice 21 gives 6 + 147 / 20 = 13,
    // the last track row.
    const int thumb = top_ + 1 + ((visible_ - 3) * choice) / (n_ - 1);
    if (thumb != thumb_row_) {
      if (thumb_row_ != 0)
        sys::PrintAt(lib, "\xB2", static_cast<std::int16_t>(thumb_row_),
                     static_cast<std::int16_t>(right_), bar_attr_);
      sys::PrintAt(lib, "\x08", static_cast<std::int16_t>(thumb), static_cast<std::int16_t>(right_),
                   frame_attr_);
      thumb_row_ = thumb;
    }
  }
  rt.console.Locate(row, left_ + 2);
}

// Corrects first_ before painting: first so that the choice is visible, then so that the window
// stays inside the list. With 20 entries, 8 rows, first_ 0 and choice 20 it becomes 12.
void VertMenu::RedrawWindow(const std::vector<std::string>& entries, std::int16_t choice) {
  first_ = std::min(first_, choice - 1);
  first_ = std::max(first_, choice - visible_);
  first_ = std::clamp(first_, 0, std::max(0, n_ - visible_));
  rt.console.Locate(top_, left_ + 2);
  sys::ShowListWindow(lib, entries, static_cast<std::size_t>(first_),
                      static_cast<std::int16_t>(visible_), 1, static_cast<std::int16_t>(width_),
                      255, -1);
}

void VertMenu::Chime() {
  sys::WaitTicks(lib, 9);
  sys::PlayTune(lib, 6);
}

void VertMenu::Restore() {
  // Makes a repeated call harmless, since the saved area is given up after its first use.
  if (!has_saved_) return;
  sys::MouseHide(lib);
  sys::RestoreArea(lib, static_cast<std::int16_t>(save_top_), static_cast<std::int16_t>(save_left_),
                   static_cast<std::int16_t>(save_bottom_), static_cast<std::int16_t>(save_right_),
                   saved_);
  sys::MouseShow(lib);
  saved_.clear();
  has_saved_ = false;
}

// Scrolls while an arrow or the border is held. The bar is first placed next to the edge row, so
// the key returned brings it onto the edge; the calls after that scroll by one entry. With entries
// 4 to 7 visible and the bar on 4, down goes to 6 and the key to 7, then 8 scrolls in.
void VertMenu::AutoRepeat(bool up, std::int16_t& choice, std::string& key, bool new_press) {
  const std::int32_t now = sys::GetTicks(lib);
  if (new_press || now > repeat_time_ + 1) {
    if (up) {
      if (choice > first_ + 2) choice = static_cast<std::int16_t>(first_ + 2);
      key = Extended(kScanUp);
    } else {
      if (choice < first_ + visible_ - 1) choice = static_cast<std::int16_t>(first_ + visible_ - 1);
      key = Extended(kScanDown);
    }
    // The added 4 makes the first repeat wait until six ticks after the press; the following ones
    // come every two ticks.
    repeat_time_ = now + (new_press ? 4 : 0);
  }
}

// Polls keyboard and mouse once. Moving over entries changes choice directly, while paging,
// arrows, double click and the right button are returned as keys and replace a key just read.
std::string VertMenu::Look(const std::vector<std::string>& entries, std::int16_t& choice) {
  std::string key = rt.console.KeyText();
  if (mouse_state_.size() <
      static_cast<std::size_t>(std::max<std::int16_t>(0, sys::MouseStateSize(lib))))
    mouse_state_.assign(static_cast<std::size_t>(sys::MouseStateSize(lib)), '\0');
  // Saved before the presses are read, because reading them uses them up; a press outside the box
  // is handed back from this copy.
  sys::MouseSaveState(lib, mouse_state_);
  std::int16_t status = 0, count = 0, x = 0, y = 0;
  sys::MouseGetPresses(lib, 1, status, count, x, y);
  const bool new_press = count > 0;
  // A press is reported with the place where it happened, even if the button is up again. Without
  // one the current position and buttons count.
  if (!new_press) sys::MouseGetState(lib, x, y, status);
  const int row = y / row_divisor_ + 1;
  const int col = x / 8 + 1;
  const bool held = status & 1;

  if (new_press) {
    const int right_limit = scrolls_ ? right_ + 1 : right_;
    // The right border belongs to the box only when it carries the scroll bar. The pointer is then
    // confined to the box until the button is released.
    press_inside_ = row >= top_ - 1 && row <= bottom_ + 1 && col > left_ && col < right_limit;
    if (press_inside_)
      sys::MouseSetRange(
          lib, static_cast<std::int16_t>(top_ - 1), static_cast<std::int16_t>(left_ + 1),
          static_cast<std::int16_t>(bottom_ + 1), static_cast<std::int16_t>(right_limit - 1));
  }
  auto free_mouse = [&] {
    sys::MouseSetRange(lib, 1, 1, static_cast<std::int16_t>(screen_rows_), 80);
  };

  if (status & 2) {
    key = std::string(1, kEsc);
  } else if (new_press && !press_inside_) {
    // The press handed back is seen again if this menu is the next to ask. It is then dropped, as
    // it would otherwise go round without end.
    if (press_handed_back_) {
      press_handed_back_ = false;
    } else {
      // Let whoever asks next see the press too.
      sys::MouseHide(lib);
      sys::MouseRestoreState(lib, mouse_state_);
      press_handed_back_ = true;
    }
  } else if (press_inside_) {
    if (new_press) {
      pressed_ = true;
      if (scrolls_ && col == right_ && row > top_ && row < bottom_) {
        // Only a press on the thumb starts a drag, with the pointer confined to the track. A press
        // elsewhere on the track pages when the button comes up.
        if (row == thumb_row_) {
          dragging_ = true;
          sys::MouseSetRange(
              lib, static_cast<std::int16_t>(top_ + 1), static_cast<std::int16_t>(right_),
              static_cast<std::int16_t>(bottom_ - 1), static_cast<std::int16_t>(right_));
        }
        press_on_bar_ = true;
      }
    }
    if (press_on_bar_) {
      if (!held) {
        if (row > thumb_row_) key = Extended(kScanPgDn);
        if (row < thumb_row_) key = Extended(kScanPgUp);
        press_on_bar_ = dragging_ = pressed_ = false;
        free_mouse();
      } else if (dragging_ && row != mouse_row_ && visible_ > 3) {
        const int r = std::clamp(row, top_ + 1, bottom_ - 1);
        // Reverses the thumb formula in Highlight. With top_ 5, ten visible rows and 21 entries,
        // row 9 gives 3 * 20 / 7 + 1 = 9, whose thumb is row 9 again. More than three visible rows
        // are required above, as the divisor would otherwise be zero.
        choice = static_cast<std::int16_t>(((r - top_ - 1) * (n_ - 1)) / (visible_ - 3) + 1);
        choice = static_cast<std::int16_t>(std::clamp<int>(choice, 1, n_));
        first_ = std::min(choice - 1, n_ - visible_);
      }
    } else if ((held || new_press) && scrolls_ && col == right_ &&
               (row == top_ || row == bottom_)) {
      if (row == top_) AutoRepeat(true, choice, key, new_press);
      if (row == bottom_) AutoRepeat(false, choice, key, new_press);
    } else if (held && scrolls_ && (row < top_ || row > bottom_)) {
      // The pointer can reach the frame rows but no further, so holding it on the top or bottom
      // frame scrolls the list.
      AutoRepeat(row < top_, choice, key, new_press);
    } else {
      // A press touches the entry under it even when the button is up again by this look
      // (a quick click); a held button touches the entries it moves over.
      if ((new_press || (held && (row != mouse_row_ || col != mouse_col_))) && row >= top_ &&
          row <= bottom_) {
        const int index = first_ + row - top_ + 1;
        if (!IsSeparator(entries, index)) choice = static_cast<std::int16_t>(index);
        // A separator is noted as touched without taking the bar; ReleaseInBox checks for it
        // before choosing.
        last_touched_ = index;
      }
      if (!held && pressed_) ReleaseInBox(entries, choice, row, col, key);
    }
  }
  if (held) {
    mouse_row_ = row;
    mouse_col_ = col;
  } else {
    // Row and column 0 match no place on the screen, so the next held look counts as a movement.
    mouse_row_ = mouse_col_ = 0;
  }
  return key;
}

// Turns two releases on entries less than ten ticks apart into Enter: releases at ticks 500 and
// 507 choose, at 500 and 512 the second only starts the timing anew. Wherever the button comes up,
// the press ends and the pointer may leave the box.
void VertMenu::ReleaseInBox(const std::vector<std::string>& entries, std::int16_t& choice, int row,
                            int col, std::string& key) {
  if (row >= top_ && row <= bottom_ && col > left_ && col < right_) {
    const std::int32_t now = sys::GetTicks(lib);
    if (now - last_release_time_ < 10) {
      key = std::string(1, kEnter);
      if (last_touched_ >= 1 && last_touched_ <= n_ && !IsSeparator(entries, last_touched_))
        choice = static_cast<std::int16_t>(last_touched_);
      // Puts the time far back so that a third quick click starts a new pair and does not choose
      // again.
      last_release_time_ = -1000;
    } else {
      last_release_time_ = now;
    }
  }
  pressed_ = false;
  sys::MouseSetRange(lib, 1, 1, static_cast<std::int16_t>(screen_rows_), 80);
}

// Scrolls by the least amount that brings the choice into view: with four rows and first_ 0,
// choice 5 makes it 1.
void VertMenu::FollowChoice(const std::vector<std::string>&, std::int16_t choice) {
  if (choice - 1 < first_) first_ = choice - 1;
  if (choice > first_ + visible_) first_ = choice - visible_;
}

// Applies one key to choice and first_ and returns true only for Enter, Space and Esc, which close
// the menu. The caller tells these apart by the key itself.
bool VertMenu::HandleKey(const std::string& key, const std::vector<std::string>& entries,
                         std::int16_t& choice) {
  if (key.empty()) return false;
  if (key.size() == 1) {
    const char c = key[0];
    if (c == kEnter || c == kSpace || c == kEsc) return true;
    const auto code = static_cast<unsigned char>(c);
    // Separators need no test in the letter search, since their line character has code 196 and
    // lies outside this range.
    if (code < 33 || code > 122) return false;
    auto matches = [&](int index) {
      const std::string& e = entries[static_cast<std::size_t>(index - 1)];
      // An entry that begins with a bracket is found by its third character, the others by their
      // first.
      const std::size_t at = (!e.empty() && e[0] == '[') ? 2 : 0;
      return e.size() > at && Lower(e[at]) == Lower(c);
    };
    int found = 0;
    // The search begins after the current entry and wraps round, so repeating a letter steps
    // through the entries that share it. With matches at 2 and 5 and the bar on 3, it goes to 5
    // and then to 2.
    for (int i = choice >= n_ ? 1 : choice + 1; i <= n_ && !found; ++i)
      if (matches(i)) found = i;
    if (!found && choice > 1)
      for (int i = 1; i <= n_ && !found; ++i)
        if (matches(i)) found = i;
    if (found) {
      choice = static_cast<std::int16_t>(found);
      FollowChoice(entries, choice);
    }
    return false;
  }
  const auto scan = static_cast<std::uint8_t>(key[1]);
  switch (scan) {
    case kScanUp:
      if (choice <= 1) {
        // Only a list that fits the box wraps from end to end; a scrolling one stops at its first
        // and last entry.
        if (!scrolls_) choice = static_cast<std::int16_t>(n_);
      } else {
        --choice;
        while (choice > 1 && IsSeparator(entries, choice)) --choice;
      }
      FollowChoice(entries, choice);
      break;
    case kScanDown:
      if (choice >= n_) {
        if (!scrolls_) choice = 1;
      } else {
        ++choice;
        while (choice < n_ && IsSeparator(entries, choice)) ++choice;
      }
      FollowChoice(entries, choice);
      break;
    case kScanPgUp:
      if (first_ > 0) {
        // Window and choice move by the same amount, so the bar keeps its screen row; near the top
        // the step shrinks to what is left.
        const int moved = std::min(first_, visible_);
        first_ -= moved;
        choice = static_cast<std::int16_t>(choice - moved);
      }
      break;
    case kScanPgDn: {
      // A full page is taken only if a whole window remains after it. With 20 entries and 8 rows
      // first_ goes 0, 8, 12 and then stays, because the target is no longer greater.
      const int target = first_ + 2 * visible_ <= n_ ? first_ + visible_ : n_ - visible_;
      if (target > first_) {
        choice = static_cast<std::int16_t>(choice + target - first_);
        first_ = target;
      }
      break;
    }
    case kScanHome:
      choice = 1;
      first_ = 0;
      break;
    case kScanEnd:
      choice = static_cast<std::int16_t>(n_);
      first_ = std::max(0, n_ - visible_);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace apps::install
