// The disc model of the gas simulations: up to 32 discs on a 40-column cell grid inside a
// vessel whose right wall is the piston. Each model step moves every disc one cell, reflects it
// at the walls and the piston (counting the piston hits) and swaps velocities with a disc whose
// cell it would enter. The model only keeps numbers; drawing goes through `Drawer`.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace apps::gas {

inline constexpr int kMaxDiscs = 32;
inline constexpr int kGridEntries = 1001;
inline constexpr std::int16_t kEmptyCell = 32;
inline constexpr std::int16_t kFrameCell = 160;
inline constexpr std::int16_t kMovedCell = 0;

// The cell grid, entry 40 * row + column. Reads outside it see a frame cell and writes there
// are dropped, so a disc that got lost can never write past the grid.
class DiscGrid {
 public:
  DiscGrid() { Fill(kEmptyCell); }
  void Fill(std::int16_t code) {
    for (int i = 1; i < kGridEntries; ++i) cells_[static_cast<std::size_t>(i)] = code;
  }
  std::int16_t At(int column, int row) const {
    const int i = Index(column, row);
    return i < 0 ? kFrameCell : cells_[static_cast<std::size_t>(i)];
  }
  void Set(int column, int row, std::int16_t code) {
    const int i = Index(column, row);
    if (i >= 0) cells_[static_cast<std::size_t>(i)] = code;
  }

 private:
  static int Index(int column, int row) {
    const int i = 40 * row + column;
    return i >= 1 && i < kGridEntries ? i : -1;
  }
  std::array<std::int16_t, kGridEntries> cells_{};
};

// Slots 1..32 of position and velocity (index 0 unused, as in the grid).
struct DiscSlots {
  std::array<std::int16_t, 41> x{}, y{}, dx{}, dy{};
};

// The rows of the two walls: the discs move between them.
struct VesselRows {
  int top_wall = 1;
  int bottom_wall = 15;
};

struct DiscModel {
  std::int16_t disc_count = 26;
  std::int16_t piston_column = 26;
  std::int16_t piston_hits = 0;
  std::int16_t marker_code = 81;
  VesselRows rows;
  bool with_shadow = true;  // inactive slots move invisibly on their own grid
  DiscSlots slots, shadow;
  DiscGrid grid, shadow_grid;

  // Draws a disc picture by exclusive-or with its top-left corner at pixel (x, y).
  using Drawer = std::function<void(int x, int y)>;

  // One model step (MoveDiscs).
  void MoveDiscs(const Drawer& draw);

 private:
  // Steps slot i of `s` on `g`; returns whether it was reflected at the piston.
  bool StepSlot(int i, DiscSlots& s, DiscGrid& g, bool visible, const Drawer& draw);
};

// x = (the largest integer not above u * range) + offset, as the placements draw a cell.
int DrawCell(float u, int range, int offset);

}  // namespace apps::gas
