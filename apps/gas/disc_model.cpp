/*
 * Steps discs over a cell grid: StepSlot turns the velocity at walls and piston, then either swaps
 * velocities with the disc in the target cell or moves and redraws its own. MoveDiscs takes the
 * active slots first and counts their piston hits, then steps the remaining slots on the shadow
 * grid. Slots move one after another, so a later disc already sees the new cells of earlier ones.
 */
#include "apps/gas/disc_model.h"

#include <cmath>
#include <utility>

namespace apps::gas {

int DrawCell(float u, int range, int offset) {
  return static_cast<int>(std::floor(u * static_cast<float>(range))) + offset;
}

bool DiscModel::StepSlot(int i, DiscSlots& s, DiscGrid& g, bool visible, const Drawer& draw) {
  const auto k = static_cast<std::size_t>(i);
  const int p = piston_column;
  bool hit = false;
  if (!visible && s.x[k] >= p) {
    // A hidden slot left behind the piston when it moved in goes back inside.
    s.x[k] = static_cast<std::int16_t>(p - 1);
  }
  int nx = s.x[k] + s.dx[k];
  if (nx == 2 || (!visible && nx < 2)) {
    s.dx[k] = static_cast<std::int16_t>(-s.dx[k]);
    nx = s.x[k] + s.dx[k];
  }
  // With the piston at 26, a disc at 25 moving by 1 would reach 26; it turns and aims for 24, so a
  // visible disc does not enter the piston column.
  if (nx == p || (!visible && nx > p)) {
    s.dx[k] = static_cast<std::int16_t>(-s.dx[k]);
    nx = s.x[k] + s.dx[k];
    hit = true;
  }
  int ny = s.y[k] + s.dy[k];
  if (ny == rows.top_wall || ny == rows.bottom_wall) {
    s.dy[k] = static_cast<std::int16_t>(-s.dy[k]);
    ny = s.y[k] + s.dy[k];
  }
  // A disc that meets another keeps its cell for this step and only trades velocities, so nothing
  // is redrawn.
  if (g.At(nx, ny) != kEmptyCell) {
    for (int j = 1; j <= disc_count; ++j) {
      const auto m = static_cast<std::size_t>(j);
      if (s.x[m] == nx && s.y[m] == ny) {
        std::swap(s.dx[k], s.dx[m]);
        std::swap(s.dy[k], s.dy[m]);
        return hit;
      }
    }
  }
  g.Set(s.x[k], s.y[k], kEmptyCell);
  if (visible) {
    draw(8 * s.x[k], 8 * s.y[k]);
  } else {
    // Together with the second call below, this exclusive-or drawing cancels itself and leaves the
    // picture unchanged.
    draw(1, 1);
  }
  s.x[k] = static_cast<std::int16_t>(nx);
  s.y[k] = static_cast<std::int16_t>(ny);
  g.Set(nx, ny, kMovedCell);
  if (visible) {
    draw(8 * nx, 8 * ny);
  } else {
    draw(1, 1);
  }
  return hit;
}

void DiscModel::MoveDiscs(const Drawer& draw) {
  for (int i = 1; i <= disc_count; ++i) {
    if (StepSlot(i, slots, grid, true, draw)) ++piston_hits;
  }
  if (!with_shadow) return;
  for (int i = disc_count + 1; i <= kMaxDiscs; ++i) StepSlot(i, shadow, shadow_grid, false, draw);
}

}  // namespace apps::gas
