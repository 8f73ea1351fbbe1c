// Which renderer the window draws with. OpenGL drawn by the processor (a display without a
// graphics card, such as Xvfb) costs far more than SDL's own software renderer, and merely
// loading it costs tens of megabytes and idle threads; so whether OpenGL is drawn in software
// here is asked in a child process, and this process loads only the renderer it uses.
#pragma once

namespace host {

// True when the window is to draw with SDL's software renderer (SDL_RENDER_DRIVER decides
// when it is set). Call before SDL's video starts in this process.
bool PreferSoftwareRenderer();

}  // namespace host
