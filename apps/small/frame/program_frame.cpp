/*
 * Adapts the small programs to the display they run on and brings them back to text mode at the
 * end. CheckStartDisplay has to run first, because its display code and mono flag steer the later
 * choices of mode, width and colour. Wherever a mode is set through the sys routines, the console
 * is told to Resync, as it did not make that change itself. The exit methods build on each other
 * and all end in ClearDashAndEnd.
 */
#include "apps/small/frame/program_frame.h"

#include "lib/system/display_detection.h"
#include "lib/system/system_helpers.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::frame {

namespace {
constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr std::uint16_t kMailboxOffset = 0xF0;
constexpr std::uint8_t kGraphics320 = 4;
constexpr std::uint8_t kBwText80 = 2;
constexpr std::uint8_t kColourText80 = 3;
constexpr std::uint8_t kMonoText80 = 7;
constexpr std::uint16_t kMonoTextSegment = 0xB000;
}  // namespace

using namespace text::literals;

void ProgramFrame::CheckStartDisplay(Detection detection, bool bw_text_on_hercules) {
  display_type_code_ =
      detection == Detection::kFull ? sys::GetDisplayType(lib_) : sys::GetDisplayTypeShort(lib_);
  // The flag is only ever set here, by a Hercules card or by the word in low memory, and not
  // cleared again.
  if (hercules()) mono_flag_ = 1;
  const auto mailbox =
      static_cast<std::uint16_t>(sys::PeekWord(lib_, kBiosDataSegment, kMailboxOffset));
  if (mailbox == kMailboxMonoShown || mailbox == kMailboxMono) mono_flag_ = 1;
  if (bw_text_on_hercules && hercules()) {
    sys::SetBwTextMode(lib_);
    rt_.console.Resync();
  }
}

void ProgramFrame::SetUpScreen(int columns, StartColours colours,
                               std::optional<StartColours> mono_colours) {
  auto& console = rt_.console;
  if (hercules()) {
    sys::SetBwTextMode(lib_);
    console.Resync();
    // The 40x25 character grid of the 320x200 screen matches the 40-column layout; a card
    // without the graphics screen stays in its text mode.
    console.SetMode(kGraphics320);
    console.Cls();
    return;
  }
  SetTextColumns(columns);
  if (!mono()) {
    // Colours are set before Cls so that the whole screen is cleared in them. A mono screen
    // without colours of its own keeps the current ones.
    console.Color(colours.foreground, colours.background, colours.border);
  } else if (mono_colours) {
    console.Color(mono_colours->foreground, mono_colours->background, mono_colours->border);
  }
  console.Cls();
}

void ProgramFrame::SetTextColumns(int columns) {
  std::int16_t mode = 0, page = 0, page_size = 0, rows = 0, cols = 0;
  sys::GetVideoState(lib_, mode, page, page_size, rows, cols);
  // The monochrome text mode 7 exists only with 80 columns, so a request for 40 is raised.
  if (columns == 40 && mode == kMonoText80) columns = 80;
  rt_.console.Width(columns);
}

void ProgramFrame::SetColourUnlessMono() {
  // Only Hercules is left out; other mono screens do get the mono pair chosen in SetColours.
  if (hercules()) return;
  rt_.console.Color(foreground_, background_);
}

void ProgramFrame::SetColours(int foreground, int background, int mono_foreground,
                              int mono_background) {
  if (mono()) {
    SetColourPair(mono_foreground, mono_background);
  } else {
    SetColourPair(foreground, background);
  }
  SetColourUnlessMono();
}

void ProgramFrame::ErrorBuzz() {
  rt_.sound.Tone(55, 4);
}

void ProgramFrame::PlayShortJingle() {
  rt_.sound.Play("L16O4ceg");
}

void ProgramFrame::PlayFanfare() {
  rt_.sound.Play("L16O3EcGcegcl32o2cdefgabcdefgabc");
}

void ProgramFrame::SwitchToText() {
  if (rt_.graphics.screen_mode() == 0) return;
  // A monochrome screen goes back to its own text mode, where the text routines write.
  const bool mono_text = lib_.TextVideoSegment == kMonoTextSegment;
  // Hercules is tested first, so it gets mode 2 whatever the text segment says.
  rt_.console.SetMode(hercules() ? kBwText80 : mono_text ? kMonoText80 : kColourText80);
}

void ProgramFrame::ClearDashAndEnd() {
  auto& console = rt_.console;
  console.Cls();
  console.PrintLine("-");
  // The launcher's batch file goes on in 80-column text.
  SwitchToText();
  console.Width(80);
  rt_.End();
}

void ProgramFrame::ExitProgram() {
  ClearDashAndEnd();
}

void ProgramFrame::ResetScreenAndExit() {
  // Switching first means that the dash is printed on the text screen.
  SwitchToText();
  ClearDashAndEnd();
}

void ProgramFrame::LeaveBlock() {
  // Does nothing on other cards, so callers need not check.
  if (!hercules()) return;
  sys::SetMonoTextMode(lib_);
  rt_.console.Resync();
}

void ProgramFrame::RefuseScreen(NeededScreen needed) {
  auto& console = rt_.console;
  LeaveBlock();
  SwitchToText();
  // The longest line has 68 characters and starts in column 5, so it does not fit into 40 columns.
  console.Width(80);
  if (!hercules()) console.Color(7, 0);
  console.Cls();
  const bool ega = needed == NeededScreen::kEga640x350;
  console.Locate(10, 5);
  console.Print(ega ? "Dieses Programm braucht den Graphik-Bildschirm 640x350 mit 16 Farben"
                    : "Dieses Programm braucht den Graphik-Bildschirm 320x200 mit 4 Farben");
  console.Locate(11, 5);
  console.Print(ega ? "(EGA-Karte mit Farbmonitor oder VGA-Karte)."
                    : "(CGA-, MCGA- oder VGA-Karte, EGA-Karte mit Farbmonitor).");
  console.Locate(13, 5);
  console.Print(std::string("Bitte eine Taste drücken."_cp));
  // The wait must come before ExitProgram, which clears the screen and the message with it.
  console.WaitKey();
  ExitProgram();
}

void ProgramFrame::RestoreMonoAndExit() {
  // The card returns to its own text mode before the common exit looks at the screen mode.
  LeaveBlock();
  ResetScreenAndExit();
}

}  // namespace apps::frame
