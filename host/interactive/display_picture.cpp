/*
 * Draws the machine's screen into an RGB frame and adds the mouse pointer. A text pointer that
 * replaces a cell is put into video memory for the length of one drawing, while the graphics
 * pointer and the hardware-cursor pointer are painted on the finished frame. DisplayRenderer keeps
 * a key for each text cell from its last call and has only the cells with a different key drawn,
 * so it needs the same frame back with its pixels untouched. PointerSignature lets a caller notice
 * a pointer change without drawing.
 */
#include "host/interactive/display_picture.h"

#include <algorithm>

#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"

namespace host {

namespace {
// Checks no bounds: x and y must lie inside the frame. A second call on the same pixel restores
// it, so a cell inverted in the last picture has to be drawn afresh before it is inverted again.
void Invert(pc::Frame& frame, int x, int y) {
  std::uint8_t* p = &frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
  for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(255 - p[i]);
}

// The 16×16 pointer of the graphics modes: (pixel AND screen mask) XOR cursor mask, with the
// mask bits standing for black, white, unchanged and inverted pixels.
void DrawGraphicsPointer(const pc::PointerView& view, pc::Frame& frame) {
  // The hot spot lies on the screen position, so the image may start off the frame: screen_x 3
  // with hot_x 5 gives left -2, and the first two columns are skipped below.
  const int left = view.screen_x - view.hot_x, top = view.screen_y - view.hot_y;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= frame.height) continue;
    for (int bit = 0; bit < 16; ++bit) {
      const int x = left + bit;
      if (x < 0 || x >= frame.width) continue;
      // Words 0 to 15 hold the screen mask and 16 to 31 the cursor mask, one word a row, with the
      // highest bit as the leftmost pixel.
      const bool keep = view.graphics_masks[row] & (0x8000 >> bit);
      const bool flip = view.graphics_masks[16 + row] & (0x8000 >> bit);
      std::uint8_t* p = &frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
      if (!keep)
        std::fill(p, p + 3, flip ? 255 : 0);
      else if (flip)
        Invert(frame, x, y);
    }
  }
}
}  // namespace

std::uint64_t PointerSignature(const pc::Machine& machine) {
  const pc::MouseDriver* driver = pc::MouseDriver::Of(machine);
  if (!driver) return 0;
  const pc::PointerView v = driver->View();
  if (!v.visible) return 0;
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t x) { h = (h ^ x) * 1099511628211ull; };
  // y passes through 32 unsigned bits so that a negative value cannot spread its sign over the
  // half that holds x.
  mix(static_cast<std::uint64_t>(v.x) << 32 | static_cast<std::uint32_t>(v.y));
  mix(v.screen_mask << 16 | v.cursor_mask);
  mix(v.hardware_text_cursor);
  for (std::uint16_t m : v.graphics_masks) mix(m);
  mix(static_cast<std::uint64_t>(v.hot_x) << 32 | static_cast<std::uint32_t>(v.hot_y));
  return h;
}

namespace {
void Render(pc::Machine& machine, const BlinkPhase& phase, bool nine_dot_cells, pc::Frame& frame,
            const std::vector<std::uint8_t>* cells) {
  pc::RenderOptions options;
  options.cells = cells;
  options.blink_on = phase.attribute_on;
  options.cursor_on = phase.cursor_on;
  options.nine_dot_cells = nine_dot_cells;
  const pc::MouseDriver* driver = pc::MouseDriver::Of(machine);
  const pc::PointerView view = driver ? driver->View() : pc::PointerView{};
  const pc::ModeInfo& mode = machine.video().mode();
  // Only a software text pointer within the screen takes the other branch; the row and column
  // tests keep its offset inside the page. That branch uses driver without a test, so a default
  // PointerView must not count as visible.
  if (!view.visible || !view.text_mode || !mode.text || view.hardware_text_cursor ||
      view.row >= mode.rows || view.col >= mode.columns) {
    pc::RenderScreen(machine, frame, options);
  } else {
    // The text pointer changes one cell as it is shown: swap it in for the picture only, past
    // the memory's change count, so the program never sees it.
    const std::uint16_t seg = machine.video().PageSegment(machine.video().active_page());
    // Two bytes a cell: in 80 columns, row 1 and column 2 give offset 164 for the character and
    // 165 for the attribute.
    const auto off = static_cast<std::uint16_t>((view.row * mode.columns + view.col) * 2);
    std::uint8_t* ch = machine.memory().RawPointer(pc::Memory::Linear(seg, off));
    std::uint8_t* attr =
        machine.memory().RawPointer(pc::Memory::Linear(seg, static_cast<std::uint16_t>(off + 1)));
    const std::uint8_t saved_ch = *ch, saved_attr = *attr;
    const std::uint16_t shown =
        driver->OverlayCell(static_cast<std::uint16_t>(saved_attr << 8 | saved_ch));
    *ch = static_cast<std::uint8_t>(shown & 0xFF);
    *attr = static_cast<std::uint8_t>(shown >> 8);
    // The cell must be put back before the program runs again, so no return may come between the
    // swap and the restore.
    pc::RenderScreen(machine, frame, options);
    *ch = saved_ch;
    *attr = saved_attr;
  }
  if (!view.visible) return;
  if (!mode.text) {
    DrawGraphicsPointer(view, frame);
  } else if (view.hardware_text_cursor && view.row < mode.rows && view.col < mode.columns) {
    // The hardware-cursor pointer: the masks name the first and last scan line of the cell.
    const int cell_w = frame.width / mode.columns, cell_h = frame.height / mode.rows;
    const int first = std::clamp<int>(view.screen_mask, 0, cell_h - 1);
    const int last = std::clamp<int>(view.cursor_mask, first, cell_h - 1);
    for (int y = first; y <= last; ++y)
      for (int x = 0; x < cell_w; ++x) Invert(frame, view.col * cell_w + x, view.row * cell_h + y);
  }
}
}  // namespace

void RenderDisplay(pc::Machine& machine, const BlinkPhase& phase, bool nine_dot_cells,
                   pc::Frame& frame) {
  Render(machine, phase, nine_dot_cells, frame, nullptr);
}

void DisplayRenderer::Render(pc::Machine& machine, const BlinkPhase& phase, bool nine_dot_cells,
                             pc::Frame& frame) {
  const pc::Video& video = machine.video();
  const pc::ModeInfo& mode = video.mode();
  // Without text cells there are no keys to compare. Clearing valid_ makes the next text picture a
  // full one, since the frame now holds something else.
  if (!mode.text || machine.graphics().layout() != pc::GraphicsLayout::kNone) {
    valid_ = false;
    host::Render(machine, phase, nine_dot_cells, frame, nullptr);
    return;
  }
  const pc::MouseDriver* driver = pc::MouseDriver::Of(machine);
  const pc::PointerView view = driver ? driver->View() : pc::PointerView{};
  const bool pointer =
      view.visible && view.text_mode && view.row < mode.rows && view.col < mode.columns;
  // -1 equals no cell index, so the loops below need no extra test for a missing pointer.
  const int pointer_cell = pointer ? view.row * mode.columns + view.col : -1;
  // What every cell depends on: a change of it draws the whole screen.
  std::uint64_t global = 1469598103934665603ull;
  auto mix = [&global](std::uint64_t x) { global = (global ^ x) * 1099511628211ull; };
  const int page = video.active_page();
  for (std::uint64_t v :
       {ScreenWideSignature(machine), std::uint64_t(mode.rows), std::uint64_t(mode.columns),
        std::uint64_t(nine_dot_cells), std::uint64_t(view.hardware_text_cursor),
        std::uint64_t(view.screen_mask), std::uint64_t(view.cursor_mask),
        std::uint64_t(frame.width), std::uint64_t(frame.height)})
    mix(v);
  // With the cursor off or in its dark phase both stay -1, which in 80 columns gives index -81 and
  // so marks no cell.
  int cursor_row = -1, cursor_col = -1;
  if (phase.cursor_on && !video.cursor_hidden()) video.CursorPosition(page, cursor_row, cursor_col);
  const int cells = mode.rows * mode.columns;
  const std::uint32_t base = pc::Memory::Linear(video.PageSegment(page), 0);
  next_.resize(static_cast<std::size_t>(cells));
  for (int i = 0; i < cells; ++i) {
    std::uint16_t cell = static_cast<std::uint16_t>(
        machine.memory().Raw(base + static_cast<std::uint32_t>(i * 2)) |
        machine.memory().Raw(base + static_cast<std::uint32_t>(i * 2 + 1)) << 8);
    const bool here = i == pointer_cell;
    // The key holds the cell as the pointer shows it, so a move changes the keys of both the cell
    // it leaves and the one it enters.
    if (here && !view.hardware_text_cursor) cell = driver->OverlayCell(cell);
    const bool blink_off = video.blink_enabled() && (cell & 0x8000) && !phase.attribute_on;
    // Bits 0 to 15 hold the cell, 16 the cursor, 17 a blinking character in its dark phase, 18 the
    // pointer. An 'A' with attribute 0x07 under the lit cursor gives 0x10741.
    next_[static_cast<std::size_t>(i)] =
        cell | (i == cursor_row * mode.columns + cursor_col) << 16 | blink_off << 17 | here << 18;
  }
  // The size test also guards the loop below: when the counts differ, full is true and keys_ is
  // not indexed.
  const bool full = !valid_ || global != global_ || keys_.size() != next_.size();
  dirty_.assign(static_cast<std::size_t>(cells), 0);
  bool any = full;
  for (int i = 0; i < cells; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // The hardware-cursor pointer inverts its cell after drawing: that cell is drawn afresh.
    if (full || next_[k] != keys_[k] || (i == pointer_cell && view.hardware_text_cursor))
      dirty_[k] = 1, any = true;
  }
  keys_.swap(next_);
  global_ = global;
  valid_ = true;
  if (!any) return;
  // The qualifier is needed: a plain Render would name this method.
  host::Render(machine, phase, nine_dot_cells, frame, full ? nullptr : &dirty_);
}

}  // namespace host
