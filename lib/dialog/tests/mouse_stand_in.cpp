/*
 * Plays the INT 33h mouse driver for a machine. Tests or the host move the pointer and set buttons
 * through the PointerInput methods; the program reads the same state through Service, where ax
 * selects the function and the registers carry the answer. Positions are kept in pixels, eight to
 * a cell.
 */
#include "lib/dialog/tests/mouse_stand_in.h"

#include <algorithm>

#include "pc/machine.h"

namespace dialog::testing {

MouseStandIn::MouseStandIn(pc::Machine& machine) : machine_(machine) {
  machine.SetBiosHandler(0x33, [this](pc::Regs& r) { Service(machine_, r.ax, r.bx, r.cx, r.dx); });
  machine.SetPointerInput(this);
}

MouseStandIn::~MouseStandIn() {
  machine_.SetPointerInput(nullptr);
}

void MouseStandIn::MoveToCell(int row, int col) {
  MoveToPixel((col - 1) * 8, (row - 1) * 8);
}

void MouseStandIn::MoveToPixel(int x, int y) {
  x_ = std::clamp(x, min_x_, max_x_);
  y_ = std::clamp(y, min_y_, max_y_);
}

void MouseStandIn::SetButton(int button, bool down) {
  if (button < 0 || button > 2) return;
  const int bit = 1 << button;
  // Only the change from up to down counts as a press, and its position is kept even if the
  // pointer moves on.
  if (down && !(buttons_ & bit)) {
    ++presses_[static_cast<std::size_t>(button)];
    press_x_[static_cast<std::size_t>(button)] = x_;
    press_y_[static_cast<std::size_t>(button)] = y_;
  }
  buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
}

void MouseStandIn::Service(pc::Machine& machine, std::uint16_t& ax, std::uint16_t& bx,
                           std::uint16_t& cx, std::uint16_t& dx) {
  switch (ax) {
    case 0x00:
      ax = 0xFFFF;
      bx = 2;
      shown_ = -1;
      presses_ = {};
      return;
    case 0x01:
      // Shows never lift the count above 0, while hides add up: after two hides from 0, one show
      // leaves -1, still hidden.
      shown_ = std::min(shown_ + 1, 0);
      return;
    case 0x02:
      --shown_;
      return;
    case 0x03:
      // Polling comes before the state is read, so input arriving during it is in this answer.
      machine.Poll(pc::PollKind::kMouse);
      bx = static_cast<std::uint16_t>(buttons_);
      cx = static_cast<std::uint16_t>(x_);
      dx = static_cast<std::uint16_t>(y_);
      machine.AfterPoll(buttons_ == 0);
      return;
    case 0x04:
      MoveToPixel(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(dx));
      return;
    case 0x05: {
      machine.Poll(pc::PollKind::kMouse);
      const std::size_t b = std::min<std::size_t>(bx, 2);
      ax = static_cast<std::uint16_t>(buttons_);
      bx = static_cast<std::uint16_t>(presses_[b]);
      cx = static_cast<std::uint16_t>(press_x_[b]);
      dx = static_cast<std::uint16_t>(press_y_[b]);
      machine.AfterPoll(buttons_ == 0 && presses_[b] == 0);
      // Cleared last, because the answer and AfterPoll both need the count; the next query then
      // reports only new presses.
      presses_[b] = 0;
      return;
    }
    case 0x07:
      // The limits may come in either order: 100 and 50 give 50 to 100. The pointer is then pulled
      // into the new range at once.
      min_x_ = std::min<int>(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(dx));
      max_x_ = std::max<int>(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(dx));
      MoveToPixel(x_, y_);
      return;
    case 0x08:
      min_y_ = std::min<int>(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(dx));
      max_y_ = std::max<int>(static_cast<std::int16_t>(cx), static_cast<std::int16_t>(dx));
      MoveToPixel(x_, y_);
      return;
    case 0x15:
      bx = 64;
      return;
    default:
      return;
  }
}

}  // namespace dialog::testing
