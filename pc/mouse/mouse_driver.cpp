/*
 * Keeps one pointer state and answers INT 33h calls from it. A front end pushes moves and buttons
 * in through MoveToCell, MoveToPixel and SetButton, which update the position, the motion counts
 * and the per-button counters. The guest program reads or changes the same state through Service,
 * and View copies it out for drawing. Coordinates follow the current video mode: VirtualSize gives
 * the screen size that the ranges and cell sizes rest on, and a hook on INT 10h refits the ranges
 * after each mode set.
 */
#include "pc/mouse/mouse_driver.h"

#include <algorithm>
#include <cstdio>

#include "pc/bios_data.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr std::uint16_t kInstalled = 0xFFFF;
constexpr std::uint16_t kButtonCount = 2;  // what reset reports; the middle button still works

// Under a DOS of version 10 and up (the DOS box of OS/2) the driver reports text rows of
// more than 43 lines as 7 pixels high.
bool SevenPixelRows(Machine& m) {
  // major stays 0 when the setting holds no number, so the rows are then 8 pixels high. The BIOS
  // byte holds the row count less one: 42 means 43 rows and still gives 8 pixels, while 49 means
  // 50 rows and gives 7.
  int major = 0;
  std::sscanf(m.settings().Get("dos_version").c_str(), "%d", &major);
  return major >= 10 && m.memory().Read8(bda::kSegment, bda::kRows) > 42;
}

// The state that services 0x16/0x17 save and restore, word by word.
class StateWriter {
 public:
  // Stores the low 16 bits, low byte first, as StateReader::Get expects. -1 becomes FF FF and
  // reads back as -1 through the signed cast there.
  void Put(int v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  std::vector<std::uint8_t> bytes;
};

class StateReader {
 public:
  explicit StateReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::int16_t Get() {
    // Reading past the end yields 0 instead of touching memory outside the vector.
    if (at_ + 1 >= bytes_.size()) return 0;
    const auto v = static_cast<std::int16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return v;
  }

 private:
  // A reference, not a copy: the vector must outlive the reader.
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

}  // namespace

MouseDriver::MouseDriver(Machine& machine) : machine_(machine) {
  // Reset reads the current video mode and the BIOS row count, so the machine's video and memory
  // must be usable before a driver is built.
  Reset();
}

void MouseDriver::InstallIfConfigured(Machine& machine) {
  if (!machine.settings().GetBool("mouse")) return;
  auto driver = std::make_shared<MouseDriver>(machine);
  // The callbacks below capture this plain pointer, so the driver must live for as long as the
  // machine can call them.
  MouseDriver* raw = driver.get();
  machine.Attach(driver);
  machine.SetBiosHandler(0x33, [raw](Regs& r) { raw->Service(r); });
  // Like the drivers of the time, it watches mode sets to keep its screen the mode's size.
  const std::uint32_t video_bios = machine.Vector(0x10);
  Machine* m = &machine;
  // The vector read above is the one called here; reading it after SetVector would make the hook
  // call itself. AH is looked at before the call because the BIOS may change the registers, and
  // FitToMode comes after it because it needs the new mode.
  machine.SetVector(0x10, machine.RegisterCallback([m, raw, video_bios](Regs& r) {
    const bool mode_set = r.ah() == 0x00;
    m->CallFar(video_bios, r);
    if (mode_set) raw->FitToMode();
  }));
  machine.SetPointerInput(raw);
}

MouseDriver* MouseDriver::Of(const Machine& machine) {
  return machine.Attachment<MouseDriver>();
}

// Text modes are 640 wide whatever their column count, so 25 rows of 8 pixels give 640x200.
// Graphics modes keep their own size, except that a width of 320 is doubled.
void MouseDriver::VirtualSize(int& width, int& height) const {
  const ModeInfo& mode = machine_.video().mode();
  if (mode.text) {
    width = 640;
    const int rows = machine_.memory().Read8(bda::kSegment, bda::kRows) + 1;
    height = rows * (SevenPixelRows(machine_) ? 7 : 8);
    return;
  }
  width = mode.width == 320 ? 640 : mode.width;
  height = mode.height;
}

// Divides the driver's width by the columns: 640 / 80 is 8 and 640 / 40 is 16. The result is at
// least 1, because Reset and View divide by it.
int MouseDriver::CellWidth() const {
  const ModeInfo& mode = machine_.video().mode();
  int w = 640, h = 200;
  VirtualSize(w, h);
  return std::max(1, w / std::max(1, mode.columns));
}

int MouseDriver::CellHeight() const {
  const ModeInfo& mode = machine_.video().mode();
  if (mode.text) return SevenPixelRows(machine_) ? 7 : 8;
  return std::max(1, mode.height / std::max(1, mode.rows));
}

// Leaves buttons_ alone, so a button held across a reset still counts its release later. The
// sensitivity and the last-seen values also stay.
void MouseDriver::Reset() {
  int w = 640, h = 200;
  VirtualSize(w, h);
  min_x_ = 0, max_x_ = w - 1, min_y_ = 0, max_y_ = h - 1;
  // The centre of the screen, on a cell boundary.
  x_ = (w / 2) / CellWidth() * CellWidth();
  // With 200 lines and 8-pixel cells, 100 / 8 gives row 12, so y_ becomes 96.
  y_ = (h / 2) / CellHeight() * CellHeight();
  // Hidden at first: one call of service 0x01 brings the counter to 0, the value View takes as
  // visible.
  show_counter_ = -1;
  hardware_cursor_ = false;
  screen_mask_ = 0x77FF;
  cursor_mask_ = 0x7700;
  graphics_masks_.fill(0);
  for (int i = 0; i < 16; ++i) graphics_masks_[i] = 0x3FFF;  // the arrow's outline is enough
  hot_x_ = hot_y_ = 0;
  counters_ = {};
  motion_x_ = motion_y_ = 0;
  mickeys_x_ = 8, mickeys_y_ = 16;
  page_ = 0;
  handler_mask_ = 0;
  handler_ = 0;
}

// Replaces ranges the program had set, but unlike Reset keeps the masks, counters and show
// counter. The position moves only if it now lies outside: y 300 becomes 199 on a 200-line screen.
void MouseDriver::FitToMode() {
  int w = 640, h = 200;
  VirtualSize(w, h);
  min_x_ = 0, max_x_ = w - 1, min_y_ = 0, max_y_ = h - 1;
  Clamp();
}

// std::clamp needs its low bound not above the high one. RestoreState can load a reversed pair
// from guest memory; the inner max then shrinks the range to its minimum.
void MouseDriver::Clamp() {
  x_ = std::clamp(x_, min_x_, std::max(min_x_, max_x_));
  y_ = std::clamp(y_, min_y_, std::max(min_y_, max_y_));
}

// Row and column count from 1 here, but from 0 in PointerView. Row 3, column 5 with 8x8 cells is
// pixel (32, 16).
void MouseDriver::MoveToCell(int row, int col) {
  MoveToPixel((col - 1) * CellWidth(), (row - 1) * CellHeight());
}

void MouseDriver::MoveToPixel(int x, int y) {
  const int old_x = x_, old_y = y_;
  x_ = x;
  y_ = y;
  Clamp();
  // Motion is measured after clamping, so pushing against an edge adds nothing. With the default
  // ratios, 10 pixels right add 10 mickeys and 10 pixels down add 20.
  motion_x_ += (x_ - old_x) * mickeys_x_ / 8;
  motion_y_ += (y_ - old_y) * mickeys_y_ / 8;
}

void MouseDriver::SetButton(int button, bool down) {
  if (button < 0 || button >= kButtons) return;
  const auto bit = static_cast<std::uint8_t>(1 << button);
  const bool was_down = (buttons_ & bit) != 0;
  // A repeated report of the same state is dropped, so one press counts once however often the
  // front end sends it.
  if (down == was_down) return;
  Counter& c = counters_[button];
  if (down) {
    buttons_ |= bit;
    ++c.presses;
    c.press_x = static_cast<std::int16_t>(x_);
    c.press_y = static_cast<std::int16_t>(y_);
  } else {
    buttons_ &= static_cast<std::uint8_t>(~bit);
    ++c.releases;
    c.release_x = static_cast<std::int16_t>(x_);
    c.release_y = static_cast<std::int16_t>(y_);
  }
}

PointerView MouseDriver::View() const {
  PointerView v;
  v.visible = show_counter_ == 0;
  v.x = x_;
  v.y = y_;
  const ModeInfo& mode = machine_.video().mode();
  v.text_mode = mode.text;
  v.row = y_ / CellHeight();
  v.col = x_ / CellWidth();
  v.hardware_text_cursor = hardware_cursor_;
  v.screen_mask = screen_mask_;
  v.cursor_mask = cursor_mask_;
  v.graphics_masks = graphics_masks_;
  v.hot_x = hot_x_;
  v.hot_y = hot_y_;
  // Undoes the doubling in VirtualSize: driver x 200 in a 320-wide mode is screen pixel 100.
  v.screen_x = mode.width == 320 ? x_ / 2 : x_;
  v.screen_y = y_;
  return v;
}

void MouseDriver::PollPoint(bool found_nothing_after) {
  machine_.AfterPoll(found_nothing_after);
}

// The order must match RestoreState word for word. The size is fixed at 65 words, 130 bytes: 15
// single values, 32 mask words and 6 for each of 3 buttons. Held buttons, motion, sensitivity and
// the handler are not part of it.
std::vector<std::uint8_t> MouseDriver::SaveState() const {
  StateWriter w;
  for (int v : {x_, y_, min_x_, max_x_, min_y_, max_y_, show_counter_, int(hardware_cursor_),
                int(screen_mask_), int(cursor_mask_), hot_x_, hot_y_, int(mickeys_x_),
                int(mickeys_y_), int(page_)}) {
    w.Put(v);
  }
  for (std::uint16_t m : graphics_masks_) w.Put(m);
  for (const Counter& c : counters_) {
    for (int v : {int(c.presses), int(c.releases), int(c.press_x), int(c.press_y), int(c.release_x),
                  int(c.release_y)}) {
      w.Put(v);
    }
  }
  return w.bytes;
}

void MouseDriver::RestoreState(const std::vector<std::uint8_t>& bytes) {
  StateReader r(bytes);
  x_ = r.Get(), y_ = r.Get();
  min_x_ = r.Get(), max_x_ = r.Get(), min_y_ = r.Get(), max_y_ = r.Get();
  // The block comes from guest memory, so values are forced back into their rules: a counter above
  // 0 would never compare equal to 0 in View.
  show_counter_ = std::min<int>(0, r.Get());
  hardware_cursor_ = r.Get() != 0;
  screen_mask_ = static_cast<std::uint16_t>(r.Get());
  cursor_mask_ = static_cast<std::uint16_t>(r.Get());
  hot_x_ = r.Get(), hot_y_ = r.Get();
  mickeys_x_ = static_cast<std::uint16_t>(std::max<int>(1, r.Get()));
  mickeys_y_ = static_cast<std::uint16_t>(std::max<int>(1, r.Get()));
  page_ = static_cast<std::uint16_t>(r.Get());
  for (std::uint16_t& m : graphics_masks_) m = static_cast<std::uint16_t>(r.Get());
  for (Counter& c : counters_) {
    c.presses = static_cast<std::uint16_t>(r.Get());
    c.releases = static_cast<std::uint16_t>(r.Get());
    c.press_x = r.Get(), c.press_y = r.Get(), c.release_x = r.Get(), c.release_y = r.Get();
  }
  Clamp();
}

void MouseDriver::Service(Regs& r) {
  Memory& mem = machine_.memory();
  // Selects on the whole of AX. An unknown service leaves the registers as they were.
  switch (r.ax) {
    case 0x00:
    case 0x21:
      Reset();
      r.ax = kInstalled;
      r.bx = kButtonCount;
      return;
    case 0x01:
      // Stops at 0, while hiding has no floor: after two hides it takes two shows to bring the
      // pointer back.
      if (show_counter_ < 0) ++show_counter_;
      machine_.NoteOutput();
      return;
    case 0x02:
      --show_counter_;
      machine_.NoteOutput();
      return;
    case 0x03: {
      machine_.Poll(PollKind::kMouse);
      r.bx = buttons_;
      r.cx = static_cast<std::uint16_t>(x_);
      r.dx = static_cast<std::uint16_t>(y_);
      // Nothing new since the program's last look (a held button included): an idle poll.
      const bool same = x_ == seen_x_ && y_ == seen_y_ && buttons_ == seen_buttons_;
      // Updated only after the comparison, which needs the values of the previous look.
      seen_x_ = x_, seen_y_ = y_, seen_buttons_ = buttons_;
      PollPoint(same);
      return;
    }
    case 0x04:
      // Sets the position without MoveToPixel, so a move made by the program adds no mickeys.
      x_ = static_cast<std::int16_t>(r.cx);
      y_ = static_cast<std::int16_t>(r.dx);
      Clamp();
      return;
    case 0x05:
    case 0x06: {
      machine_.Poll(PollKind::kMouse);
      // AX and BX are about to be overwritten with results, so the service and the button number
      // are taken out first.
      const bool presses = r.ax == 0x05;
      const std::uint16_t which = r.bx;
      r.ax = buttons_;
      if (which < kButtons) {
        Counter& c = counters_[which];
        std::uint16_t& count = presses ? c.presses : c.releases;
        r.bx = count;
        r.cx = static_cast<std::uint16_t>(presses ? c.press_x : c.release_x);
        r.dx = static_cast<std::uint16_t>(presses ? c.press_y : c.release_y);
        const bool found = count != 0;
        // Reading clears the count but not the recorded position, which later calls report again
        // with a count of 0.
        count = 0;
        PollPoint(!found);
      } else {
        r.bx = r.cx = r.dx = 0;
        PollPoint(true);
      }
      return;
    }
    case 0x07:
    case 0x08: {
      // The limits may come in either order: 500 and 100 give the range 100 to 500.
      const int a = static_cast<std::int16_t>(r.cx), b = static_cast<std::int16_t>(r.dx);
      if (r.ax == 0x07) {
        min_x_ = std::min(a, b), max_x_ = std::max(a, b);
      } else {
        min_y_ = std::min(a, b), max_y_ = std::max(a, b);
      }
      Clamp();
      return;
    }
    case 0x09:
      hot_x_ = static_cast<std::int16_t>(r.bx);
      hot_y_ = static_cast<std::int16_t>(r.cx);
      for (int i = 0; i < 32; ++i) {
        // The cast wraps the offset at 64 KB, keeping the read inside segment ES.
        graphics_masks_[i] = mem.Read16(r.es, static_cast<std::uint16_t>(r.dx + 2 * i));
      }
      machine_.NoteOutput();
      return;
    case 0x0A:
      hardware_cursor_ = r.bx == 1;
      screen_mask_ = r.cx;
      cursor_mask_ = r.dx;
      machine_.NoteOutput();
      return;
    case 0x0B:
      machine_.Poll(PollKind::kMouse);
      // Signed counts go out as 16-bit two's complement: -5 arrives as 0xFFFB.
      r.cx = static_cast<std::uint16_t>(motion_x_);
      r.dx = static_cast<std::uint16_t>(motion_y_);
      PollPoint(motion_x_ == 0 && motion_y_ == 0);
      motion_x_ = motion_y_ = 0;
      return;
    case 0x0C:
      handler_mask_ = r.cx;
      handler_ = static_cast<std::uint32_t>(r.es) << 16 | r.dx;
      return;
    case 0x0F:
      // A ratio of 0 would make MoveToPixel add no motion at all.
      mickeys_x_ = std::max<std::uint16_t>(1, r.cx);
      mickeys_y_ = std::max<std::uint16_t>(1, r.dx);
      return;
    case 0x15:
      r.bx = static_cast<std::uint16_t>(SaveState().size());
      return;
    case 0x16: {
      const std::vector<std::uint8_t> state = SaveState();
      mem.WriteBlock(r.es, r.dx, state);
      return;
    }
    case 0x17: {
      // SaveState is called here only for its length, which sizes the buffer for the block at
      // ES:DX.
      std::vector<std::uint8_t> state(SaveState().size());
      mem.ReadBlock(r.es, r.dx, state);
      RestoreState(state);
      machine_.NoteOutput();
      return;
    }
    case 0x1A:
      sensitivity_[0] = r.bx, sensitivity_[1] = r.cx, sensitivity_[2] = r.dx;
      return;
    case 0x1B:
      r.bx = sensitivity_[0], r.cx = sensitivity_[1], r.dx = sensitivity_[2];
      return;
    case 0x1D:
      page_ = r.bx;
      return;
    case 0x1E:
      r.bx = page_;
      return;
    case 0x24:
      r.bx = static_cast<std::uint16_t>(machine_.settings().GetInt("mouse.version"));
      r.set_ch(static_cast<std::uint8_t>(machine_.settings().GetInt("mouse.type")));
      r.set_cl(static_cast<std::uint8_t>(machine_.settings().GetInt("mouse.irq")));
      return;
    default:
      return;
  }
}

}  // namespace pc
