// The automatic measuring run: the parameter dialog, the chart and the plotting of the mean
// hits against the varied quantity.
#include <cmath>

#include "apps/gas/gas_simulation.h"
#include "lib/dialog/text_case.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::gas {

using namespace text::literals;

namespace {
// The hits are the measured quantity; the varied and the fixed ones come from kArea to kSpeed, and
// loops below rely on these three being consecutive.
enum Quantity { kHits = 1, kArea = 2, kDiscs = 3, kSpeed = 4 };
// The order matches kFieldRows, and the two fixed fields stay last and adjacent because field -
// kFixed1 indexes their quantities and values.
enum Field { kVaried, kInterval, kPasses, kFixed1, kFixed2 };
constexpr int kFieldRows[5] = {7, 10, 13, 18, 20};
constexpr char kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
// Speed steps of one point: the shown speed runs from 12 to 40 in steps of 2.
constexpr int kSpeedIntervalMax = 14;

std::string QuantityName(int q) {
  switch (q) {
    case kHits:
      return std::string(" Stöße/5s "_cp);
    case kArea:
      return std::string("  Fläche  "_cp);
    case kDiscs:
      return "  Anzahl  ";
    default:
      return " Geschw.  ";
  }
}

int Round(float v) {
  return static_cast<int>(std::nearbyint(v));
}

// The interval brought into the range the varied quantity allows.
int IntervalInRange(int quantity, int interval) {
  switch (quantity) {
    case kArea:
      return interval < 13 || interval > 130 ? 13 : interval;
    case kDiscs:
      return interval < 1 || interval > 20 ? 1 : interval;
    default:
      return interval < 1 || interval > kSpeedIntervalMax ? 1 : interval;
  }
}
}  // namespace

std::string GasSimulation::FieldText(int value) const {
  return dialog::PadRight(" " + Number(value), 11);
}

int GasSimulation::CurrentValueOf(int quantity) const {
  switch (quantity) {
    case kArea:
      return AreaOf(model_.piston_column);
    case kDiscs:
      return model_.disc_count;
    default:
      return speed_level_;  // the shown speed while the dialog runs
  }
}

// Writes the value straight into the model and wraps it at the ends, changing the caller's copy so
// that the dialog shows what was applied. One disc more than 32 gives 1, and one fewer than 1
// gives 32.
void GasSimulation::ApplyFixedValue(int quantity, int& value) {
  switch (quantity) {
    case kArea:
      if (value > 351) {
        // Column 10 has the area 78; the dialog shows what the piston gives.
        model_.piston_column = 10;
        value = 78;
      } else if (value < 72) {
        model_.piston_column = 31;
        value = 351;
      } else {
        // One piston column is worth 13 units of area, offset by 4: 91 / 13 + 4 gives column 11.
        // This has to agree with the end values above, 78 for column 10 and 351 for column 31.
        model_.piston_column = static_cast<std::int16_t>(Round(static_cast<float>(value) / 13 + 4));
      }
      break;
    case kDiscs:
      if (value > 32) value = 1;
      if (value < 1) value = 32;
      model_.disc_count = static_cast<std::int16_t>(value);
      break;
    default:
      if (value > 40) value = 12;
      if (value < 12) value = 40;
      speed_level_ = static_cast<std::int16_t>(value);
      break;
  }
}

void GasSimulation::ShowField(int field, bool highlighted) {
  const int row = kFieldRows[field];
  switch (field) {
    case kVaried:
      At(row, 29, QuantityName(varied_quantity_));
      break;
    case kInterval:
      At(row, 29, FieldText(interval_));
      break;
    case kPasses:
      At(row, 29, FieldText(passes_));
      break;
    default:
      At(row, 29, FieldText(fixed_value_[field - kFixed1]));
      break;
  }
  if (!highlighted) return;
  // The ten cells from column 29 are copied and put back inverted. Writing the field again without
  // the highlight restores normal text, which is how the dialog removes the old marking.
  std::vector<std::int16_t> cells(graphics_.BlockWords(80, 8));
  const int y = 8 * (row - 1);
  graphics_.Get(224, y, 303, y + 7, cells);
  graphics_.Put(224, y, cells, runtime::PutAction::kPreset);
}

// Call it with 0 before 1, since only 0 works out which quantities are fixed. With discs varied,
// these are area and speed. The varied quantity must be one of the three, or the loop would
// collect three entries instead of two.
void GasSimulation::EnterFixedField(int which) {
  if (which == 0) {
    int k = 0;
    for (int q = kArea; q <= kSpeed; ++q) {
      if (q != varied_quantity_) fixed_[k++] = q;
    }
    At(18, 3, QuantityName(fixed_[0]));
    At(20, 3, QuantityName(fixed_[1]));
  } else {
    At(20, 3, QuantityName(fixed_[1]));
  }
  // The starting value comes from the model, where earlier edits were already applied, so
  // returning to a field does not lose them.
  fixed_value_[which] = CurrentValueOf(fixed_[which]);
  ApplyFixedValue(fixed_[which], fixed_value_[which]);
}

void GasSimulation::EditAutoParameters() {
  auto& con = rt_.console;
  // Inside the dialog the speed is the shown one, 10 above the stored level: level 2 reads 12 and
  // level 30 reads 40. The subtraction after the loop must stay paired with this.
  speed_level_ = static_cast<std::int16_t>(speed_level_ + 10);
  con.Cls();
  const std::string_view top = "╔══════════════════════════════════════╗"_cp;
  const std::string_view bar = "╠══════════════════════════════════════╣"_cp;
  const std::string_view thin = "╟──────────────────────────────────────╢"_cp;
  const std::string_view empty = "║                                      ║"_cp;
  const std::string_view rows[24] = {
      top,
      "║    Einstellung der Parameter:        ║"_cp,
      bar,
      "║ Welche Größe soll                    ║"_cp,
      "║ 'gemessen'  werden?                  ║"_cp,
      thin,
      "║ Welche Größe soll vorge-             ║"_cp,
      "║ geben variiert werden?               ║"_cp,
      thin,
      "║ In welchen Abständen soll            ║"_cp,
      "║ variiert werden?                     ║"_cp,
      thin,
      "║ Wieviele Durchgänge sollen           ║"_cp,
      "║ jeweils gemittelt werden?            ║"_cp,
      bar,
      "║ Nicht automat. veränderbare Größen:  ║"_cp,
      bar,
      empty,
      thin,
      empty,
      bar,
      empty,
      empty,
      "╚══════════════════════════════════════╝"_cp,
  };
  for (int r = 0; r < 24; ++r) At(r + 1, 1, rows[r]);
  At(7, 29, QuantityName(varied_quantity_));
  At(10, 31, Number(interval_));
  At(13, 31, Number(passes_));
  for (int r : {18, 20}) {
    At(r, 3, QuantityName(varied_quantity_));
    At(r, 29, QuantityName(varied_quantity_));
  }
  At(22, 3, "Ändern mit CURSOR-Tasten \x18 \x19 und \x1a"_cp);
  At(23, 3, "- - ENDE mit [Esc] oder [Enter] - -");
  At(4, 29, QuantityName(kHits));

  int field = kVaried;
  ShowField(field, true);
  for (;;) {
    const std::string key = con.KeyText();
    // Both keys end the dialog in the same way; Esc does not undo edits, as they have already been
    // applied.
    if (key == "\r" || key == "\x1b") break;
    // Cursor keys arrive as a zero character followed by a scan code. An empty result, when no key
    // is waiting, also fails this test and the loop polls again.
    if (key.size() != 2 || key[0] != '\0') continue;
    const char scan = key[1];
    if (scan == kUp || scan == kDown) {
      ShowField(field, false);
      if (scan == kDown) {
        // Down wraps from the last field to the first while up stops at the first, so the second
        // fixed field is reached only through the first, which fills in both quantities.
        field = field == kFixed2 ? kVaried : field + 1;
        if (field == kFixed1) EnterFixedField(0);
        if (field == kFixed2) EnterFixedField(1);
      } else if (field == kVaried) {
        At(4, 29, QuantityName(kHits));
      } else {
        --field;
        if (field == kFixed1) EnterFixedField(0);
      }
      ShowField(field, true);
      continue;
    }
    if (scan != kLeft && scan != kRight) continue;
    const int sign = scan == kRight ? 1 : -1;
    switch (field) {
      case kVaried: {
        int v = varied_quantity_ + sign;
        if (v == 0) v = 4;
        // Right from speed gives 5, then 1, and the next test turns that into area, since hits
        // cannot be varied.
        if (v == 5) v = 1;
        if (v == kHits) v = kArea;
        varied_quantity_ = v;
        // An interval of the previous quantity may mean nothing for this one.
        const int fitted = IntervalInRange(v, interval_);
        if (fitted != interval_) {
          // This row is written here because the redraw at the end of the loop covers only the
          // current field.
          interval_ = fitted;
          At(10, 29, FieldText(interval_));
        }
        break;
      }
      case kInterval:
        if (varied_quantity_ == kArea) {
          // Steps of 13 keep the interval at whole piston columns: 130 goes on to 13, and 13 goes
          // back to 130.
          interval_ += 13 * sign;
          if (interval_ > 130) interval_ = 13;
          if (interval_ < 13) interval_ = 130;
        } else {
          const int top_value = varied_quantity_ == kDiscs ? 20 : kSpeedIntervalMax;
          interval_ += sign;
          if (interval_ > top_value) interval_ = 1;
          if (interval_ < 1) interval_ = top_value;
        }
        break;
      case kPasses:
        passes_ += sign;
        if (passes_ > 100) passes_ = 1;
        if (passes_ < 1) passes_ = 100;
        break;
      default: {
        const int which = field - kFixed1;
        fixed_value_[which] += fixed_[which] == kArea ? 13 * sign : sign;
        ApplyFixedValue(fixed_[which], fixed_value_[which]);
        break;
      }
    }
    ShowField(field, true);
  }
  con.Cls();
  speed_level_ = static_cast<std::int16_t>(speed_level_ - 10);
  // The range check has to come before the area interval is divided by 13, since it expects area
  // units. An interval of 39 passes it and then becomes 3 piston columns.
  interval_ = IntervalInRange(varied_quantity_, interval_);
  switch (varied_quantity_) {
    case kArea:
      interval_ = std::max(1, Round(static_cast<float>(interval_) / 13));
      // The varied quantity starts at its low end, whatever the model held before: column 10 with
      // area 78, two discs, or level 2, shown as 12.
      model_.piston_column = 10;
      break;
    case kDiscs:
      model_.disc_count = 2;
      break;
    default:
      speed_level_ = 2;
      break;
  }
}

void GasSimulation::DrawAutoChart() {
  auto& con = rt_.console;
  automatic_ = true;
  for (int r = 17; r <= 24; ++r) At(r, 1, std::string(40, ' '));
  graphics_.Line(30, 135, 30, 190);
  graphics_.Line(25, 178, 160, 178);
  // Four pixels per unit from x = 30, with a mark at every fifth unit. PlotAutoMeasurement uses
  // the same origin and scale for discs and speed, so both have to change together.
  for (int k = 0; k <= 30; k += 5) graphics_.Line(30 + 4 * k, 179, 30 + 4 * k, 183);
  for (int k = 10; k <= 40; k += 10) graphics_.Line(26, 179 - k, 29, 179 - k);
  switch (varied_quantity_) {
    case kArea:
      At(24, 4, "    100  200  300 ");
      break;
    case kDiscs:
      At(24, 4, "     10   20   30 ");
      break;
    default:
      At(24, 4, "10   20   30   40 ");
      break;
  }
  con.Locate(10, 1);
  con.NewLine();
  DrawTextAtPixel(200, 103,
                  varied_quantity_ == kArea    ? "Fläche"_cp
                  : varied_quantity_ == kDiscs ? std::string_view("Teilchen")
                                               : std::string_view("Geschw."));
  if (varied_quantity_ != kSpeed) {
    DrawTextAtPixel(192, 35, "0");
    con.Locate(1, 1);
    con.NewLine();
  }
  DrawTextAtPixel(145, 16, "40");
  DrawTextAtPixel(164, 16, "20");
  DrawTextAtPixel(183, 24, "0");
  AtLine(17, 1, "Stöße/5s "_cp);
  DrawTextAtPixel(141, 184, "Modus 1:Zählen der"_cp);
  DrawTextAtPixel(149, 184, "Stöße a. d. Kolben"_cp);
  graphics_.Line(172, 131, 319, 186, runtime::Graphics::kDefault,
                 runtime::Graphics::LineKind::kBox);
  graphics_.Line(172, 150, 319, 150);
  At(20, 23, " Geschwind.│"_cp);
  At(21, 23, " Anzahl    │"_cp);
  At(22, 23, " Fläche    │ "_cp);
  At(23, 23, " Stöße/5s->│"_cp);
  con.Locate(1, 1);
  con.NewLine();
  if (varied_quantity_ == kDiscs) At(21, 32, "->");
  if (varied_quantity_ == kSpeed) At(20, 33, ">");
  if (varied_quantity_ == kArea) At(22, 32, "->");
  // Lines in colour 0 clear the lowest pixel row of text rows 20 to 24 between x = 185 and x =
  // 280.
  for (int r = 20; r <= 24; ++r) graphics_.Line(185, 8 * r - 1, 280, 8 * r - 1, 0);
  DrawTextAtPixel(199, 192, "Hilfe mit [F9]");
}

// Called once per measuring period. The first period of a point is discarded and the next passes_
// periods are averaged: with three passes, call 1 is skipped, calls 2 to 4 are summed, and call 4
// plots. Hits of 10, 12 and 14 give a mean of 12.
void GasSimulation::PlotAutoMeasurement() {
  ++period_count_;
  if (period_count_ == 1) return;
  hit_sum_ += static_cast<float>(model_.piston_hits);
  if (period_count_ % (passes_ + 1) != 0) return;
  const float mean = hit_sum_ / static_cast<float>(passes_);
  float x = 0;
  switch (varied_quantity_) {
    case kArea:
      // An area of 100 lands at x = 70, near the label 100 under the axis.
      x = static_cast<float>(area_value_) / 2.5F + 30;
      break;
    case kDiscs:
      x = 4.0F * static_cast<float>(model_.disc_count) + 30;
      break;
    default:
      // The stored level is 10 below the shown speed and the axis begins at 10, so no offset is
      // needed: level 2, shown as 12, lands at x = 38.
      x = 4.0F * static_cast<float>(speed_level_) + 30;
      break;
  }
  // One hit is one pixel upwards from the axis at 178, so a mean of 12 is drawn at y = 166.
  const float y = 178 - mean;
  graphics_.Line(x - 1, y - 1, x + 1, y + 1, 2);
  graphics_.Line(x - 1, y + 1, x + 1, y - 1, 2);
  step_direction_ = 0;
  // The interval is reached by repeating single steps; for the area it already counts piston
  // columns.
  for (int i = 0; i < interval_; ++i) {
    switch (varied_quantity_) {
      case kArea:
        ChangeArea();
        break;
      case kDiscs:
        ChangeDiscCount();
        break;
      default:
        ChangeSpeed();
        break;
    }
  }
  // Both are cleared for the next point, so its first period is again left out of the mean.
  hit_sum_ = 0;
  period_count_ = 0;
}

}  // namespace apps::gas
