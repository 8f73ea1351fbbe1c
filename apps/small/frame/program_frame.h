// The frame every teaching program shares: the start that decides between colour and
// monochrome, the screen set-up, the colour setter, the three signals and the end routines.
//
// Calling order in a program:
//   apps::frame::ProgramFrame frame(rt, lib);
//   frame.CheckStartDisplay(apps::frame::Detection::kShort);
//   frame.SetUpScreen(40, {15, 5, 5});                 // where the program has it
//   frame.SetColours(14, 2, 7, 0);                     // pair, monochrome pair, then
//   rt.console.Cls();                                  //   SetColourUnlessMono
//   ...
//   frame.ExitProgram();                               // never returns
//
// The display type code and the monochrome flag are fixed once CheckStartDisplay has run.
#pragma once

#include <cstdint>
#include <optional>

namespace runtime {
class Runtime;
}
namespace sys {
class Library;
}

namespace apps::frame {

// Which adapter detection a program carries: the full one (codes 1..11) or the short one of
// the small programs (1..7).
enum class Detection { kFull, kShort };

// The graphics screens a program may need and the card lacks.
enum class NeededScreen { kEga640x350, kCga320x200 };

// Foreground, background and border of a screen set-up.
struct StartColours {
  int foreground = 7;
  int background = 0;
  int border = 0;
};

inline constexpr std::int16_t kHercules = 2;
// Mailbox words that mark a monochrome choice (with and without the title-picture mark).
inline constexpr std::uint16_t kMailboxMonoShown = 0x0303;
inline constexpr std::uint16_t kMailboxMono = 0x0505;

class ProgramFrame {
 public:
  ProgramFrame(runtime::Runtime& rt, sys::Library& lib) : rt_(rt), lib_(lib) {}

  // The first statement of every teaching program. `bw_text_on_hercules` (elemente) switches
  // a Hercules card to BIOS mode 2 at once.
  void CheckStartDisplay(Detection detection, bool bw_text_on_hercules = false);

  // The program's text screen with `columns` 40 or 80. On a Hercules card: BIOS mode 2, then
  // the 320x200 four-colour graphics screen, cleared, no colours set. Otherwise the text
  // screen; the start colours are set when the monochrome flag is 0 (or `mono_colours` when
  // it is 1 and given); the screen is cleared.
  void SetUpScreen(int columns, StartColours colours,
                   std::optional<StartColours> mono_colours = std::nullopt);
  // The 80-column form: colours 1, 15, 1, monochrome 0, 15, 0.
  void SetUpScreen80() { SetUpScreen(80, {1, 15, 1}, StartColours{0, 15, 0}); }

  // WIDTH 40 or 80; a monochrome card, which has no 40-column mode, keeps its 80 columns (the
  // 40-column layouts then use the left half).
  void SetTextColumns(int columns);

  // The current colour pair, set before each SetColourUnlessMono.
  void SetColourPair(int foreground, int background) {
    foreground_ = foreground;
    background_ = background;
  }
  // Nothing on a Hercules card; otherwise the text colours := the current pair (border kept).
  void SetColourUnlessMono();
  // The pattern of the programs: the pair, or the monochrome pair when the flag is 1, then
  // SetColourUnlessMono.
  void SetColours(int foreground, int background, int mono_foreground, int mono_background);

  // 55 Hz for 4 ticks, waited for.
  void ErrorBuzz();
  void PlayShortJingle();
  void PlayFanfare();

  // Clear, "-" and a line end, 80 columns, back to DOS.
  [[noreturn]] void ExitProgram();
  // The text screen, clear, "-" and a line end, 80 columns, back to DOS.
  [[noreturn]] void ResetScreenAndExit();
  // On a Hercules card BIOS mode 7 first; then as ResetScreenAndExit.
  [[noreturn]] void RestoreMonoAndExit();
  // The leave block: on a Hercules card BIOS mode 7 (the program's end routine follows).
  void LeaveBlock();
  // For a card that cannot show the program's graphics screen: says on the text screen which
  // screen the program needs, waits for a key and ends as ExitProgram does.
  [[noreturn]] void RefuseScreen(NeededScreen needed);

  std::int16_t display_type_code() const { return display_type_code_; }
  std::int16_t mono_flag() const { return mono_flag_; }
  bool mono() const { return mono_flag_ != 0; }
  bool hercules() const { return display_type_code_ == kHercules; }

 private:
  // Leaves a graphics mode for the text screen of the adapter.
  void SwitchToText();
  [[noreturn]] void ClearDashAndEnd();

  runtime::Runtime& rt_;
  sys::Library& lib_;
  std::int16_t display_type_code_ = 0;
  std::int16_t mono_flag_ = 0;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace apps::frame
