// The title screen and menu, the graphics screen, text drawn at pixel positions, the help
// window, the waits, tones and the program end.
#include <cmath>

#include "apps/gas/gas_simulation.h"
#include "apps/small/shared/clock_wait.h"
#include "lib/system/display_detection.h"
#include "lib/system/system_helpers.h"
#include "pc/regs.h"
#include "runtime/low_level.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::gas {

using namespace text::literals;

namespace {
// Inhalt writes 0x0202 or 0x0303 to this same word, so its own settings never match here.
constexpr std::uint16_t kMailboxMonochrome = 0x0101;

// The title word "Rondellino-PC" in double-line box characters, five rows from column 7; the
// dot of the i is character 1.
const std::string_view kTitleWord[5] = {
    "╔══╗              ║      ║  ║                 ╔══╗ ╔══╗"_cp,
    "║  ║              ║      ║  ║  \x01              ║  ║ ║"_cp,
    "╠═╦╝ ╔══╗ ╔══╗ ╔══╣ ╔══╗ ║  ║  ║ ╔══╗ ╔══╗    ╠══╝ ║"_cp,
    "║ ╚╗ ║  ║ ║  ║ ║  ║ ╠══╝ ║  ║  ║ ║  ║ ║  ║ ══ ║    ║"_cp,
    "╩  ╩ ╚══╝ ╩  ╩ ╚══╝ ╚══╝ ╚═ ╚═ ╩ ╩  ╩ ╚══╝    ╩    ╚══╝"_cp,
};
}  // namespace

// The callback hands a graphics error number to runtime::Raise; the catch in EnterGraphicsScreen
// relies on such errors arriving as RuntimeError.
GasSimulation::GasSimulation(runtime::Runtime& rt, Variant variant)
    : rt_(rt),
      lib_(rt),
      graphics_(rt, [](int number) { runtime::Raise(number); }),
      variant_(variant) {
  model_.with_shadow = newer();
  // Wall rows count cells of 8 pixels. With walls in rows 1 and 15 the inside is rows 2 to 14,
  // pixels 16 to 119; with 2 and 19 it is pixels 24 to 151. PistonTop and PistonBottom hold the
  // same limits and must change together with these.
  model_.rows = newer() ? VesselRows{1, 15} : VesselRows{2, 19};
}

// The outer loop draws the title anew after each run, while the inner one polls and ignores every
// key that is not a menu digit. The end choice needs no break because EndSimulationProgram does
// not return.
void GasSimulation::Main() {
  // Monochrome on a Hercules card or when the mailbox holds 0x0101, a value no program writes.
  display_type_code_ = sys::GetDisplayTypeShort(lib_);
  mono_ = display_type_code_ == frame::kHercules ||
          static_cast<std::uint16_t>(sys::PeekWord(lib_, 0x40, 0xF0)) == kMailboxMonochrome;
  if (!newer()) {
    step_direction_ = 0;
    simulation_mode_ = 0;
  }
  for (;;) {
    ShowTitleScreen();
    for (;;) {
      const std::string key = rt_.console.KeyText();
      if (key == "1") {
        RunDemonstration();
        break;
      }
      // In the older program "3" fails this test and reaches the end test below, so the automatic
      // run can start only in the newer one.
      if (key == "2" || (newer() && key == "3")) {
        RunSimulation(key == "3");
        break;
      }
      if ((newer() && key == "4") || (!newer() && key == "3")) EndSimulationProgram();
    }
  }
}

void GasSimulation::ShowTitleScreen() {
  auto& con = rt_.console;
  graphics_.Screen(0);
  con.Resync();
  if (!mono_) con.Color(11, 1);
  con.Cls();
  for (int i = 0; i < 5; ++i) At(3 + i, 7, kTitleWord[i]);
  const int first = newer() ? 9 : 10;
  At(first, 4, "  Ein Programm zur Veranschaulichung der Gasgesetze.");
  At(first + 2, 4, "  Die Zusammenhänge zwischen Druck, Temperatur und Volumen werden"_cp);
  At(first + 3, 4, "  auf der Modellebene simuliert.      ");
  if (newer()) {
    At(14, 4, "  Die einzelnen Parameter können auf Tastendruck oder automatisch"_cp);
    At(15, 4, "  verändert und  graphisch als Balken dargestellt werden. "_cp);
  } else {
    At(15, 4, "  Die einzelnen Parameter können auf Tastendruck verändert und  "_cp);
    At(16, 4, "  graphisch als Balken dargestellt werden. ");
  }
  EvaluationTick();
  // PlaySignal turns code 39 into the same tone that EvaluationTick has just sounded.
  signal_code_ = 39;
  if (newer()) {
    At(18, 27, "┌──────────────────────────┐"_cp);
    At(19, 27, "│  1 ..  Demonstration     │"_cp);
    At(20, 27, "│  2 ..  Simulation        │"_cp);
    At(21, 27, "│  3 ..  Autom. Simulation │"_cp);
    At(22, 27, "│  4 ..  Ende              │"_cp);
    At(23, 27, "└──────────────────────────┘"_cp);
    At(25, 18, "Bitte tippen Sie die entsprechende Ziffer! ");
  } else {
    At(18, 27, "┌───────────────────────┐"_cp);
    At(19, 27, "│  1 ..  Demonstration  │"_cp);
    At(20, 27, "│  2 ..  Simulation     │"_cp);
    At(21, 27, "│  3 ..  Ende           │"_cp);
    At(22, 27, "└───────────────────────┘"_cp);
    At(24, 18, "Bitte tippen Sie die entsprechende Ziffer! ");
  }
}

// Callers must check the result: on false no graphics mode was set and the text screen is still in
// use. A Hercules card is switched to the BW text mode before the test for the 320x200 screen, and
// that switch is undone if the test fails.
bool GasSimulation::EnterGraphicsScreen() {
  if (display_type_code_ == frame::kHercules) sys::SetBwTextMode(lib_);
  // The 320x200 screen needs a colour card (or a Hercules card that emulates the CGA).
  // Without it the program stays at its menu with a low tone instead of ending on an
  // illegal function call.
  if (!graphics_.Available(1)) {
    RestoreHerculesText();
    Tone(60, 3);
    return false;
  }
  graphics_.Screen(1);
  if (display_type_code_ != frame::kHercules && !mono_) {
    // A CGA has no palette (each call fails alike) and keeps the mode's colours.
    try {
      // Attribute 0, the background, becomes light cyan and 3 becomes blue; 1 is light red in the
      // newer program and black in the older. The first call that fails leaves the try block, so
      // the other two are skipped.
      graphics_.Palette(0, 11);
      graphics_.Palette(3, 1);
      graphics_.Palette(1, newer() ? 12 : 0);
    } catch (const runtime::RuntimeError&) {
    }
  }
  rt_.console.Resync();
  rt_.console.Cls();
  return true;
}

// Does nothing on other cards, so callers need not test the card first. The console is
// resynchronised because the mode was changed without going through it.
void GasSimulation::RestoreHerculesText() {
  if (display_type_code_ != frame::kHercules) return;
  sys::SetMonoTextMode(lib_);
  rt_.console.Resync();
}

void GasSimulation::EndSimulationProgram() {
  RestoreHerculesText();
  auto& con = rt_.console;
  if (graphics_.screen_mode() != 0) graphics_.Screen(0);
  con.Resync();
  con.Cls();
  con.PrintLine("-");
  if (con.columns() != 80) con.Width(80);
  rt_.End();
}

// Uses the top left text cell as a workshop: each character is printed there, read back as an 8 by
// 8 pixel block, wiped and put at its target. Whatever stood in that cell is lost. x and y are
// offset by 8: with x = 100 the third character (k = 2) starts at pixel 100 + 16 - 8 = 108, and
// its rows run from y - 8 to y - 1.
void GasSimulation::DrawTextAtPixel(int y, int x, std::string_view text) {
  auto& con = rt_.console;
  std::vector<std::int16_t> cell(69);
  for (std::size_t k = 0; k < text.size(); ++k) {
    con.Locate(1, 1);
    con.PrintLine(" ");
    con.Locate(1, 1);
    con.PrintLine(std::string(1, text[k]));
    graphics_.Get(0, 0, 7, 7, cell);
    con.Locate(1, 1);
    con.Print(" ");
    const int left = x + 8 * static_cast<int>(k) - 8;
    // A character that would not fit wholly on the screen is left out, and the loop goes on with
    // the next. At 320x200 this admits left from 0 to 312 and y from 8 to 200.
    if (left < 0 || left + 7 >= graphics_.width() || y - 8 < 0 || y - 1 >= graphics_.height())
      continue;
    graphics_.Put(left, y - 8, cell, runtime::PutAction::kPset);
  }
}

// Saves the pixels under the window, draws it as text, waits for a key and puts the pixels back.
// With too little memory it returns at once, without a window and without waiting. A page other
// than 1 shows an empty frame.
void GasSimulation::ShowHelpWindow(int page) {
  // Gives 116 * 48 + 4 = 5572, so 11148 bytes must be free, which means at least 697 paragraphs of
  // 16 bytes.
  constexpr int kSize = ((256 - 24) * 4 + 7) / 8 * (80 - 32) + 4;
  // The saved block takes size + 2 words; the window opens only when that much is free.
  constexpr std::uint32_t kBytesNeeded = (kSize + 2) * 2;
  // DOS function 48h cannot grant 0xFFFF paragraphs; it fails and returns the size of the largest
  // free block in BX. So this asks without allocating anything.
  pc::Regs r;
  r.set_ah(0x48);
  r.bx = 0xFFFF;
  runtime::CallInterrupt(rt_, 0x21, r);
  const std::uint32_t free_bytes = std::uint32_t(r.bx) * 16;
  if (free_bytes < kBytesNeeded) return;
  std::vector<std::int16_t> saved(graphics_.BlockWords(257, 81));
  // Both corners are included, hence 257 by 81 pixels. The frame starts at pixel 24, 32 and ends
  // in text row 14 at pixel row 111, inside the saved block; a larger window needs a larger block
  // here and in the Put below.
  graphics_.Get(24, 32, 280, 112, saved);
  At(5, 4, "┌─────────────────────────────┐"_cp);
  for (int row = 6; row <= 13; ++row) At(row, 4, "│                             │"_cp);
  At(14, 4, "└─────────────────────────────┘"_cp);
  if (page == 1) {
    At(7, 5, " Folgende Tasten beeinflussen");
    At(9, 5, " a) Hier steht der Hilfetext ");
    At(10, 5, "  [+] mehr       [-] weniger ");
    At(12, 5, " b) die Blinkdauer:");
    At(13, 5, "  [*] länger    [/]   kürzer"_cp);
  }
  while (rt_.console.KeyText().empty()) {
  }
  graphics_.Put(24, 32, saved, runtime::PutAction::kPset);
}

void GasSimulation::WaitSeconds(float seconds) {
  shared::WaitClockSeconds(rt_, seconds);
}

void GasSimulation::At(int row, int column, std::string_view text) {
  rt_.console.Locate(row, column);
  rt_.console.Print(std::string(text));
}

void GasSimulation::AtLine(int row, int column, std::string_view text) {
  rt_.console.Locate(row, column);
  rt_.console.PrintLine(std::string(text));
}

// The sign place is a blank for numbers from 0 up, and a blank always follows: 26 gives " 26 ", -5
// gives "-5 ".
std::string GasSimulation::Number(int n) const {
  return (n < 0 ? "-" : " ") + std::to_string(std::abs(n)) + " ";
}

// Both paddings add up below 10, which keeps columns aligned: with paddings of 1 and 1, the
// numbers 7, 42 and 100 all take five characters. A negative n gets both as well. The paddings
// must not be negative, as the cast would make them huge.
void GasSimulation::WriteNumber(int row, int column, int n, int pad_below_100, int pad_below_10) {
  std::string text;
  if (n < 100) text += std::string(static_cast<std::size_t>(pad_below_100), ' ');
  if (n < 10) text += std::string(static_cast<std::size_t>(pad_below_10), ' ');
  At(row, column, text + Number(n));
}

void GasSimulation::Tone(double frequency, double ticks) {
  rt_.sound.Tone(frequency, ticks);
}

// Codes other than 4 and 39 share the last tone, among them the 11 that Click sends.
void GasSimulation::PlaySignal(int code) {
  if (code == 4) {
    Tone(60, 3);
  } else if (code == 39) {
    Tone(1000, 1);
  } else {
    Tone(1800, 2);
  }
}

void GasSimulation::Work(std::uint64_t cycles) {
  runtime::SpendTime(rt_, cycles);
}

}  // namespace apps::gas
