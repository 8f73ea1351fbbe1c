// The window front end (SDL2): the screen at a monitor's 4:3 shape, sharp and resizable,
// Alt+Enter for full screen, the host's keys and mouse, the speaker as sound, a screenshot key
// (Print Screen or Ctrl+Alt+S) that writes a PNG into the current folder.
#pragma once

#include <functional>
#include <string>

#include "host/interactive/interactive_host.h"
#include "pc/video/render.h"

namespace pc {
class Machine;
}

namespace host {

struct WindowOptions {
  int width = 0, height = 0;   // the window's first size; 0: chosen from the desktop
  bool aspect_4_3 = true;      // false: the frame's own pixel shape
  int title_notice_ms = 3000;  // how long the title names a screenshot's file or a notice
  // Called after each present with what the window shows (read back) and the blink phase the
  // frame was drawn with; for tests.
  std::function<void(const pc::Frame& window, const BlinkPhase& phase)> after_present;
  // For tests that drive wall time themselves: the clock the window paces by, and the wait
  // for host events, which may push events and returns when they are there or `timeout` is up.
  std::function<FrontEndDevice::Clock::time_point()> now;
  std::function<void(FrontEndDevice::Clock::duration timeout)> wait;
};

// Runs `run` with a window as the machine's front end. Returns "" or why no window could open.
std::string RunWindowFrontEnd(pc::Machine& machine, const std::function<void()>& run);
std::string RunWindowFrontEnd(pc::Machine& machine, const std::function<void()>& run,
                              const WindowOptions& options);

// 128 + the signal that ended the last window run (130 for SIGINT, 143 for SIGTERM, ...), or 0.
int WindowSignalExitStatus();

}  // namespace host
