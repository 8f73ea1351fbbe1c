// The vessel, its inlet, the disc picture and the start placement.
#include "apps/gas/gas_simulation.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::gas {

using namespace text::literals;

namespace {
const std::string kFull{"█"_cp};
const std::string kLowerHalf{"▄"_cp};
const std::string kUpperHalf{"▀"_cp};
}  // namespace

// Draws the disc in the top left corner and reads it back from there, so graphics mode must be on
// and anything already in that corner becomes part of the image. The drawing itself stays on the
// screen.
void GasSimulation::MakeDiscImage() {
  graphics_.Circle(4, 3, 4, 3);
  graphics_.Paint(3, 3, 3, 3);
  disc_image_.assign(graphics_.BlockWords(9, 9), 0);
  graphics_.Get(0, 0, 8, 8, disc_image_);
}

// XOR makes a second call at the same place erase the disc and restore what was beneath it. Each
// move therefore has to repeat the old position exactly before drawing the new one.
void GasSimulation::DrawDisc(int x, int y) {
  graphics_.Put(x, y, disc_image_, runtime::PutAction::kXor);
}

// Draws walls and piston and enters the same cells in the grid as kFrameCell, so it must run
// before the start discs look for empty cells. Grid cells count from 0 and text cells from 1: grid
// cell (c, r) is text row r + 1, column c + 1, and pixel (8c, 8r).
void GasSimulation::DrawSimulationFrame() {
  const int p = model_.piston_column;
  const int top = model_.rows.top_wall, bottom = model_.rows.bottom_wall;
  for (int c = 2; c <= 31; ++c) {
    At(top + 1, c + 1, kLowerHalf);
    model_.grid.Set(c, top, kFrameCell);
  }
  for (int c = 2; c <= 31; ++c) {
    At(bottom + 1, c + 1, kUpperHalf);
    model_.grid.Set(c, bottom, kFrameCell);
  }
  At(top + 1, 33, kFull);
  At(bottom + 1, 33, kFull);
  if (newer()) {
    for (int r = 2; r <= 14; ++r) {
      At(r + 1, 3, kFull);
      model_.grid.Set(2, r, kFrameCell);
      model_.grid.Set(p, r, kFrameCell);
    }
    graphics_.Line(8 * p, 16, 8 * p, 119, 0);
    graphics_.Line(8 * p, 16, 8 * p + 7, 16, 0);
    graphics_.Line(8 * p, 119, 8 * p + 7, 119, 0);
    // Covers the piston's grid cells exactly: with p = 20 the box spans x 160 to 167 and y 16 to
    // 119, which is column 20, rows 2 to 14.
    graphics_.Line(8 * p, 16, 8 * p + 7, 119, 1, runtime::Graphics::LineKind::kFilledBox);
    // The rod reaches from the piston to column 32 wherever the piston stands; in the older
    // program below it is always six cells long.
    for (int r = 7; r <= 9; ++r) {
      for (int c = p; c <= 32; ++c) {
        model_.grid.Set(c, r, kFrameCell);
        At(r + 1, c + 1, kFull);
      }
    }
    OpenInlet();
    At(1, 1, "          Rondellino-PC  ");
    return;
  }
  graphics_.Line(256, 31, 264, 31, 0);
  graphics_.Line(256, 158, 264, 158, 0);
  for (int r = 3; r <= 18; ++r) {
    At(r + 1, 3, kFull);
    model_.grid.Set(2, r, kFrameCell);
    At(r + 1, p + 1, kFull);
    model_.grid.Set(p, r, kFrameCell);
  }
  for (int r = 10; r <= 11; ++r) {
    for (int c = p + 1; c <= p + 6; ++c) {
      model_.grid.Set(c, r, kFrameCell);
      At(r + 1, c + 1, kFull);
    }
  }
  // Colour 0 takes one pixel line off the piston's left, upper and lower edges, which leaves a gap
  // between it and the walls.
  graphics_.Line(8 * p, 24, 8 * p, 151, 0);
  graphics_.Line(8 * p, 24, 8 * p + 7, 24, 0);
  graphics_.Line(8 * p, 151, 8 * p + 7, 151, 0);
  // Has to come after the wall loop, which has just filled the wall column at the inlet's height.
  OpenInlet();
  At(1, 1, "Rondellino-PC    Computer-Teilchenmodell");
}

// Only the picture opens: the grid keeps kFrameCell in the wall column, so for the model the wall
// stays closed. The blanks go into the text row that InletPixelRow names, for example row 9,
// pixels 64 to 71, in the newer program.
void GasSimulation::OpenInlet() {
  const int row = newer() ? 8 : 10;
  const int y = InletPixelRow();
  for (int r = row; r <= row + 2; ++r) At(r, 1, kFull + kFull);
  graphics_.Line(0, y - 1, 24, y - 1, 0);
  graphics_.Line(0, y + 8, 24, y + 8, 0);
  graphics_.Line(0, y, 24, y, 0);
  At(row + 1, 1, "   ");
}

void GasSimulation::CloseInlet() {
  const int row = newer() ? 8 : 10;
  const int y = InletPixelRow();
  At(row, 1, kFull + kFull + kFull);
  // The third block fills the wall column that OpenInlet had blanked.
  At(row + 1, 1, kFull + kFull + kFull);
  At(row + 2, 1, kFull + kFull);
  graphics_.Line(0, y + 8, 24, y + 8, 0);
  graphics_.Line(0, y, 24, y, 0);
}

// Shows the disc at x = 0, 8, 16 and 24, or in reverse when it leaves, for a tenth of a second
// each. The second DrawDisc removes it again, so nothing remains on the screen and the caller
// draws the disc at its real place.
void GasSimulation::AnimateInlet(bool entering) {
  Tone(1800, 1);
  for (int i = 0; i < 4; ++i) {
    const int k = entering ? i : 3 - i;
    DrawDisc(8 * k, InletPixelRow());
    WaitTenthSecond();
    DrawDisc(8 * k, InletPixelRow());
  }
}

void GasSimulation::AnimateDiscEntering() {
  AnimateInlet(true);
}

void GasSimulation::AnimateDiscLeaving() {
  AnimateInlet(false);
}

// Gives all kMaxDiscs slots a place and a direction, and copies both to the shadow. Slots up to
// disc_count enter the real grid and are drawn; the others are marked only in the shadow grid.
void GasSimulation::PlaceStartDiscs() {
  auto& s = model_.slots;
  auto& sh = model_.shadow;
  const int p = model_.piston_column;
  for (int slot = 1; slot <= kMaxDiscs; ++slot) {
    const auto k = static_cast<std::size_t>(slot);
    const bool active = slot <= model_.disc_count;
    int x = 0, y = 0;
    // Tries again while the cell holds frame or disc; a spare slot must also avoid the spare ones
    // placed before it. The loop ends only if a free cell exists.
    do {
      x = DrawCell(rt_.random.Next(), p - 2, 3);
      y = DrawCell(rt_.random.Next(), 13, 2);
    } while (model_.grid.At(x, y) != kEmptyCell ||
             (!active && model_.shadow_grid.At(x, y) != kEmptyCell));
    s.x[k] = sh.x[k] = static_cast<std::int16_t>(x);
    s.y[k] = sh.y[k] = static_cast<std::int16_t>(y);
    if (!active) {
      model_.shadow_grid.Set(x, y, model_.marker_code);
    } else {
      model_.grid.Set(x, y, model_.marker_code);
      AnimateDiscEntering();
      DrawDisc(8 * x, 8 * y);
    }
    int dx = 0, dy = 0;
    // A disc with direction (0, 0) would never move, so both parts are drawn again.
    do {
      dx = DrawCell(rt_.random.Next(), 3, -1);
      dy = DrawCell(rt_.random.Next(), 3, -1);
    } while (dx == 0 && dy == 0);
    s.dx[k] = sh.dx[k] = static_cast<std::int16_t>(dx);
    s.dy[k] = sh.dy[k] = static_cast<std::int16_t>(dy);
  }
}

// Works without the shadow: slots above disc_count get a direction but no position here. The
// ranges are fixed and do not follow the piston column.
void GasSimulation::PlaceStartDiscsOlder() {
  auto& s = model_.slots;
  for (int slot = 1; slot <= kMaxDiscs; ++slot) {
    const auto k = static_cast<std::size_t>(slot);
    if (slot <= model_.disc_count) {
      int x = 0, y = 0;
      do {
        x = DrawCell(rt_.random.Next(), 24, 3);
        y = DrawCell(rt_.random.Next(), 15, 3);
      } while (model_.grid.At(x, y) != kEmptyCell);
      s.x[k] = static_cast<std::int16_t>(x);
      s.y[k] = static_cast<std::int16_t>(y);
      model_.grid.Set(x, y, model_.marker_code);
      AnimateDiscEntering();
      DrawDisc(8 * x, 8 * y);
    }
    int dx = 0, dy = 0;
    do {
      dx = DrawCell(rt_.random.Next(), 3, -1);
      dy = DrawCell(rt_.random.Next(), 3, -1);
    } while (dx == 0 && dy == 0);
    s.dx[k] = static_cast<std::int16_t>(dx);
    s.dy[k] = static_cast<std::int16_t>(dy);
  }
}

}  // namespace apps::gas
