#include "host/window/renderer_choice.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace host {

namespace {

enum ProbeResult { kHardware = 0, kSoftware = 1, kNoOpenGl = 2 };

// In the child: opens a hidden OpenGL window and names its renderer.
[[noreturn]] void ProbeOpenGl() {
  int result = kNoOpenGl;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string =
        context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    constexpr unsigned kGlRenderer = 0x1F01;
    if (const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr) {
      const std::string renderer(reinterpret_cast<const char*>(name));
      const bool software = renderer.find("llvmpipe") != std::string::npos ||
                            renderer.find("softpipe") != std::string::npos ||
                            renderer.find("Software Rasterizer") != std::string::npos;
      result = software ? kSoftware : kHardware;
    }
  }
  _exit(result);  // nothing of the parent's is cleaned up twice
}

}  // namespace

bool PreferSoftwareRenderer() {
  if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver && *driver)
    return std::string(driver) == "software";
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) ProbeOpenGl();
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  // A probe killed by a signal crashed in the driver: it is not loaded again.
  return !WIFEXITED(status) || WEXITSTATUS(status) != kHardware;
}

}  // namespace host
