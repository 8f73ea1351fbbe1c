#include "host/window/video_driver_choice.h"

#include <cstdlib>

namespace host {

namespace {
bool Set(const char* value) {
  return value && *value;
}
}  // namespace

VideoDrivers VisibleVideoDrivers(const char* sdl_videodriver, const char* display,
                                 const char* wayland_display) {
  VideoDrivers drivers;
  if (Set(sdl_videodriver)) {
    drivers.names = sdl_videodriver;
    drivers.asked_for = true;
    drivers.failure = std::string("SDL_VIDEODRIVER=") + sdl_videodriver + " does not start";
    return drivers;
  }
  std::string where;
  auto add = [&](const char* name, const char* variable, const char* value) {
    drivers.names += (drivers.names.empty() ? "" : ",") + std::string(name);
    where += (where.empty() ? "" : " or ") + std::string(variable) + "=" + value;
  };
  // SDL's own order.
  if (Set(display)) add("x11", "DISPLAY", display);
  if (Set(wayland_display)) add("wayland", "WAYLAND_DISPLAY", wayland_display);
  if (!where.empty()) drivers.failure = where + " cannot be reached";
  if (drivers.names.empty()) drivers.problem = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return drivers;
}

VideoDrivers VisibleVideoDrivers() {
  return VisibleVideoDrivers(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                             std::getenv("WAYLAND_DISPLAY"));
}

}  // namespace host
