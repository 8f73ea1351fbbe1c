// A small INT 33h driver for the toolkit's tests, until the machine carries its own: reset,
// show and hide, state, position, press counts, ranges, text pointer and state size. Pointer
// input comes from the headless host's mouse steps or straight from a test.
#pragma once

#include <array>
#include <cstdint>

#include "pc/host_link.h"

namespace pc {
class Machine;
}

namespace dialog::testing {

class MouseStandIn : public pc::PointerInput {
 public:
  // Installs itself as the machine's driver and pointer input.
  explicit MouseStandIn(pc::Machine& machine);
  ~MouseStandIn() override;

  void MoveToCell(int row, int col) override;
  void MoveToPixel(int x, int y) override;
  void SetButton(int button, bool down) override;

  int buttons() const { return buttons_; }
  int show_count() const { return shown_; }

 private:
  void Service(pc::Machine& machine, std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx,
               std::uint16_t& dx);

  pc::Machine& machine_;
  int x_ = 0, y_ = 0;
  int buttons_ = 0;
  int shown_ = -1;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  std::array<int, 3> presses_{};
  std::array<int, 3> press_x_{}, press_y_{};
};

}  // namespace dialog::testing
