// The mouse driver behind INT 33h, loaded when the machine has a mouse (setting `mouse`). It
// keeps the pointer in the driver's pixel coordinates of the current mode (8 pixels per text
// cell in 80 columns, 16 in 40; 8 per text row), takes moves and buttons from the front end
// (pc::PointerInput), and never draws into video memory: a front end draws the pointer as an
// overlay from View().
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pc/host_link.h"

namespace pc {

class Machine;
struct Regs;

// What a front end needs to draw the pointer over the screen.
struct PointerView {
  bool visible = false;  // the show counter is 0
  int x = 0, y = 0;      // driver pixels
  // Text modes: the cell under the pointer (0-based) and how it is shown:
  // shown = (cell AND screen_mask) XOR cursor_mask, the cell being character | attribute << 8.
  bool text_mode = true;
  int row = 0, col = 0;
  bool hardware_text_cursor = false;  // service 0x0A with BX = 1: the masks are scan lines
  std::uint16_t screen_mask = 0x77FF;
  std::uint16_t cursor_mask = 0x7700;
  // Graphics modes: the 16x16 pointer (screen mask words, then cursor mask words) and its hot
  // spot, in screen pixels of the mode (x of 320-wide modes is halved).
  std::array<std::uint16_t, 32> graphics_masks{};
  int hot_x = 0, hot_y = 0;
  int screen_x = 0, screen_y = 0;
};

class MouseDriver : public PointerInput {
 public:
  static constexpr int kButtons = 3;

  explicit MouseDriver(Machine& machine);

  // Loads the driver when the machine's settings give it a mouse: sets the INT 33h vector and
  // registers the driver as the machine's pointer input. Without a mouse the vector stays 0.
  static void InstallIfConfigured(Machine& machine);
  // The machine's driver, or nullptr without a mouse.
  static MouseDriver* Of(const Machine& machine);

  // PointerInput (from the front end).
  void MoveToCell(int row, int col) override;
  void MoveToPixel(int x, int y) override;
  void SetButton(int button, bool down) override;

  PointerView View() const;
  // The text cell as the overlay shows it under the pointer.
  std::uint16_t OverlayCell(std::uint16_t cell) const {
    return static_cast<std::uint16_t>((cell & screen_mask_) ^ cursor_mask_);
  }
  int x() const { return x_; }
  int y() const { return y_; }
  std::uint8_t buttons() const { return buttons_; }
  int show_counter() const { return show_counter_; }

  // Size in pixels of a text cell (or a graphics mode's character cell) in driver coordinates.
  int CellWidth() const;
  int CellHeight() const;

  void Service(Regs& r);  // INT 33h
  // After a mode set: the ranges become the new mode's whole screen.
  void FitToMode();

 private:
  struct Counter {
    std::uint16_t presses = 0, releases = 0;
    std::int16_t press_x = 0, press_y = 0, release_x = 0, release_y = 0;
  };

  void Reset();
  void VirtualSize(int& width, int& height) const;
  void Clamp();
  void PollPoint(bool found_nothing_after);
  std::vector<std::uint8_t> SaveState() const;
  void RestoreState(const std::vector<std::uint8_t>& bytes);

  Machine& machine_;
  int x_ = 0, y_ = 0;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  std::uint8_t buttons_ = 0;
  int show_counter_ = -1;
  bool hardware_cursor_ = false;
  std::uint16_t screen_mask_ = 0x77FF, cursor_mask_ = 0x7700;
  std::array<std::uint16_t, 32> graphics_masks_{};
  int hot_x_ = 0, hot_y_ = 0;
  std::array<Counter, kButtons> counters_{};
  int motion_x_ = 0, motion_y_ = 0;  // mickeys since the last service 0x0B
  std::uint16_t mickeys_x_ = 8, mickeys_y_ = 16;
  std::uint16_t sensitivity_[3] = {50, 50, 50};
  std::uint16_t page_ = 0;
  std::uint16_t handler_mask_ = 0;
  std::uint32_t handler_ = 0;
  // What the program saw at its last look, for the idle rule of polls.
  int seen_x_ = -1, seen_y_ = -1;
  std::uint8_t seen_buttons_ = 0;
};

}  // namespace pc
