// The five-second evaluation of the piston hits, the area regulation, the two modes and the
// bars of the parameter table.
#include <cmath>
#include <cstdlib>

#include "apps/gas/gas_simulation.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::gas {

using namespace text::literals;

namespace {
constexpr float kPeriodSeconds = 5;
// Fifteen character columns of 8 pixels, the same width that is blanked before a bar is drawn.
constexpr float kBarLimit = 120;

// Turns 100 into 60 pixels; from 200 upwards the bar stays at its full 120.
float Scaled(float value) {
  const float bar = value * 12 / 20;
  return bar > kBarLimit ? kBarLimit : bar;
}
}  // namespace

// Runs at every poll but does nothing until five seconds have passed. Then it either shows the
// hits or regulates the area, and starts a new period.
void GasSimulation::Evaluate() {
  const float now = rt_.clock.Timer();
  // Past midnight the clock starts again from 0: the period starts anew.
  if (now < period_start_) period_start_ = now;
  if (now < period_start_ + kPeriodSeconds) return;
  if (simulation_mode_ == 0) {
    if (model_.piston_hits > 999) model_.piston_hits = 999;
    WriteNumber(HitsRow(), 35, model_.piston_hits, 1, 1);
    EvaluationTick();
    if (!newer()) {
      bar_value_ = static_cast<float>(model_.piston_hits) / 1.25F;
      DrawValueBar(24);
    } else if (!automatic_) {
      // FillBar takes pixels as they are, so this branch scales first; DrawValueBar in the older
      // branch scales by itself.
      bar_value_ = Scaled(static_cast<float>(model_.piston_hits) / 1.25F);
      At(23, 19, std::string(15, ' '));
      FillBar(23, 1);
    } else {
      PlotAutoMeasurement();
    }
  } else {
    RegulateArea();
  }
  // The timer is read again so that the time spent on drawing and regulating doesn't shorten the
  // next period.
  period_start_ = rt_.clock.Timer();
  model_.piston_hits = 0;
}

// Calls for a smaller area when the hits are at least a tenth below the target: for 50 that means
// 45 or fewer. With 100 hits against 50, 50 / 12 = 4.17, less 1 is 3.17, which gives three steps
// towards a larger area.
RegulationSteps RegulationFor(int target_hits, int piston_hits) {
  RegulationSteps r;
  const float tolerance = static_cast<float>(target_hits) / 10;
  r.smaller = static_cast<float>(piston_hits) <= static_cast<float>(target_hits) - tolerance;
  float steps = static_cast<float>(std::abs(target_hits - piston_hits)) / 12;
  if (steps > 1) steps -= 1;
  r.count = static_cast<int>(std::nearbyint(steps));
  return r;
}

// The step count is fixed before the loop because MovePiston resets the hits. ShowNotPossible sets
// regulation_used_up_ at a limit, which ends the remaining steps.
void GasSimulation::RegulateArea() {
  const RegulationSteps steps = RegulationFor(target_hits_, model_.piston_hits);
  step_direction_ = steps.smaller ? 1 : 0;
  const int n = steps.count;
  regulation_used_up_ = false;
  for (int i = 0; i < n && !regulation_used_up_; ++i) {
    if (model_.piston_column > 7 && model_.piston_column < 32) {
      // Set around each step to suppress the change label; a refusal is then headed "Regeln:".
      silent_step_flag_ = 1;
      MovePiston();
      silent_step_flag_ = 0;
    }
  }
  // MovePiston leaves the area value alone in this mode, so it is worked out once after the last
  // step.
  area_value_ = static_cast<std::int16_t>(AreaOf(model_.piston_column));
  At(AreaRow(), 35, Number(area_value_));
  EvaluationTick();
  if (newer()) {
    bar_value_ = Scaled(static_cast<float>(area_value_) / 2.5F);
    At(22, 19, std::string(15, ' '));
    FillBar(22, 1);
  } else {
    bar_value_ = static_cast<float>(area_value_) / 2.5F;
    DrawValueBar(23);
  }
}

void GasSimulation::ShowCountMode() {
  Click();
  // The labels are written only on a real change of mode. Set-up therefore puts the mode to 1
  // before calling this, to force the first display.
  if (simulation_mode_ == 0) return;
  simulation_mode_ = 0;
  if (newer()) {
    if (!automatic_) DrawTextAtPixel(149, 12, "Modus1: Zählen der Stöße auf den Kolben"_cp);
    At(22, 16, "  ");
    if (!automatic_) At(23, 16, "->");
    WriteNumber(23, 35, target_hits_, 1, 1);
  } else {
    At(14, 34, "Modus1");
    At(16, 34, "Zählen"_cp);
    At(17, 34, " der ");
    At(18, 34, "Stöße"_cp);
    At(23, 16, "  ");
    At(24, 16, "->");
    WriteNumber(24, 35, target_hits_, 1, 1);
  }
}

void GasSimulation::ShowRegulateMode() {
  Click();
  if (simulation_mode_ == 1) return;
  simulation_mode_ = 1;
  if (newer()) {
    DrawTextAtPixel(149, 12, "Modus2:Zählen und Nachregeln der Fläche"_cp);
    At(23, 16, "  ");
    At(22, 16, "->");
    WriteNumber(23, 35, target_hits_, 1, 1);
  } else {
    At(14, 34, "Modus2");
    At(16, 34, "Regeln");
    At(17, 34, " der ");
    At(18, 34, "Fäche"_cp);
    At(24, 16, "  ");
    At(23, 16, "->");
    WriteNumber(24, 35, target_hits_, 1, 1);
  }
}

void GasSimulation::ClearBarLabels() {
  for (int r = 20; r <= 24; ++r) At(r, 23, "-           ");
}

// Sets the raw value for the chosen quantity and lets DrawValueBar scale it. Speed level 16 gives
// 130 and so 78 pixels; level 30 gives 200, exactly the full bar.
void GasSimulation::SelectBar(int quantity) {
  if (selected_bar_ == 0) ClearBarLabels();
  selected_bar_ = quantity;
  switch (quantity) {
    case 1:
      bar_value_ = 5.0F * static_cast<float>(speed_level_) + 50;
      break;
    case 2:
      bar_value_ = 6.25F * static_cast<float>(model_.disc_count);
      break;
    case 3:
      // During regulation the area bar is left to RegulateArea, which draws it after its steps.
      if (simulation_mode_ == 0) bar_value_ = static_cast<float>(area_value_) / 2.5F;
      break;
    case 4:
      if (simulation_mode_ == 1) bar_value_ = static_cast<float>(target_hits_) / 1.25F;
      break;
    default:
      break;
  }
  DrawValueBar((newer() ? 19 : 20) + quantity);
}

// Expects an unscaled bar_value_ and replaces it with the pixel length. A second call without a
// new value would shrink it again, from 100 to 60 to 36.
void GasSimulation::DrawValueBar(int row) {
  if (automatic_) return;
  bar_value_ = Scaled(bar_value_);
  // A shorter bar wouldn't cover a longer old one, so the field is blanked first.
  At(row, 19, std::string(15, ' '));
  FillBar(row, runtime::Graphics::kDefault);
}

// Draws three pixel lines inside the text row, for row 20 from y = 154 to 156. The value must
// already be limited to the bar's width.
void GasSimulation::FillBar(int row, int colour) {
  graphics_.Line(144, 8 * row - 4, 144 + static_cast<double>(bar_value_), 8 * row - 6, colour,
                 runtime::Graphics::LineKind::kFilledBox);
}

}  // namespace apps::gas
