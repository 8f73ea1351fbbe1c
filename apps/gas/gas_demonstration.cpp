// The demonstration: the disc model explained step by step on an enlarged field, ending in a
// live example of two large discs.
#include <cmath>

#include "apps/gas/gas_simulation.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::gas {

using namespace text::literals;

namespace {
const std::string kFull{"█"_cp};
// Seven blanks from column 34 reach column 40, so one write clears a whole side label.
const std::string kSeven(7, ' ');
const std::string kBlanks39(39, ' ');
const std::string kBlanks38(38, ' ');

// Rounds towards minus infinity, where a bare cast would round towards zero: -0.5 gives -1, not 0.
int Floor(float v) {
  return static_cast<int>(std::floor(v));
}
}  // namespace

// The script and the live example share one exit for Esc: DemoEnded, thrown from the waits or the
// live loop, lands here so that the text screen is restored. The live loop has no other way out.
// If the graphics screen can't be entered, nothing is drawn and nothing is restored.
void GasSimulation::RunDemonstration() {
  if (!EnterGraphicsScreen()) return;
  try {
    graphics_.Circle(16, 16, 16, 3);
    graphics_.Paint(12, 12, 3, 3);
    // The buffer gets its size before Get fills it. Corners 0 and 32 both count, hence 33 by 33,
    // and the copy has to be taken before Cls wipes the drawing.
    big_disc_.assign(graphics_.BlockWords(33, 33), 0);
    graphics_.Get(0, 0, 32, 32, big_disc_);
    rt_.console.Cls();
    demo_sound_code_ = newer() ? 0 : signal_code_;
    DemoScript();
    DemoLiveExample();
  } catch (const DemoEnded&) {
  }
  RestoreHerculesText();
}

// XOR makes a second call at the same spot remove the disc. Callers must therefore pair their
// calls with identical coordinates; an offset of one pixel would leave remnants.
void GasSimulation::DrawBigDisc(int x, int y) {
  graphics_.Put(x, y, big_disc_, runtime::PutAction::kXor);
}

void GasSimulation::DemoEndHint() {
  At(6, 34, kSeven);
  At(7, 34, kSeven);
  DrawTextAtPixel(44, 280, "Ende: ");
  DrawTextAtPixel(52, 280, "[Esc] ");
  graphics_.Line(268, 32, 316, 56, runtime::Graphics::kDefault, runtime::Graphics::LineKind::kBox);
}

// Leaves an inner area 128 pixels high, from y = 20 to 147, which holds four cells of 32. The half
// blocks in rows 3 and 19 supply the extra four pixels at top and bottom.
void GasSimulation::DrawDemoField() {
  auto& con = rt_.console;
  con.Cls();
  for (int k = 3; k <= 34; ++k) {
    At(3, k + 1, "▀"_cp);
    At(19, k + 1, "▄"_cp);
  }
  At(3, 3, kFull);
  At(19, 3, kFull);
  At(2, 35, kFull);
  At(20, 35, kFull);
  for (int k = 2; k <= 18; ++k) {
    At(k + 1, 3, kFull);
    At(k + 1, 33, kFull);
  }
  for (int r = 10; r <= 12; ++r) {
    for (int c = 34; c <= 39; ++c) At(r, c, kFull);
  }
  // Cuts the piston in column 33 (x = 256 to 263) visibly free from the upper and lower walls.
  graphics_.Line(256, 20, 263, 20, 0);
  graphics_.Line(256, 147, 263, 147, 0);
  std::string line;
  for (int i = 0; i < 39; ++i) line += "─"_cp;
  AtLine(21, 1, line);
  if (newer()) {
    At(1, 1, " Rondellino-PC   Computer-Teilchenmodell");
    DemoEndHint();
  } else {
    OpenInlet();
    At(1, 1, "Rondellino-PC    Computer-Teilchenmodell");
  }
}

// A cell is five columns wide and four rows high, matching the discs' 40 by 32 pixel step. Both
// starts in use end at row 18: 4 + 3 * 4 + 3 - 1 = 18 and 8 + 2 * 4 + 3 - 1 = 18. Another start
// row would need its own group count.
void GasSimulation::DrawCellGrid(int first_row) {
  const std::string_view bars = "    │    │    │    │    │"_cp;
  const std::string_view rule = " ─── ──── ──── ──── ──── ─── "_cp;
  int row = first_row;
  const int groups = first_row == 4 ? 3 : 2;
  for (int g = 0; g < groups; ++g) {
    for (int i = 0; i < 3; ++i) At(row++, 4, bars);
    At(row++, 4, rule);
  }
  for (int i = 0; i < 3; ++i) At(row++, 4, bars);
}

// Fills rows 22 onwards without clearing them first, so texts are padded with blanks to cover
// longer predecessors. A list of two leaves row 24 as it was.
void GasSimulation::BottomTexts(std::initializer_list<std::string_view> lines) {
  int row = 22;
  for (std::string_view line : lines) At(row++, 1, line);
}

// Waits for a key or for 10 * n seconds, so n = 2 means 20 seconds. Returns the key, or an empty
// text when time runs out; Esc throws DemoEnded instead.
std::string GasSimulation::PauseDemo(float n) {
  if (demo_sound_code_ == 39) {
    Tone(1000, 1);
  } else {
    Tone(1800, 2);
  }
  const float start = rt_.clock.Timer();
  for (;;) {
    const std::string key = rt_.console.KeyText();
    if (key == "\x1b") throw DemoEnded{};
    if (!key.empty()) return key;
    const float now = rt_.clock.Timer();
    // A timer below the start value means midnight has passed; without this test the wait could
    // last almost a day.
    if (now >= start + 10 * n || now < start) return "";
  }
}

// Keys and time are checked once per blink of about a second, so t = 0.2 gives two blinks. The
// label is blank on return, and callers that want it to stay must write it again. With in_live
// set, Esc merely ends the blinking like other keys.
void GasSimulation::BlinkDemoLabel(const std::string& label, int row, int column, float t,
                                   bool in_live) {
  const float start = rt_.clock.Timer();
  for (;;) {
    const std::string key = rt_.console.KeyText();
    if (key == "\x1b" && !in_live) throw DemoEnded{};
    if (!key.empty()) break;
    const float now = rt_.clock.Timer();
    if (now >= start + 10 * t || now < start) break;
    At(row, column, label);
    WaitSeconds(0.5F);
    At(row, column, std::string(label.size(), ' '));
    WaitSeconds(0.5F);
  }
  At(row, column, std::string(label.size(), ' '));
}

// A negative x skips PSet, so the arrow starts where the previous drawing left the pen. The
// vertical moves add up to -1 - 3 + 5 + 5 - 3 - 1 = 2, so chained arrows begin slightly apart
// around a small ring.
void GasSimulation::DrawArrow(int x, int y, int angle) {
  if (x >= 0) graphics_.PSet(x, y);
  graphics_.Draw("TA" + std::to_string(angle) + "U1R44U3F5G5U3L44U1");
}

// Each step builds on the picture left by the one before, above all on which big disc is currently
// visible, so steps can't be reordered freely. The keys returned by PauseDemo are ignored: they
// just move the script on.
void GasSimulation::DemoScript() {
  DrawDemoField();
  if (newer()) {
    At(14, 35, "Weiter");
    At(15, 35, "Eine");
    At(16, 35, "Taste");
  }
  PauseDemo(2);
  if (!newer()) {
    ShowEndHint();
    At(14, 35, "Weiter");
    At(15, 35, "Eine");
    At(16, 35, "Taste");
  }
  BottomTexts(
      {"Dies ist ein für den Computerbildschirm"_cp, "entworfener 'Flächenkolbenprober'      "_cp});
  PauseDemo(5);
  DrawCellGrid(4);
  BottomTexts({"Die Fläche ist unterteilt in 'Felder'  "_cp, kBlanks39});
  PauseDemo(5);
  At(24, 1, "Hier sind es 24 Stück. (6*4)           "_cp);
  PauseDemo(5);
  BottomTexts({"Jedes Feld der Fläche kann maximal ein "_cp,
               "'Rondellino' aufnehmen.                 ", kBlanks38});
  DrawBigDisc(103, 84);
  PauseDemo(7);
  BottomTexts({"Das Rondellino bewegt sich, in dem es  ",
               "sein Feld räumt und in eins der acht   "_cp,
               "direkt benachbarten Felder überwechselt."_cp});
  PauseDemo(5);
  demo_sound_code_ = 11;
  for (int a = 0; a < 360; a += 45) {
    DrawArrow(a == 0 ? 118 : -1, 100, a);
    PauseDemo(2);
  }
  demo_sound_code_ = 39;
  // Removes the disc drawn before the arrows, then shows it one cell up and to the right. The next
  // pair of calls takes it back.
  DrawBigDisc(103, 84);
  DrawBigDisc(142, 53);
  PauseDemo(3);
  DrawBigDisc(142, 53);
  DrawBigDisc(103, 84);
  BottomTexts({"Es gibt als insgesamt nur 8 Richtungen,", "in die sich ein Rondellino bewegen     ",
               "kann.                                   "});
  PauseDemo(8);
  // The disc must go before the grid is rewritten; afterwards the same XOR would paint a disc onto
  // the fresh cells.
  DrawBigDisc(103, 84);
  DrawCellGrid(8);
  BottomTexts({"Beim Auftreffen auf eine Begrenzungsli-",
               "nie wechselt es entsprechend den 'Stoß-"_cp,
               "bzw. Impulsgesetzen' seine Richtung.   "});
  // The bounces follow the cells (3,3), (2,4), (1,3), (2,2). The lower wall turns the arrow from
  // 225 to 135 degrees, reversing the vertical part; the left wall turns it from 135 to 45,
  // reversing the horizontal part.
  DrawArrow(118, 100, 225);
  DrawBigDisc(103, 84);
  PauseDemo(4);
  DrawBigDisc(103, 84);
  DrawArrow(77, 133, 135);
  DrawBigDisc(64, 115);
  PauseDemo(4);
  DrawBigDisc(64, 115);
  DrawArrow(39, 99, 45);
  DrawBigDisc(25, 84);
  PauseDemo(4);
  DrawBigDisc(25, 84);
  DrawArrow(79, 65, 45);
  DrawBigDisc(64, 53);
  PauseDemo(6);
  // The grid's characters overwrite the last disc here, so it needs no second XOR.
  DrawCellGrid(4);
  BottomTexts({"Das Computer Programm bietet zwei ver- ",
               "schiedene Möglichkeiten:               "_cp, kBlanks39});
  PauseDemo(2);
  At(14, 34, " Modus1");
  At(15, 34, kSeven);
  graphics_.Line(268, 116, 316, 116);
  At(16, 34, " Zählen"_cp);
  At(17, 34, "  der ");
  At(18, 34, newer() ? " Stöße "_cp : " Stöße"_cp);
  if (newer()) {
    graphics_.Line(268, 100, 319, 144, runtime::Graphics::kDefault,
                   runtime::Graphics::LineKind::kBox);
  }
  BottomTexts({"Die Auftreffer auf die rechte Begren-  ", "zungslinie werden vom Computer mitge-  ",
               "zählt.                                 "_cp});
  BlinkDemoLabel(" Modus1", 14, 34, 10, false);
  At(14, 34, " Modus2");
  graphics_.Line(268, 116, 316, 116);
  At(16, 34, " Regeln");
  At(18, 34, " Fläche"_cp);
  if (newer()) {
    graphics_.Line(268, 100, 319, 144, runtime::Graphics::kDefault,
                   runtime::Graphics::LineKind::kBox);
  }
  BottomTexts({"Wenn die Zahl der Auftreffer von der   ",
               "Vorgabe abweicht, wird die Fläche ent- "_cp,
               "sprechend vergrößert oder verkleinert."_cp});
  BlinkDemoLabel(" Modus2", 14, 34, 10, false);
  if (newer()) {
    for (int r = 13; r <= 18; ++r) At(r, 34, kSeven);
    // The box's lower edge at y = 144 lies just below row 18, so the blanks alone would leave it
    // standing.
    graphics_.Line(268, 100, 319, 144, 0, runtime::Graphics::LineKind::kBox);
  } else {
    At(14, 34, kSeven);
    graphics_.Line(268, 116, 316, 116, 0);
    At(16, 34, kSeven);
    At(18, 34, kSeven);
    At(17, 34, kSeven);
  }
  BottomTexts({"Die Anzahl und die Geschindigkeit der ", "Teilchen sowie der entsprechende Modus",
               "kann auf Tastendruck geändert werden."_cp});
  PauseDemo(10);
}

// Never returns normally. Both discs are entered in the cell table and drawn once before the loop,
// because each move begins by removing the disc from its stored pixel position.
void GasSimulation::DemoLiveExample() {
  At(14, 35, "Stöße:"_cp);
  BottomTexts({"Alle Teilchen verhalten sich gleich.    ",
               "Auch der Betrag ihrer Geschwindigkeiten ",
               "(nicht die Richtung) ist gleich.        "});
  demo_hits_ = 0;
  for (auto& column : demo_cells_) column.fill(0);
  demo_x_[1] = 4, demo_y_[1] = 2, demo_dx_[1] = 1, demo_dy_[1] = 1;
  demo_x_[2] = 2, demo_y_[2] = 1, demo_dx_[2] = -1, demo_dy_[2] = 0;
  for (int i = 1; i <= 2; ++i) {
    demo_cells_[static_cast<std::size_t>(demo_x_[i])][static_cast<std::size_t>(demo_y_[i])] = 1;
    // Cell (4,2) gives pixel (144,52), the upper left corner of the disc's image.
    demo_px_[i] = 40 * demo_x_[i] - 16;
    demo_py_[i] = 32 * demo_y_[i] - 12;
    DrawBigDisc(demo_px_[i], demo_py_[i]);
  }
  for (;;) {
    if (rt_.console.KeyText() == "\x1b") throw DemoEnded{};
    StepTwoDiscExample();
    WaitSeconds(0.8F);
  }
}

// Moves disc 1, then disc 2, on cells 1 to 6 by 1 to 4; indices 0, 7 and 5 stand for the walls.
// From (6,4) with direction (1,1) both parts reverse, one hit is counted and the target becomes
// (5,3).
void GasSimulation::StepTwoDiscExample() {
  auto cell = [this](int x, int y) -> std::uint8_t& {
    return demo_cells_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
  };
  for (int i = 1; i <= 2; ++i) {
    int nx = demo_x_[i] + demo_dx_[i];
    if (nx == 0) {
      demo_dx_[i] = -demo_dx_[i];
      nx = demo_x_[i] + demo_dx_[i];
      Tone(1000, 1);
    }
    if (nx == 7) {
      demo_dx_[i] = -demo_dx_[i];
      nx = demo_x_[i] + demo_dx_[i];
      ++demo_hits_;
      Tone(1800, 2);
      BlinkDemoLabel(" " + std::to_string(demo_hits_), 16, 37, 0.2F, true);
    }
    // The blinking leaves the field blank, so the count is written again.
    At(16, 37, Number(demo_hits_));
    int ny = demo_y_[i] + demo_dy_[i];
    if (ny == 0 || ny == 5) {
      demo_dy_[i] = -demo_dy_[i];
      ny = demo_y_[i] + demo_dy_[i];
      Tone(1000, 1);
    }
    // No disc can meet its own cell here, because reversals and swaps never produce the direction
    // (0,0).
    if (cell(nx, ny) != 0) {
      Tone(1800, 2);
      Tone(1800, 2);
      for (int j = 1; j <= 2; ++j) {
        if (demo_x_[j] == nx && demo_y_[j] == ny) {
          // The discs exchange directions and disc i stays put for this step. If i is 1, disc 2
          // already moves with its new direction in the same pass.
          std::swap(demo_dx_[i], demo_dx_[j]);
          std::swap(demo_dy_[i], demo_dy_[j]);
          break;
        }
      }
      continue;
    }
    // The animation still needs the old cell in demo_x_ and demo_y_, so these change afterwards.
    AnimateDemoMove(i, nx, ny);
    cell(demo_x_[i], demo_y_[i]) = 0;
    demo_x_[i] = nx;
    demo_y_[i] = ny;
    cell(nx, ny) = 1;
  }
}

// Sixteen frames of 0.05 seconds cover 31/32 of the way: from x = 144 to the right the last frame
// is at 182, not 184. The stored pixel position keeps that real spot for the next XOR, while each
// move starts from the cell again, so the difference doesn't add up.
void GasSimulation::AnimateDemoMove(int i, int nx, int ny) {
  const float dx = static_cast<float>(nx - demo_x_[i]) * 40 / 32;
  const auto dy = static_cast<float>(ny - demo_y_[i]);
  DrawBigDisc(demo_px_[i], demo_py_[i]);
  for (int s = 1; s <= 31; s += 2) {
    WaitSeconds(0.05F);
    const int x = Floor(static_cast<float>(40 * demo_x_[i] - 16) + static_cast<float>(s) * dx);
    const int y = Floor(static_cast<float>(32 * demo_y_[i] - 12) + static_cast<float>(s) * dy);
    // The first frame has nothing to remove, since the disc was taken away before the loop.
    if (s > 1) DrawBigDisc(demo_px_[i], demo_py_[i]);
    DrawBigDisc(x, y);
    demo_px_[i] = x;
    demo_py_[i] = y;
  }
}

}  // namespace apps::gas
