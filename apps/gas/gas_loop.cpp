// The simulation's set-up, its loop and the parameter keys with their change labels.
#include <cstdlib>

#include "apps/gas/gas_simulation.h"
#include "lib/system/system_helpers.h"
#include "runtime/low_level.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::gas {

using namespace text::literals;

namespace {
constexpr int kSpeedMin = 2, kSpeedMax = 30;
constexpr int kPistonMin = 10, kPistonMax = 31;
// The short pause of a count from 1 to 5000 after "nicht möglich".
constexpr std::uint64_t kCountTo5000Cycles = 50000;
const std::string kFull{"█"_cp};
}  // namespace

// Both formulas count columns from 4: column 26 gives 13 * 22 = 286 or 18 * 22 = 396.
int GasSimulation::AreaOf(int piston_column) const {
  return newer() ? 13 * piston_column - 52 : 18 * piston_column - 72;
}

// The loop ends only by an exception. BackToMenu comes from the Esc action or from a failed
// set-up, and the catch has nothing to restore because ReturnToMenu has done so before throwing.
void GasSimulation::RunSimulation(bool automatic) {
  automatic_ = automatic;
  try {
    SetUpSimulation();
    for (;;) {
      Work(kModelStepCycles);
      model_.MoveDiscs([this](int x, int y) { DrawDisc(x, y); });
      // 32 - SpeedLevel polls; at least one, so that Esc is always read.
      const int poll_limit = 2 * speed_level_ - 1;
      int polls = 0;
      for (int v = 62; v >= poll_limit || polls == 0; v -= 2) {
        PollKeyAndEvaluate();
        ++polls;
      }
    }
  } catch (const BackToMenu&) {
  }
}

// Indexed by the odd code of a key pair, since HandleKey lowers even codes by one. F1 and F2 end
// in 59 and 60 and share entry 59; which of them was pressed survives in step_direction_. Entries
// left at 0 do nothing.
void GasSimulation::FillKeyActionTable() {
  key_action_table_.fill(0);
  key_action_table_[3] = 1;
  key_action_table_[59] = 2;
  key_action_table_[61] = 4;
  key_action_table_[63] = 3;
  key_action_table_[37] = 8;
  key_action_table_[65] = 6;
  key_action_table_[27] = 9;
  key_action_table_[13] = 55;
  key_action_table_[66] = 7;
}

void GasSimulation::SetUpSimulation() {
  auto& con = rt_.console;
  // Reuses the menu exception, so RunSimulation leaves without entering its loop.
  if (!EnterGraphicsScreen()) throw BackToMenu{};
  model_.grid.Fill(kEmptyCell);
  model_.shadow_grid.Fill(kEmptyCell);
  con.Locate(1, 1);
  MakeDiscImage();
  FillKeyActionTable();
  selected_bar_ = 0;
  SelectBar(1);
  model_.piston_column = 26;
  model_.marker_code = 81;
  target_hits_ = 50;
  speed_level_ = 16;
  if (newer()) {
    model_.disc_count = 26;
    // The same value as AreaOf(26) in the newer layout.
    area_value_ = 286;
    simulation_mode_ = 0;
  } else {
    model_.disc_count = 15;
    area_value_ = static_cast<std::int16_t>(AreaOf(26));
  }
  silent_step_flag_ = 0;
  model_.piston_hits = 0;
  if (automatic_) {
    // Starting values for the dialog, which may change them; they have to be set before it opens.
    varied_quantity_ = 3;
    measured_mode_ = 0;
    interval_ = 3;
    passes_ = 2;
    speed_level_ = 22;
    EditAutoParameters();
    // The table shows the area the dialog left the piston at.
    area_value_ = static_cast<std::int16_t>(AreaOf(model_.piston_column));
  }
  con.Cls();
  DrawSimulationFrame();
  con.Locate(1, 1);
  OpenInlet();
  if (newer()) {
    if (!automatic_) DrawParameterTable();
    // Seeding comes before the discs are placed, so that their starting cells differ from run to
    // run.
    rt_.random.Seed(rt_.clock.Timer());
    if (automatic_) DrawAutoChart();
    PlaceStartDiscs();
    CloseInlet();
    At(20, 36, Number(speed_level_ + 10));
    WriteNumber(22, 35, area_value_, 1, 0);
    WriteNumber(21, 36, model_.disc_count, 0, 1);
  } else {
    DrawParameterTable();
    rt_.random.Seed(rt_.clock.Timer());
    PlaceStartDiscsOlder();
    CloseInlet();
    // The key routines themselves fill in the older table. Each also takes one step in the
    // direction step_direction_ holds at that point; with 0, the 15 discs become 16.
    ChangeDiscCount();
    ChangeSpeed();
    ChangeArea();
  }
  // ShowCountMode returns early if mode 0 is already set, so mode 1 is pretended first to get its
  // labels drawn.
  simulation_mode_ = 1;
  ShowCountMode();
  // Taken last, so the time needed for set-up isn't part of the first counting period.
  period_start_ = rt_.clock.Timer();
  if (automatic_) {
    period_count_ = 0;
    hit_sum_ = 0;
  }
}

// The numbers in the speed and count rows are just fillers: set-up overwrites them with the real
// values right after the table and the discs are drawn.
void GasSimulation::DrawParameterTable() {
  auto& con = rt_.console;
  if (newer()) {
    At(20, 1, " F1/F2│Geschwind.│               │  20  "_cp);
    At(21, 1, " F3/F4│Anzahl    │               │  16  "_cp);
    At(22, 1, std::string(" F5/F6│Fläche    │               │"_cp) + Number(area_value_) + " ");
    At(23, 1, " F7/F8│Stöße/5s->│               │   0  "_cp);
  } else {
    At(21, 1, "│F1/F2│Geschwind.│               │  20 │"_cp);
    At(22, 1, "│F3/F4│Anzahl    │               │  16 │"_cp);
    At(23, 1,
       std::string("│F5/F6│Fläche    │               │"_cp) + Number(area_value_) +
           std::string("│"_cp));
    At(24, 1, "│F7/F8│Stöße/5s->│               │   0 │"_cp);
  }
  con.Locate(1, 1);
  con.NewLine();
  // Clears the lowest pixel line of each row, which separates the table's rows; for row 20 that is
  // y = 159.
  for (int r = 20; r <= 24; ++r) graphics_.Line(0, 8 * r - 1, 319, 8 * r - 1, 0);
  if (newer()) {
    graphics_.Line(0, 138, 319, 184, runtime::Graphics::kDefault,
                   runtime::Graphics::LineKind::kBox);
    graphics_.Line(0, 150, 319, 150);
    DrawTextAtPixel(199, 112, "Hilfe mit [F9]");
    con.Locate(12, 35);
  } else {
    graphics_.Line(260, 100, 316, 148, runtime::Graphics::kDefault,
                   runtime::Graphics::LineKind::kBox);
    At(14, 34, "Modus:");
    graphics_.Line(260, 116, 316, 116);
  }
}

// The key comes before the evaluation, so Esc leaves at once through BackToMenu without evaluating
// a finished period. A changed parameter likewise resets the hits before they could be shown.
void GasSimulation::PollKeyAndEvaluate() {
  Work(kPollPassCycles / 2);
  const std::string key = rt_.console.KeyText();
  if (!key.empty()) HandleKey(key);
  Work(kPollPassCycles / 2);
  Evaluate();
}

// Splits a key into action and direction by the parity of its last byte. F3 ends in 61, which is
// odd and means less; F4 ends in 62, becomes 61 and means more. The key text must not be empty,
// because back() needs a character.
void GasSimulation::HandleKey(const std::string& key) {
  int code = static_cast<std::uint8_t>(key.back());
  step_direction_ = 1;
  if (code % 2 == 0) {
    step_direction_ = 0;
    --code;
  }
  // Drops keys already waiting, so that a held key doesn't queue up more steps than are wanted.
  sys::ClearKeyBuffer(lib_);
  // F9 opens the help. Its code 67 has no entry in the table, so no action follows afterwards.
  if (newer() && key.size() == 2 && key[0] == '\0' && key[1] == 67) ShowHelpWindow(1);
  // A key text ending in character 0 would point below the table.
  if (code < 1 || code >= static_cast<int>(key_action_table_.size())) return;
  // ShowChangeLabel uses this as a table index later, which is why it is stored after the range
  // check.
  last_key_code_ = code;
  RunAction(key_action_table_[static_cast<std::size_t>(code)]);
}

void GasSimulation::RunAction(int action) {
  switch (action) {
    case 1:
      CycleDiscSizeLabel();
      break;
    case 2:
      ChangeSpeed();
      break;
    case 3:
    case 7:
    case 8:
      ChangeArea();
      break;
    case 4:
      ChangeDiscCount();
      break;
    case 5:
    case 6:
      ChangeTargetHits();
      break;
    case 9:
      // Throws, so control never reaches the default case and no break is needed.
      ReturnToMenu();
    default:
      break;
  }
}

// Direction 1 lowers the level by 2, direction 0 raises it. The table shows the level plus 10, so
// levels 2 to 30 appear as 12 to 40.
void GasSimulation::ChangeSpeed() {
  label_upper_ = "Geschw.";
  label_lower_ = step_direction_ == 1 ? "kleiner" : "höher  "_cp;
  ShowChangeLabel();
  const int next = speed_level_ + (step_direction_ == 1 ? -2 : 2);
  // The automatic run's dialog can leave an odd level: the keys stop short of the limits.
  if (next < kSpeedMin || next > kSpeedMax) {
    ShowNotPossible();
  } else {
    Click();
    speed_level_ = static_cast<std::int16_t>(next);
    At(SpeedRow(), 36, Number(speed_level_ + 10));
  }
  SelectBar(1);
  model_.piston_hits = 0;
  ShowEndHint();
}

// Discs occupy slots 1 to disc_count without gaps. A new disc takes the slot after the last one,
// and removal always drops the last slot, so nothing has to be moved up.
void GasSimulation::ChangeDiscCount() {
  label_upper_ = "Anzahl ";
  label_lower_ = step_direction_ == 1 ? "kleiner" : "größer "_cp;
  ShowChangeLabel();
  auto& s = model_.slots;
  if (step_direction_ == 0) {
    if (model_.disc_count == kMaxDiscs) {
      ShowNotPossible();
      SelectBar(2);
      model_.piston_hits = 0;
      ShowEndHint();
      return;
    }
    Click();
    ++model_.disc_count;
    const int p = model_.piston_column;
    int x = 0, y = 0;
    // Draws random cells until a free one turns up; it relies on there being one. The newer model
    // also requires the cell to be free in the shadow grid.
    for (;;) {
      OpenInlet();
      if (newer()) {
        x = DrawCell(rt_.random.Next(), p - 2, 2);
        y = DrawCell(rt_.random.Next(), 13, 2);
        if (model_.grid.At(x, y) == kEmptyCell && model_.shadow_grid.At(x, y) == kEmptyCell) break;
      } else {
        x = DrawCell(rt_.random.Next(), p - 3, 3);
        y = DrawCell(rt_.random.Next(), 15, 3);
        if (model_.grid.At(x, y) == kEmptyCell) break;
      }
    }
    const auto k = static_cast<std::size_t>(model_.disc_count);
    model_.grid.Set(x, y, model_.marker_code);
    s.x[k] = static_cast<std::int16_t>(x);
    s.y[k] = static_cast<std::int16_t>(y);
    AnimateDiscEntering();
    DrawDisc(8 * x, 8 * y);
    CloseInlet();
  } else {
    if (model_.disc_count == 1) {
      ShowNotPossible();
      SelectBar(2);
      model_.piston_hits = 0;
      ShowEndHint();
      return;
    }
    Click();
    --model_.disc_count;
    OpenInlet();
    // The count has already been lowered, so the leaving disc is in slot count + 1: going from 15
    // to 14 removes slot 15. Drawing it again at its position takes it off the screen.
    const auto k = static_cast<std::size_t>(model_.disc_count + 1);
    DrawDisc(8 * s.x[k], 8 * s.y[k]);
    AnimateDiscLeaving();
    CloseInlet();
  }
  WriteNumber(CountRow(), 36, model_.disc_count, 0, 1);
  SelectBar(2);
  model_.piston_hits = 0;
  ShowEndHint();
}

// A key press returns to count mode first. RegulateArea calls MovePiston directly instead, which
// keeps its own mode.
void GasSimulation::ChangeArea() {
  ShowCountMode();
  MovePiston();
}

// Moves the piston by one column, for keys as well as for regulation. Direction 0 enlarges the
// area, direction 1 reduces it after pushing back the discs in the way. At a limit the piston
// stays and ShowNotPossible reports it.
void GasSimulation::MovePiston() {
  label_upper_ = "Fläche "_cp;
  label_lower_ = step_direction_ == 1 ? "kleiner" : "größer "_cp;
  ShowChangeLabel();
  auto& s = model_.slots;
  const int n = model_.disc_count;
  bool moved = false;
  if (step_direction_ == 0) {
    if (model_.piston_column == kPistonMax) {
      ShowNotPossible();
    } else {
      // Regulated steps make no click.
      if (simulation_mode_ == 0) Click();
      const int p = ++model_.piston_column;
      // Called before and after the wall is redrawn: the first pass removes the discs next to it,
      // the second puts them back, so the rewritten columns can't damage their images.
      auto redraw_near = [&] {
        for (int i = 1; i <= n; ++i) {
          const auto k = static_cast<std::size_t>(i);
          if (s.x[k] == p - 2) DrawDisc(8 * s.x[k], 8 * s.y[k]);
        }
      };
      redraw_near();
      if (newer()) {
        // With p = 27 the new wall fills x = 216 to 223, which is text column 28, and column 27,
        // the old wall, is blanked. The lines in colour 0 then free its edges from the
        // surroundings.
        graphics_.Line(8 * p, 16, 8 * p + 7, 119, 1, runtime::Graphics::LineKind::kFilledBox);
        for (int r = 3; r <= 15; ++r) At(r, p, " ");
        graphics_.Line(8 * p, 16, 8 * p, 119, 0);
        graphics_.Line(8 * p, 16, 8 * p + 7, 16, 0);
        graphics_.Line(8 * p, 119, 8 * p + 7, 119, 0);
      } else {
        for (int r = 4; r <= 19; ++r) {
          At(r, p + 1, kFull);
          At(r, p, " ");
        }
        graphics_.Line(8 * p, 24, 8 * p, 151, 0);
        graphics_.Line(8 * p, 24, 8 * p + 7, 24, 0);
        graphics_.Line(8 * p, 151, 8 * p + 7, 151, 0);
      }
      redraw_near();
      moved = true;
    }
  } else {
    if (model_.piston_column == kPistonMin) {
      ShowNotPossible();
    } else {
      if (simulation_mode_ == 0) Click();
      const int p = model_.piston_column;
      // Discs in the way are moved before the wall. With the piston at 26, a disc at x = 24 goes
      // to 23, or to 22 if another disc in that row is at 23. Discs moved earlier in this loop
      // already count with their new position.
      for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (s.x[k] < p - 2) continue;
        // Must come before the slot changes, because the old position is needed to remove the
        // image.
        DrawDisc(8 * s.x[k], 8 * s.y[k]);
        // Column P - 4 when another disc already stands in column P - 3 of this row.
        bool taken = false;
        for (int h = 1; h <= n; ++h) {
          const auto m = static_cast<std::size_t>(h);
          if (h != i && s.x[m] == p - 3 && s.y[m] == s.y[k]) taken = true;
        }
        s.x[k] = static_cast<std::int16_t>(taken ? p - 4 : p - 3);
        DrawDisc(8 * s.x[k], 8 * s.y[k]);
      }
      const int q = --model_.piston_column;
      if (newer()) {
        graphics_.Line(8 * q, 16, 8 * q + 7, 119, 1, runtime::Graphics::LineKind::kFilledBox);
        // The column the wall has left is blanked except in rows 8 to 10, where the piston rod
        // grows by one column.
        for (int r = 3; r <= 15; ++r) At(r, q + 2, r >= 8 && r <= 10 ? kFull : " ");
        graphics_.Line(8 * q, 16, 8 * q, 119, 0);
        graphics_.Line(8 * q, 16, 8 * q + 7, 16, 0);
        graphics_.Line(8 * q, 119, 8 * q + 7, 119, 0);
      } else {
        for (int r = 4; r <= 19; ++r) {
          At(r, q + 1, kFull);
          At(r, q + 2, r == 11 || r == 12 ? kFull : " ");
        }
        graphics_.Line(8 * q, 24, 8 * q, 151, 0);
        graphics_.Line(8 * q, 24, 8 * q + 7, 24, 0);
        graphics_.Line(8 * q, 151, 8 * q + 7, 151, 0);
      }
      moved = true;
    }
  }
  // In regulating mode the area is shown by RegulateArea once all steps are done.
  if (moved && simulation_mode_ == 0) {
    area_value_ = static_cast<std::int16_t>(AreaOf(model_.piston_column));
    if (newer()) {
      WriteNumber(22, 35, area_value_, 1, 0);
    } else {
      At(23, 35, Number(area_value_));
    }
  }
  SelectBar(3);
  // Hits counted at the old area would distort the result, so count and period both start afresh.
  period_start_ = rt_.clock.Timer();
  model_.piston_hits = 0;
  ShowEndHint();
}

// Switches to regulating mode first, because the target has an effect only there. The target
// starts at 50 and moves in tens, so testing for exactly 20 and 200 is enough to hold the range.
void GasSimulation::ChangeTargetHits() {
  ShowRegulateMode();
  label_upper_ = step_direction_ == 1 ? "Weniger" : "Mehr   ";
  label_lower_ = "Stöße  "_cp;
  ShowChangeLabel();
  if (step_direction_ == 0) {
    if (target_hits_ == 200) {
      ShowNotPossible();
    } else {
      Click();
      target_hits_ = static_cast<std::int16_t>(target_hits_ + 10);
    }
  } else {
    if (target_hits_ == 20) {
      ShowNotPossible();
    } else {
      Click();
      target_hits_ = static_cast<std::int16_t>(target_hits_ - 10);
    }
  }
  WriteNumber(HitsRow(), 35, target_hits_, 1, 1);
  SelectBar(4);
  model_.piston_hits = 0;
  ShowEndHint();
}

// Goes round the codes 81, 42, 46 and back to 81. ChangeDiscCount enters the current code for a
// new disc; cells already occupied aren't rewritten here.
void GasSimulation::CycleDiscSizeLabel() {
  Click();
  rt_.console.Locate(23, 15);
  if (model_.marker_code == 81) {
    model_.marker_code = 42;
    rt_.console.PrintLine("mittel");
  } else if (model_.marker_code == 42) {
    model_.marker_code = 46;
    rt_.console.PrintLine("klein ");
  } else {
    model_.marker_code = 81;
    rt_.console.PrintLine("gross ");
  }
  SelectBar(4);
  model_.piston_hits = 0;
}

void GasSimulation::ReturnToMenu() {
  RestoreHerculesText();
  throw BackToMenu{};
}

// The label's rows are those that ShowEndHint blanks again at the end of a change. Regulated steps
// skip the label and its pause.
void GasSimulation::ShowChangeLabel() {
  if (silent_step_flag_ == 1) return;
  const int row = newer() ? 4 : 6;
  At(row, 33, std::string(" ") + label_upper_);
  At(row + 1, 33, " " + label_lower_);
  At(row - 1, 33, std::string(8, ' '));
  At(row + 2, 33, std::string(8, ' '));
  // Changing the number of discs skips this pause.
  if (key_action_table_[static_cast<std::size_t>(last_key_code_)] != 4) WaitSeconds(0.3F);
}

// Shows the refused change in a framed message, waits, and clears it. During regulation the upper
// bar is replaced by "Regeln:".
void GasSimulation::ShowNotPossible() {
  const int top = newer() ? 3 : 5;
  At(top + 1, 34, label_upper_);
  At(top + 2, 34, label_lower_);
  At(top + 3, 34, "nicht  ");
  At(top + 4, 34, "möglich"_cp);
  PlaySignal(newer() ? 2 : 4);
  At(top, 34,
     silent_step_flag_ == 1 ? "Regeln:" : kFull + kFull + kFull + kFull + kFull + kFull + kFull);
  At(top + 5, 34, kFull + kFull + kFull + kFull + kFull + kFull + kFull);
  const int p = model_.piston_column;
  // Tells RegulateArea that further steps are pointless; it clears the flag before its next loop.
  if (p == kPistonMin || (p == kPistonMax && silent_step_flag_ == 1)) {
    regulation_used_up_ = true;
    WaitSeconds(2);
  } else {
    WaitSeconds(1);
  }
  runtime::SpendTime(rt_, kCountTo5000Cycles);
  for (int r = top; r <= top + 5; ++r) At(r, 34, std::string(7, ' '));
  // The message reaches into the box around the Esc hint, so the hint is drawn again.
  ShowEndHint();
}

void GasSimulation::ShowEndHint() {
  if (newer()) {
    At(4, 34, std::string(7, ' '));
    At(5, 34, std::string(7, ' '));
    DrawTextAtPixel(69, 280, "Ende: ");
    DrawTextAtPixel(77, 280, "[Esc] ");
    graphics_.Line(268, 58, 316, 78, runtime::Graphics::kDefault,
                   runtime::Graphics::LineKind::kBox);
  } else {
    At(6, 34, std::string(7, ' '));
    At(7, 34, std::string(7, ' '));
    At(11, 35, "Ende: ");
    At(12, 35, "[ESC] ");
    graphics_.Line(268, 76, 316, 96, runtime::Graphics::kDefault,
                   runtime::Graphics::LineKind::kBox);
  }
}

}  // namespace apps::gas
