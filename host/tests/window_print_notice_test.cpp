// A print job that fails while the program goes on is named in the window's title.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "host/tests/offscreen_window.h"
#include "host/window/window_front_end.h"
#include "pc/machine.h"
#include "pc/tests/bios_print.h"

namespace {

std::string NewestWindowTitle() {
  for (Uint32 id = 1000; id > 0; --id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return SDL_GetWindowTitle(w);
  return "";
}

TEST(WindowPrintNotice, AJobThatFailsLaterIsNamedInTheTitle) {
  host_test::UseOffscreenWindow();
  pc::Settings settings;
  ASSERT_FALSE(settings.Set("mouse", "0"));
  ASSERT_FALSE(settings.Set("printer1.output", "command:cat >/dev/null; exit 3"));
  pc::Machine machine(settings);
  machine.printers().SetBackgroundDelivery(true);
  std::uint8_t status = 0;
  std::string notice;
  host::WindowOptions options;
  options.width = 720;
  options.height = 400;
  options.after_present = [&](const pc::Frame&, const host::BlinkPhase&) {
    const std::string title = NewestWindowTitle();
    if (notice.empty() && title != "TBX") {
      notice = title;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  };
  const std::string err = host::RunWindowFrontEnd(
      machine,
      [&] {
        try {
          machine.SetTimeLimit(20);  // only a guard against a run that never ends
          status = pc::testing::PrintThroughBios(machine, "Seite 1\r\n\x0c\r\n");
          // The program goes on, and the screen changes, so that the window is presented.
          for (std::uint8_t n = 0;; ++n) {
            machine.memory().Write8(0xB800, 0, n);
            machine.WaitTicks(1);
          }
        } catch (const pc::MachineHalt&) {
        }
      },
      options);
  ASSERT_EQ(err, "");
  EXPECT_EQ(status, 0x90) << "the job was not handed on";
  EXPECT_EQ(notice,
            "TBX - a print job was lost: LPT1: the command cat >/dev/null; exit 3 failed "
            "(exit status 3)");
}

}  // namespace
