// The particle-model gas simulation "Rondellino-PC": the title menu, the disc model in its
// vessel with the parameter keys, the five-second counting and the area regulation with their
// bars, the demonstration and, in the newer program, the automatic measuring run and the help
// window. Both programs are this class; `Variant` says which one runs.
//
//   discsimv: Variant::kWithAutoRun  (menu 1 demo, 2 simulation, 3 automatic run, 4 end)
//   discsim:  Variant::kOlder        (menu 1 demo, 2 simulation, 3 end; taller vessel)
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "apps/gas/disc_model.h"
#include "apps/small/frame/program_frame.h"
#include "lib/system/library.h"
#include "runtime/graphics/graphics.h"

namespace runtime {
class Runtime;
}

namespace apps::gas {

enum class Variant { kWithAutoRun, kOlder };

// What the model step and one pass of the poll loop cost in virtual time (PIT cycles): the
// step moves and redraws every disc, a pass reads the keyboard and the clock and compares.
inline constexpr std::uint64_t kModelStepCycles = 23864;  // 20 ms
inline constexpr std::uint64_t kPollPassCycles = 5966;    // 5 ms

// One evaluation of the regulating mode: the direction and the number of piston steps. Every
// count above the target less a tenth of it makes the area larger.
struct RegulationSteps {
  bool smaller = false;
  int count = 0;
};
RegulationSteps RegulationFor(int target_hits, int piston_hits);

// Thrown by ReturnToMenu: leaves the loop for the title menu.
struct BackToMenu {};
// Thrown when Esc ends the demonstration.
struct DemoEnded {};

class GasSimulation {
 public:
  GasSimulation(runtime::Runtime& rt, Variant variant);
  void Main();

 private:
  bool newer() const { return variant_ == Variant::kWithAutoRun; }

  // --- Screens, text at pixels, help, waits, end ------------------------------------------
  void ShowTitleScreen();
  // False when the adapter has no 320x200 screen (a Hercules card without CGA emulation).
  bool EnterGraphicsScreen();
  void RestoreHerculesText();
  [[noreturn]] void EndSimulationProgram();
  void DrawTextAtPixel(int y, int x, std::string_view text);
  void ShowHelpWindow(int page);
  void WaitSeconds(float seconds);
  void WaitTenthSecond() { WaitSeconds(0.1F); }
  void At(int row, int column, std::string_view text);
  void AtLine(int row, int column, std::string_view text);  // with a line end
  std::string Number(int n) const;                          // " 26 "
  void WriteNumber(int row, int column, int n, int pad_below_100, int pad_below_10);
  void Tone(double frequency, double ticks);
  void PlaySignal(int code);
  void Click() { PlaySignal(11); }
  void EvaluationTick() { Tone(1000, 1); }
  // Marks the loop's own work so that its polls are not idle waits.
  void Work(std::uint64_t cycles);

  // --- Vessel and model -------------------------------------------------------------------
  void MakeDiscImage();
  void DrawDisc(int x, int y);
  void DrawSimulationFrame();
  void PlaceStartDiscs();
  void PlaceStartDiscsOlder();
  void OpenInlet();
  void CloseInlet();
  void AnimateDiscEntering();
  void AnimateDiscLeaving();
  void AnimateInlet(bool entering);
  int InletPixelRow() const { return newer() ? 64 : 80; }

  // --- Set-up, loop and keys --------------------------------------------------------------
  void RunSimulation(bool automatic);
  void SetUpSimulation();
  void DrawParameterTable();
  void FillKeyActionTable();
  void PollKeyAndEvaluate();
  void HandleKey(const std::string& key);
  void RunAction(int action);
  void ChangeSpeed();
  void ChangeDiscCount();
  void ChangeArea();
  void MovePiston();
  void ChangeTargetHits();
  void CycleDiscSizeLabel();
  [[noreturn]] void ReturnToMenu();
  void ShowChangeLabel();
  void ShowNotPossible();
  void ShowEndHint();
  int AreaOf(int piston_column) const;
  int SpeedRow() const { return newer() ? 20 : 21; }
  int CountRow() const { return newer() ? 21 : 22; }
  int AreaRow() const { return newer() ? 22 : 23; }
  int HitsRow() const { return newer() ? 23 : 24; }
  int PistonTop() const { return newer() ? 16 : 24; }
  int PistonBottom() const { return newer() ? 119 : 151; }

  // --- Counting, regulation and bars ------------------------------------------------------
  void Evaluate();
  void RegulateArea();
  void ShowCountMode();
  void ShowRegulateMode();
  void SelectBar(int quantity);
  void DrawValueBar(int row);
  void ClearBarLabels();
  void FillBar(int row, int colour);

  // --- Automatic measuring run ------------------------------------------------------------
  void EditAutoParameters();
  void DrawAutoChart();
  void PlotAutoMeasurement();
  std::string FieldText(int value) const;
  void ShowField(int field, bool highlighted);
  void EnterFixedField(int which);
  void ApplyFixedValue(int quantity, int& value);
  int CurrentValueOf(int quantity) const;

  // --- Demonstration ----------------------------------------------------------------------
  void RunDemonstration();
  void DemoScript();
  void DemoLiveExample();
  void DrawDemoField();
  void DrawCellGrid(int first_row);
  void BottomTexts(std::initializer_list<std::string_view> lines);
  std::string PauseDemo(float n);
  void BlinkDemoLabel(const std::string& label, int row, int column, float t, bool in_live);
  void DrawBigDisc(int x, int y);
  void DrawArrow(int x, int y, int angle);
  void DemoEndHint();
  void StepTwoDiscExample();
  void AnimateDemoMove(int i, int nx, int ny);

  runtime::Runtime& rt_;
  sys::Library lib_;
  runtime::Graphics graphics_;
  Variant variant_;
  std::int16_t display_type_code_ = 0;
  bool mono_ = false;

  // Simulation values.
  DiscModel model_;
  std::int16_t speed_level_ = 16;
  std::int16_t area_value_ = 286;
  std::int16_t target_hits_ = 50;
  std::int16_t simulation_mode_ = 0;
  std::int16_t step_direction_ = 0;
  std::int16_t silent_step_flag_ = 0;
  std::string label_upper_, label_lower_;
  bool automatic_ = false;
  std::array<std::int16_t, 261> key_action_table_{};
  int last_key_code_ = 0;
  float period_start_ = 0;
  std::vector<std::int16_t> disc_image_;
  int selected_bar_ = 0;
  float bar_value_ = 0;
  bool regulation_used_up_ = false;

  // Automatic run.
  int varied_quantity_ = 3;
  int measured_mode_ = 0;
  int interval_ = 3;
  int passes_ = 2;
  int period_count_ = 0;
  float hit_sum_ = 0;
  int fixed_[2] = {2, 4};
  int fixed_value_[2] = {0, 0};

  // Demonstration.
  std::vector<std::int16_t> big_disc_;
  int demo_sound_code_ = 0;
  int demo_hits_ = 0;
  int demo_x_[3] = {}, demo_y_[3] = {}, demo_dx_[3] = {}, demo_dy_[3] = {};
  int demo_px_[3] = {}, demo_py_[3] = {};
  std::array<std::array<std::uint8_t, 41>, 41> demo_cells_{};
  int signal_code_ = 0;  // the older program's pause sound, set by the title tick
};

}  // namespace apps::gas
