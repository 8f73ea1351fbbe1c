/*
 * Checks the disc model without a screen: tests place discs in a DiscModel, call MoveDiscs and
 * compare positions, directions, piston hits and grid cells. Drawing goes to a callback, so the
 * tests can record or count it. Discs are numbered from 1, the first disc_count of them active and
 * the rest up to 32 hidden. The last test covers the separate rule that turns a hit count into
 * piston steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "apps/gas/disc_model.h"
#include "apps/gas/gas_simulation.h"

namespace {

using apps::gas::DiscModel;

struct Disc {
  int x, y, dx, dy;
  bool operator==(const Disc&) const = default;
};

// Lets a failed comparison print discs as numbers; it has to stand in the namespace of Disc to be
// found.
std::ostream& operator<<(std::ostream& out, const Disc& d) {
  return out << "(" << d.x << "," << d.y << " v " << d.dx << "," << d.dy << ")";
}

// Fills both records of a disc, its slot and its grid cell. With the cell left out, other discs
// would not find this one in their way.
DiscModel ModelWith(const std::vector<Disc>& discs, int piston = 26) {
  DiscModel m;
  m.piston_column = static_cast<std::int16_t>(piston);
  m.disc_count = static_cast<std::int16_t>(discs.size());
  for (std::size_t i = 0; i < discs.size(); ++i) {
    const std::size_t k = i + 1;
    m.slots.x[k] = static_cast<std::int16_t>(discs[i].x);
    m.slots.y[k] = static_cast<std::int16_t>(discs[i].y);
    m.slots.dx[k] = static_cast<std::int16_t>(discs[i].dx);
    m.slots.dy[k] = static_cast<std::int16_t>(discs[i].dy);
    m.grid.Set(discs[i].x, discs[i].y, m.marker_code);
  }
  return m;
}

std::vector<Disc> DiscsOf(const DiscModel& m) {
  std::vector<Disc> out;
  for (int i = 1; i <= m.disc_count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    out.push_back({m.slots.x[k], m.slots.y[k], m.slots.dx[k], m.slots.dy[k]});
  }
  return out;
}

struct StepCase {
  const char* name;
  std::vector<Disc> before;
  std::vector<std::pair<int, int>> stale_cells;  // occupied codes without a disc
  std::vector<Disc> after;
  int hits;
};

// In the piston case disc 1 turns round at column 25 and the hit counts, but column 24 is taken.
// The two swap directions, so disc 1 stays with (0,1) and disc 2, moved later in the same step,
// leaves for column 23 with (-1,0).
TEST(DiscModel, OneStepMovesReflectsAndExchanges) {
  const StepCase cases[] = {
      {"left and top wall in one step", {{3, 2, -1, -1}}, {}, {{4, 3, 1, 1}}, 0},
      {"bottom wall", {{10, 14, 0, 1}}, {}, {{10, 13, 0, -1}}, 0},
      {"piston hit counts though the target is taken",
       {{25, 5, 1, 0}, {24, 5, 0, 1}},
       {},
       {{25, 5, 0, 1}, {23, 5, -1, 0}},
       1},
      {"head-on: one exchange, the second moves on",
       {{5, 5, 1, 0}, {6, 5, -1, 0}},
       {},
       {{5, 5, -1, 0}, {7, 5, 1, 0}},
       0},
      {"a later disc meets an earlier one's new cell",
       {{5, 5, 1, 0}, {7, 5, -1, 0}},
       {},
       {{6, 5, -1, 0}, {7, 5, 1, 0}},
       0},
      {"a stale cell is entered", {{5, 5, 1, 0}}, {{6, 5}}, {{6, 5, 1, 0}}, 0},
  };
  for (const StepCase& c : cases) {
    DiscModel m = ModelWith(c.before);
    for (auto [x, y] : c.stale_cells) m.grid.Set(x, y, apps::gas::kFrameCell);
    std::vector<std::pair<int, int>> draws;
    m.MoveDiscs([&](int x, int y) { draws.emplace_back(x, y); });
    EXPECT_EQ(DiscsOf(m), c.after) << c.name;
    EXPECT_EQ(m.piston_hits, c.hits) << c.name;
    // Every move erases and redraws by exclusive-or; the cell left holds 32, the new one 0.
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      const Disc& from = c.before[i];
      const Disc& to = c.after[i];
      // A disc that only exchanged directions has not moved, so no new cell or drawing is expected
      // for it.
      if (from.x == to.x && from.y == to.y) continue;
      EXPECT_EQ(m.grid.At(to.x, to.y), apps::gas::kMovedCell) << c.name;
      EXPECT_NE(std::find(draws.begin(), draws.end(), std::make_pair(8 * to.x, 8 * to.y)),
                draws.end())
          << c.name;
    }
  }
}

TEST(DiscModel, ShadowWorkKeepsEveryStepAlike) {
  // With one active disc the 31 hidden slots are moved (two drawings at (1, 1) each); with 32
  // discs there are none.
  for (int count : {1, 32}) {
    DiscModel m;
    m.disc_count = static_cast<std::int16_t>(count);
    for (std::size_t k = 1; k <= 32; ++k) {
      const auto x = static_cast<std::int16_t>(3 + (k % 20));
      const auto y = static_cast<std::int16_t>(2 + (k % 13));
      m.slots.x[k] = m.shadow.x[k] = x;
      m.slots.y[k] = m.shadow.y[k] = y;
      m.slots.dx[k] = m.shadow.dx[k] = 1;
      m.slots.dy[k] = m.shadow.dy[k] = (k % 2) ? 1 : -1;
    }
    int hidden = 0;
    // Active discs are drawn at 8 times their cell, so (1, 1) can only come from a hidden slot: 31
    // slots with two drawings each give 62.
    m.MoveDiscs([&](int x, int y) { hidden += x == 1 && y == 1; });
    EXPECT_EQ(hidden, count == 1 ? 62 : 0) << count;
  }
}

// Slot 2 starts at column 28, far behind the piston at 12. The bounds are checked from the first
// step on, so a single MoveDiscs call must bring it back into columns 3 to 11.
TEST(DiscModel, HiddenSlotsStayInsideWhenThePistonMovesIn) {
  // A hidden slot left standing behind the piston used to run off to the right for ever and
  // then past the end of the grid.
  DiscModel m;
  m.disc_count = 1;
  m.slots.x[1] = 5, m.slots.y[1] = 5, m.slots.dx[1] = 1, m.slots.dy[1] = 1;
  for (std::size_t k = 2; k <= 32; ++k) {
    m.shadow.x[k] = static_cast<std::int16_t>(k == 2 ? 28 : 3 + (k % 10));
    m.shadow.y[k] = static_cast<std::int16_t>(2 + (k % 13));
    m.shadow.dx[k] = 1;
    m.shadow.dy[k] = 1;
  }
  m.piston_column = 12;
  for (int step = 0; step < 3000; ++step) {
    m.MoveDiscs([](int, int) {});
    for (std::size_t k = 2; k <= 32; ++k) {
      ASSERT_GE(m.shadow.x[k], 3) << step;
      ASSERT_LE(m.shadow.x[k], 11) << step;
      ASSERT_GE(m.shadow.y[k], 2) << step;
      ASSERT_LE(m.shadow.y[k], 14) << step;
    }
  }
}

// Writes outside the grid must be dropped, and reads there give the frame code, even after a 0 was
// written to the same place.
TEST(DiscModel, GridIgnoresCellsOutsideIt) {
  apps::gas::DiscGrid g;
  g.Set(40, 25, 0);  // index 1040
  g.Set(0, 0, 0);    // index 0, never used
  EXPECT_EQ(g.At(40, 25), apps::gas::kFrameCell);
  EXPECT_EQ(g.At(-1, 0), apps::gas::kFrameCell);
  EXPECT_EQ(g.At(39, 24), apps::gas::kEmptyCell);
}

// The expected values are exact, not just a trend: at target 50, 62 hits ask for one step and 63
// for none. The direction is checked even when the count is 0, as with 45 hits, which give smaller
// without a step.
TEST(Regulation, StepsTowardsTheTarget) {
  struct Case {
    int target, hits;
    bool smaller;
    int steps;
  };
  const Case cases[] = {
      {50, 30, true, 1},  {50, 47, false, 0}, {50, 62, false, 1},   {50, 63, false, 0},
      {50, 20, true, 2},  {50, 8, true, 2},   {50, 0, true, 3},     {200, 190, false, 1},
      {50, 56, false, 0}, {50, 45, true, 0},  {50, 999, false, 78},
  };
  for (const Case& c : cases) {
    const auto r = apps::gas::RegulationFor(c.target, c.hits);
    EXPECT_EQ(r.smaller, c.smaller) << c.target << " " << c.hits;
    EXPECT_EQ(r.count, c.steps) << c.target << " " << c.hits;
  }
}

}  // namespace
