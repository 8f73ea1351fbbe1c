/*
 * Runs a scrolling list with a title, two help lines and a scroll bar set into the right frame.
 * SelectFromList works out the geometry, draws the frame and polls; clicks are turned into key
 * codes, so mouse and keyboard share the same code for moving and confirming. PickList holds the
 * state: sel is the chosen item counted from 1, and first is the number of items scrolled off
 * above the window. After sel moves, AfterDown or AfterUp must bring first back in line before
 * Redraw.
 */
#include "lib/dialog/pick_list.h"

#include <algorithm>
#include <cmath>

#include "lib/dialog/boxes.h"
#include "lib/dialog/display_setup.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/screen_save_stack.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "text/cp437.h"

namespace dialog {

using namespace text::literals;

namespace {

using I16 = std::int16_t;

I16 S(int v) {
  return static_cast<I16>(v);
}

// One call's geometry and state.
struct PickList {
  Toolkit& tk;
  int top, left, width, rows, visible, count;
  const std::vector<std::string>& items;
  int normal = 0, marked = 0;
  int itemCol = 0, clickFrom = 0, clickTo = 0, barCol = 0;
  int sel = 1, first = 0;
  float ratio = 1;

  // An index outside the vector yields a static empty string, so the returned reference stays
  // valid even when itemCount exceeds the vector.
  const std::string& Item(int i) const {
    static const std::string kNone;
    return i >= 0 && static_cast<std::size_t>(i) < items.size() ? items[static_cast<std::size_t>(i)]
                                                                : kNone;
  }
  int ThumbIndex() const {
    const int t = static_cast<int>(std::nearbyint(static_cast<float>(sel) * ratio));
    return std::clamp(t, 1, visible);
  }
  int ThumbRow() const { return top + ThumbIndex() + 4; }
  void Put(int row, int col, const std::string& text, int attr) const {
    sys::PrintAt(tk.lib, text, S(row), S(col), S(attr));
  }
  void DrawItem(int i) const {
    const int index = first + i;
    if (index > count) {
      // Lines past the last item are blanked across the whole item width, since they may still
      // show older text.
      Put(top + 4 + i, itemCol, std::string(static_cast<std::size_t>(clickTo - itemCol + 1), ' '),
          normal);
      return;
    }
    Put(top + 4 + i, itemCol, Item(index), index == sel ? marked : normal);
  }
  void Redraw() const {
    for (int r = top + 5; r <= top + visible + 4; ++r) Put(r, barCol, "\xB1", normal);
    Put(ThumbRow(), barCol, "\x04", marked);
    for (int i = 1; i <= visible; ++i) DrawItem(i);
  }
  // The largest scroll that still fills the window, or 0 when the items all fit.
  int MaxFirst() const { return std::max(0, count - visible); }
  void AfterDown() {
    sel = std::min(sel, count);
    // Scrolls just far enough to make the selection the bottom line: with 10 lines, sel 12 gives
    // first 2, showing items 3 to 12.
    if (sel > first + visible) first = std::min(sel - visible, MaxFirst());
  }
  void AfterUp() {
    sel = std::max(sel, 1);
    // The counterpart upwards makes the selection the top line: sel 5 with first 7 gives first 4.
    if (sel < first + 1) first = std::max(sel - 1, 0);
  }
  // The thumb follows the pointer while a button is held on the bar; the selection follows it.
  void DragThumb() {
    int thumb = ThumbRow();
    for (;;) {
      I16 x = 0, y = 0, buttons = 0;
      sys::MouseGetState(tk.lib, x, y, buttons);
      const int row = CellRow(y, tk.MouseRowDivisor), col = CellColumn(x);
      // The drag ends when the buttons are released or the pointer strays more than 3 columns from
      // the bar.
      if (buttons == 0 || col < barCol - 3 || col > barCol + 3) break;
      if (row > top + 4 && row < top + rows + 5 && row != thumb) {
        Put(thumb, barCol, "\xB1", normal);
        thumb = row;
        Put(thumb, barCol, "\x04", marked);
      }
    }
    sel =
        std::max(1, static_cast<int>(std::nearbyint(static_cast<float>(thumb - top - 4) / ratio)));
    AfterUp();
    AfterDown();
    Redraw();
  }
};

}  // namespace

void SelectFromList(Toolkit& tk, std::int16_t top, std::int16_t left, std::int16_t width,
                    std::int16_t rows, std::int16_t visibleRows, std::int16_t itemCount,
                    std::int16_t dividerFlag, std::int16_t dividerWidth, const std::string& title,
                    std::int16_t& sel, std::int16_t colour, const std::vector<std::string>& items,
                    std::int16_t& rowOut, std::int16_t shadow, std::int16_t saveBackground) {
  // Returns before anything is drawn or saved; it also keeps the ratio below from dividing by
  // zero.
  if (itemCount <= 0 || visibleRows <= 0) {
    sel = 0;
    return;
  }
  const bool mono = tk.MonoFlag == 1;
  PickList list{tk, top, left, width, rows, visibleRows, itemCount, items};
  // The attribute's high part is the background: colour 3 gives black on colour (48) for items,
  // white on colour (63) for the frame and colour on black (3) for the marked item.
  list.normal = mono ? 7 : colour * 16;
  list.marked = mono ? 112 : colour;
  const int boxAttr = mono ? 15 : colour * 16 + 15;
  const int titleAttr = mono ? 112 : colour;
  list.barCol = left + width - 3;
  list.itemCol = left;
  list.clickFrom = left;
  list.clickTo = left + width - 5;
  // The saved rectangle takes in the shadow: both its columns with any shadow, its row with 1.
  const I16 saveW = S(width + (shadow != 0 ? 1 : 0));
  const I16 saveH = S(rows + 7 + (shadow == 1 ? 1 : 0));
  if (saveBackground == 1) SaveScreenRect(tk, S(left - 2), S(top - 1), saveW, saveH);
  DrawBox(tk, S(left - 2), S(top - 1), width, S(rows + 7), S(boxAttr), 4, shadow);
  list.Put(top, left, title, titleAttr);
  // These two pieces form the corner box that closes the list when clicked.
  list.Put(top - 1, left - 2, std::string("╔╤"_cp), boxAttr);
  list.Put(top, left - 2, std::string("╟┘"_cp), boxAttr);
  const std::string divider =
      "\xC7" + std::string(static_cast<std::size_t>(std::max(0, width - 2)), '\xC4') + "\xB6";
  list.Put(top + 1, left - 2, divider, boxAttr);
  list.Put(top + 4, left - 2, divider, boxAttr);
  list.Put(top + 2, left, std::string("Wählen:  [\x18\x19], [Bild]"_cp), boxAttr);
  list.Put(top + 3, left, std::string("Bestätigen:   [Enter]"_cp), boxAttr);
  if (dividerFlag != 0) {
    // With left 10, width 40 and dividerWidth 20 the dividers stand in columns 16 and 39, and the
    // items take 18 to 38.
    const int d1 = static_cast<int>(std::nearbyint(left - 4 + (width - dividerWidth) / 2.0));
    const int d2 = d1 + dividerWidth + 3;
    for (int d : {d1, d2}) {
      list.Put(top + 4, d, "\xC2", boxAttr);
      for (int r = top + 5; r <= top + visibleRows + 4; ++r) list.Put(r, d, "\xB3", boxAttr);
      list.Put(top + visibleRows + 5, d, "\xCF", boxAttr);
    }
    list.itemCol = d1 + 2;
    list.clickFrom = d1 + 2;
    list.clickTo = d2 - 1;
  }

  list.sel = std::clamp<int>(sel, 1, itemCount);
  list.first = 0;
  // A selection beyond the first page starts as the top line unless the end of the list is near:
  // of 40 items with 10 lines, 15 gives first 14, but 38 is held at 30.
  if (list.sel > visibleRows) list.first = list.sel - 1;
  list.first = std::min(list.first, list.MaxFirst());
  list.ratio = static_cast<float>(visibleRows) / static_cast<float>(itemCount);

  Beep(tk, 0);
  list.Put(top + 4, list.barCol, "\x18", list.marked);
  list.Put(top + rows + 5, list.barCol, "\x19", list.marked);
  sys::MouseShow(tk.lib);
  list.Redraw();

  RightThenLeft gesture;
  bool chosen = false;
  for (;;) {
    std::string key;
    I16 ext = 0;
    {
      I16 status = 0, count = 0, x = 0, y = 0;
      sys::MouseGetPresses(tk.lib, 1, status, count, x, y);
      gesture.NoteButtons(tk, status);
      // The first read serves the gesture; this second one supplies the state and position acted
      // on below.
      sys::MouseGetPresses(tk.lib, 1, status, count, x, y);
      tk.MouseButtons = status;
      tk.MousePosition = {y, x};
    }
    if (tk.MouseButtons == 1) {
      // Tested before the position, so that the gesture's left press does not also pick an item.
      if (gesture.LeftMeansEsc(tk)) break;
      // A button held down is handled again on each pass, and this pause sets the pace.
      sys::WaitTicks(tk.lib, 3);
      const int row = CellRow(tk.MousePosition.row, tk.MouseRowDivisor);
      const int col = CellColumn(tk.MousePosition.col);
      const int thumb = list.ThumbRow();
      const int r = row - top - 4;
      if (row >= top - 1 && row <= top && col >= left - 2 && col <= left - 1) break;
      if (col == list.barCol) {
        if (row == top + 4) {
          key = "H", ext = 1;
        } else if (row == top + rows + 5) {
          key = "P", ext = 1;
        } else if (row == thumb) {
          list.DragThumb();
          // DragThumb has already updated the selection and redrawn the list.
          continue;
        } else if (row >= top + 5 && row < thumb) {
          key = "I", ext = 1;
        } else if (row >= thumb + 2 && row <= top + rows + 4) {
          key = "Q", ext = 1;
        } else {
          continue;
        }
      } else if (col >= list.clickFrom && col <= list.clickTo && r >= 1 && r <= visibleRows &&
                 list.first + r <= itemCount) {
        if (list.first + r == list.sel) {
          sys::WaitTicks(tk.lib, 1);
        } else {
          tk.MousePosition.row = S(r);
          list.Put(top + 4 + list.sel - list.first, list.itemCol, list.Item(list.sel), list.normal);
          list.sel = list.first + r;
        }
        // One click both selects and confirms; the newly chosen line is painted after the loop.
        key = "\r";
      }
    }
    if (key.empty()) {
      GetKey(tk, key, ext);
      if (key.empty()) continue;
    }
    if (key == "\x1b") break;
    if (key == ";") {
      if (tk.ListHelp) {
        tk.ListHelp(tk);
      } else {
        ListHelpHook(tk);
      }
      // The list is not redrawn here, so a help routine has to put back what it covers.
      continue;
    }
    if (key == tk.EnterKeyText) {
      chosen = true;
      break;
    }
    if (ext == 1 && (key == "P" || key == "Q")) {
      // A page moves by one line less than the window: with 10 lines, item 1 goes to 10 without
      // scrolling, then to 19, where item 10 becomes the top line.
      list.sel += key == "P" ? 1 : visibleRows - 1;
      list.AfterDown();
    } else if (ext == 1 && (key == "I" || key == "H")) {
      list.sel -= key == "H" ? 1 : visibleRows - 1;
      list.AfterUp();
    } else if (key == "G") {
      list.sel = 1;
      list.first = 0;
    } else if (key == "O") {
      list.sel = itemCount;
      list.first = list.MaxFirst();
    } else {
      continue;
    }
    list.Redraw();
  }
  if (chosen) {
    const int row = top + list.sel - list.first + 4;
    // The tick and its blank fill the two cells before itemCol, so the item text does not shift.
    list.Put(row, list.itemCol - 2, "\xFB " + list.Item(list.sel), list.marked);
    rowOut = S(row);
    sel = S(list.sel);
  } else {
    // Leaving without a choice sets sel to itemCount and leaves rowOut as it was.
    sel = itemCount;
  }
  sys::MouseHide(tk.lib);
  if (saveBackground == 1) RestoreScreenRect(tk, S(left - 2), S(top - 1), saveW, saveH);
}

// Stands in when tk.ListHelp is empty; it saves and restores one rectangle, so the list stays as
// it was.
void ListHelpHook(Toolkit& tk) {
  SaveScreenRect(tk, 6, 2, 73, 23);
  RestoreScreenRect(tk, 6, 2, 73, 23);
}

}  // namespace dialog
