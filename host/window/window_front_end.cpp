#include "host/window/window_front_end.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <memory>
#include <optional>

#include "host/interactive/display_picture.h"
#include "host/interactive/interactive_host.h"
#include "host/terminal/terminal_picture.h"
#include "host/window/renderer_choice.h"
#include "host/window/screenshot_file.h"
#include "host/window/shown_window_size.h"
#include "host/window/speaker_audio.h"
#include "host/window/surface_presenter.h"
#include "host/window/video_driver_choice.h"
#include "host/window/window_geometry.h"
#include "host/window/window_keys.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace host {

namespace {

// The signals that end a run: the first ends it at the window's next look at its events (the
// machine switched off as by closing the window, and the exit status names the signal); a
// second, while the program does not poll, ends the process at once.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile std::sig_atomic_t g_stop_signal = 0;

void OnStopSignal(int sig) {
  if (g_stop_signal) _exit(128 + sig);
  g_stop_signal = sig;
}

class WindowDevice : public FrontEndDevice {
 public:
  explicit WindowDevice(const WindowOptions& options) : options_(options) {}
  ~WindowDevice() override { Close(); }

  std::string Open(pc::Machine& machine) {
    const VideoDrivers drivers = VisibleVideoDrivers();
    if (drivers.names.empty()) return "no display: " + drivers.problem;
    // None of SDL's fallbacks that show nothing; the renderer's probe below uses the same.
    if (!drivers.asked_for) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.names.c_str());
    // SDL's own handlers would make a signal look like a closed window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchStopSignals();
    const bool software = PreferSoftwareRenderer();
    // The window's surface straight in memory, not through OpenGL.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!drivers.asked_for) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!video) return "no display: " + drivers.failure + " (" + SDL_GetError() + ")";
    video_open_ = true;
    int w = options_.width, h = options_.height;
    if (w <= 0 || h <= 0) {
      SDL_DisplayMode desktop{};
      int max_w = 1280, max_h = 960;
      if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        max_w = desktop.w * 9 / 10;
        max_h = desktop.h * 9 / 10;
      }
      InitialWindowSize(720, 400, max_w, max_h, w, h);
    }
    window_ = SDL_CreateWindow("TBX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
    SDL_SetWindowMinimumSize(window_, 320, 240);
    // Drawn in software, the frame goes straight into the window's surface (see
    // SurfacePresenter) where it has 4 bytes a pixel, else through SDL's software renderer;
    // otherwise through the graphics card.
    if (!software)
      renderer_ =
          SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
      SDL_Surface* surface = SDL_GetWindowSurface(window_);
      if (surface && surface->format->BytesPerPixel != 4)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (!renderer_ && (!surface || surface->format->BytesPerPixel != 4))
        return std::string("cannot draw into the window: ") + SDL_GetError();
    }
    SDL_StartTextInput();
    TakeLockKeys(machine);
    if (machine.settings().GetBool("sound"))
      audio_ = std::make_unique<SpeakerAudio>(
          machine.speaker(), [&machine] { return machine.clock().seconds_elapsed(); });
    return "";
  }

  void Close() {
    audio_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    if (sharp_) SDL_DestroyTexture(sharp_);
    frame_ = sharp_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) {
      SDL_StopTextInput();
      SDL_DestroyWindow(window_);
    }
    window_ = nullptr;
    if (video_open_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_open_ = false;
    ReleaseStopSignals();
  }

  void CatchStopSignals() {
    if (signals_caught_) return;
    g_stop_signal = 0;
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
      sigaction(kStopSignals[i], &stop, &old_stop_[i]);
    signals_caught_ = true;
  }

  void ReleaseStopSignals() {
    if (!signals_caught_) return;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
      sigaction(kStopSignals[i], &old_stop_[i], nullptr);
    signals_caught_ = false;
  }

  bool Pump(pc::Machine& machine, Clock::duration timeout) override {
    bool delivered = false;
    SDL_Event ev;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    int got = 0;
    if (!options_.wait) {
      got = ms > 0 ? SDL_WaitEventTimeout(&ev, static_cast<int>(ms)) : SDL_PollEvent(&ev);
    } else if (!(got = SDL_PollEvent(&ev)) && timeout > Clock::duration::zero()) {
      options_.wait(timeout);
      got = SDL_PollEvent(&ev);
    }
    while (got) {
      delivered |= Handle(machine, ev);
      got = SDL_PollEvent(&ev);
    }
    if (g_stop_signal) {
      machine.RequestHalt("signal");
      delivered = true;
    }
    RestoreTitleWhenDue();
    return delivered;
  }

  Clock::time_point Now() override { return options_.now ? options_.now() : Clock::now(); }

  std::uint64_t ExtraSignature(pc::Machine& machine) override {
    return redraws_ * 1000003u + PointerSignature(machine);
  }

  void Present(pc::Machine& machine, const BlinkPhase& phase) override {
    display_picture_.Render(machine, phase, true, image_);
    if (image_.width <= 0 || image_.height <= 0) return;
    // The driver's pointer stands in for the host's while the program shows it.
    const bool driver_pointer = PointerSignature(machine) != 0;
    if (driver_pointer != host_cursor_hidden_) {
      SDL_ShowCursor(driver_pointer ? SDL_DISABLE : SDL_ENABLE);
      host_cursor_hidden_ = driver_pointer;
    }
    int win_w = 0, win_h = 0;
    ShownOutputSize(win_w, win_h);
    display_ = DisplayRect(win_w, win_h, image_.width, image_.height, options_.aspect_4_3);
    frame_w_ = image_.width;
    frame_h_ = image_.height;
    mode_ = machine.video().mode();
    const std::uint32_t border = TextColourRgb(machine.video().border_colour());
    if (!renderer_) {
      PresentOnSurface(border, phase);
      return;
    }

    EnsureTexture(frame_, frame_size_, image_.width, image_.height, SDL_PIXELFORMAT_RGB24,
                  SDL_TEXTUREACCESS_STREAMING, SDL_ScaleModeNearest);
    SDL_UpdateTexture(frame_, nullptr, image_.rgb.data(), image_.width * 3);
    int sharp_w = 0, sharp_h = 0;
    IntegerPrescale(image_.width, image_.height, display_, sharp_w, sharp_h);
    EnsureTexture(sharp_, sharp_size_, sharp_w, sharp_h, SDL_PIXELFORMAT_RGB888,
                  SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear);

    SDL_Texture* shown = frame_;
    if (sharp_ && (sharp_w != image_.width || sharp_h != image_.height)) {
      SDL_SetRenderTarget(renderer_, sharp_);
      SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      shown = sharp_;
    }
    SDL_SetRenderDrawColor(renderer_, border >> 16 & 0xFF, border >> 8 & 0xFF, border & 0xFF, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{display_.x, display_.y, display_.w, display_.h};
    SDL_RenderCopy(renderer_, shown, nullptr, &dst);
    if (options_.after_present) {
      pc::Frame shot;
      shot.width = win_w;
      shot.height = win_h;
      shot.rgb.resize(static_cast<std::size_t>(win_w) * win_h * 3);
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot.rgb.data(), win_w * 3);
      options_.after_present(shot, phase);
    }
    SDL_RenderPresent(renderer_);
  }

 private:
  void OutputSize(int& w, int& h) {
    if (renderer_) {
      SDL_GetRendererOutputSize(renderer_, &w, &h);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
      w = surface->w, h = surface->h;
    }
  }

  // Only the part of the window that changed is drawn and handed to the display.
  void PresentOnSurface(std::uint32_t border, const BlinkPhase& phase) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const bool full = redraws_ != surface_redraws_;
    surface_redraws_ = redraws_;
    const SDL_Rect changed = surface_.Draw(image_, surface, display_, border, full);
    if (options_.after_present) {
      pc::Frame shot;
      shot.width = surface->w;
      shot.height = surface->h;
      shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
      SDL_ConvertPixels(shot.width, shot.height, surface->format->format, surface->pixels,
                        surface->pitch, SDL_PIXELFORMAT_RGB24, shot.rgb.data(), shot.width * 3);
      options_.after_present(shot, phase);
    }
    if (changed.w > 0) SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }

  void EnsureTexture(SDL_Texture*& texture, std::pair<int, int>& size, int w, int h, Uint32 format,
                     int access, SDL_ScaleMode scale) {
    if (texture && size == std::pair{w, h}) return;
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer_, format, access, w, h);
    if (texture) SDL_SetTextureScaleMode(texture, scale);
    size = {w, h};
  }

  // The host's lock keys as they stand (at the start, on coming back to the window), before
  // any key is pressed.
  static void TakeLockKeys(pc::Machine& machine) {
    namespace sh = pc::shift;
    constexpr std::uint8_t kLocks = sh::kNumLock | sh::kCapsLock | sh::kScrollLock;
    const std::uint8_t host = WindowShiftFlags(SDL_GetModState(), 0);
    machine.keyboard().SetShiftFlags(
        static_cast<std::uint8_t>((machine.keyboard().ShiftFlags() & ~kLocks) | (host & kLocks)));
  }

  // Full screen where it is granted; back to the window as it was. Where it is refused the
  // window keeps its size and the picture is drawn into what shows.
  void ToggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) {
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    }
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
    if (full && windowed_.w > 0) {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    ++redraws_;
  }

  // The renderer's output size, cut to the part of the window that shows.
  void ShownOutputSize(int& w, int& h) {
    OutputSize(w, h);
    int shown_w = 0, shown_h = 0;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) &&
        ShownWindowSize(window_, shown_w, shown_h)) {
      w = std::min(w, shown_w);
      h = std::min(h, shown_h);
    }
  }

  // What the window shows (nine-dot cells where it has them), with the cursor; the title
  // names the file for a few seconds.
  void Screenshot(pc::Machine& machine) {
    pc::Frame shot;
    RenderDisplay(machine, BlinkPhase{}, true, shot);
    const ScreenshotResult written = WriteScreenshot(shot, std::time(nullptr));
    SDL_SetWindowTitle(window_,
                       ("TBX - " + (written.error.empty() ? written.name : written.error)).c_str());
    title_until_ = Now() + std::chrono::milliseconds(options_.title_notice_ms);
  }

  void ShowNotice(const std::string& text) override {
    SDL_SetWindowTitle(window_, ("TBX - " + text).c_str());
    title_until_ = Now() + std::chrono::milliseconds(options_.title_notice_ms);
  }

  void RestoreTitleWhenDue() {
    if (title_until_ && Now() >= *title_until_) {
      SDL_SetWindowTitle(window_, "TBX");
      title_until_.reset();
    }
  }

  bool Handle(pc::Machine& machine, const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT:
        machine.RequestHalt("window closed");
        return true;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
          machine.RequestHalt("window closed");
          return true;
        }
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys held when the window loses the focus are never seen released.
          machine.keyboard().SetShiftFlags(machine.keyboard().ShiftFlags() & 0xF0);
          keys().SetHostAlt(machine, false);
        }
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) TakeLockKeys(machine);
        ++redraws_;
        return false;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_Keysym& key = ev.key.keysym;
        const std::uint8_t flags =
            WindowShiftFlags(static_cast<SDL_Keymod>(key.mod), machine.keyboard().ShiftFlags());
        machine.keyboard().SetShiftFlags(flags);
        // Alt stays down while a key typed with it waits to be read.
        keys().SetHostAlt(machine, (flags & pc::shift::kAlt) != 0);
        if (ev.type == SDL_KEYUP) return true;
        if ((key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
            (key.mod & KMOD_ALT)) {
          if (!ev.key.repeat) ToggleFullScreen();
          return false;
        }
        if (key.scancode == SDL_SCANCODE_PRINTSCREEN ||
            (key.scancode == SDL_SCANCODE_S && (key.mod & KMOD_CTRL) && (key.mod & KMOD_ALT))) {
          if (!ev.key.repeat) Screenshot(machine);
          return false;
        }
        // A key that became a key word of its own may still bring its letter as text (X11
        // does so for Alt combinations): that text is not typed.
        suppress_text_ = false;
        keypad_scan_ = KeypadScanCode(key.scancode);
        if (auto word = WindowKeyDown(key)) {
          keys().Push(*word, (key.mod & KMOD_LALT) != 0, ev.key.repeat != 0);
          suppress_text_ = true;
        }
        return true;
      }
      case SDL_TEXTINPUT:
        if (suppress_text_) {
          suppress_text_ = false;
          return false;
        }
        for (std::uint16_t word : WindowTextInput(ev.text.text, keypad_scan_)) keys().Push(word);
        keypad_scan_.reset();
        return true;
      case SDL_MOUSEMOTION:
        return MovePointer(machine, ev.motion.x, ev.motion.y);
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        MovePointer(machine, ev.button.x, ev.button.y);
        pc::PointerInput* pointer = machine.pointer_input();
        const int button = ev.button.button == SDL_BUTTON_LEFT     ? 0
                           : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                           : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                   : -1;
        if (pointer && button >= 0) buttons().Set(machine, button, ev.type == SDL_MOUSEBUTTONDOWN);
        return true;
      }
      default:
        return false;
    }
  }

  bool MovePointer(pc::Machine& machine, int wx, int wy) {
    pc::PointerInput* pointer = machine.pointer_input();
    if (!pointer || frame_w_ <= 0) return false;
    // Window points to output pixels (they differ on high-density displays).
    int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window_, &win_w, &win_h);
    OutputSize(out_w, out_h);
    if (win_w > 0 && win_h > 0) {
      wx = wx * out_w / win_w;
      wy = wy * out_h / win_h;
    }
    int fx = 0, fy = 0;
    if (!WindowToFrame(display_, frame_w_, frame_h_, wx, wy, fx, fy)) return false;
    if (mode_.text) {
      pointer->MoveToCell(fy * mode_.rows / frame_h_ + 1, fx * mode_.columns / frame_w_ + 1);
    } else {
      const int x = fx * mode_.width / frame_w_, y = fy * mode_.height / frame_h_;
      pointer->MoveToPixel(mode_.width == 320 ? x * 2 : x, y);
    }
    return true;
  }

  WindowOptions options_;
  bool video_open_ = false;
  bool signals_caught_ = false;
  struct sigaction old_stop_[std::size(kStopSignals)] = {};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* sharp_ = nullptr;
  std::pair<int, int> frame_size_, sharp_size_;
  std::unique_ptr<SpeakerAudio> audio_;
  pc::Frame image_;
  WindowRect display_;
  WindowRect windowed_;  // the window's place and size before full screen
  int frame_w_ = 0, frame_h_ = 0;
  pc::ModeInfo mode_;
  std::uint64_t redraws_ = 0;
  std::uint64_t surface_redraws_ = ~std::uint64_t{0};
  SurfacePresenter surface_;
  DisplayRenderer display_picture_;
  bool suppress_text_ = false;
  std::optional<std::uint8_t> keypad_scan_;       // of the keypad key whose text is to come
  std::optional<Clock::time_point> title_until_;  // when the title's notice goes
  bool host_cursor_hidden_ = false;
};

}  // namespace

int WindowSignalExitStatus() {
  return g_stop_signal ? 128 + g_stop_signal : 0;
}

std::string RunWindowFrontEnd(pc::Machine& machine, const std::function<void()>& run) {
  return RunWindowFrontEnd(machine, run, WindowOptions{});
}

std::string RunWindowFrontEnd(pc::Machine& machine, const std::function<void()>& run,
                              const WindowOptions& options) {
  WindowDevice device(options);
  if (std::string err = device.Open(machine); !err.empty()) return err;
  InteractiveHost host(device);
  machine.SetHost(&host);
  try {
    run();
  } catch (...) {
    machine.SetHost(nullptr);
    throw;
  }
  host.PresentIfChanged(machine);
  machine.SetHost(nullptr);
  return "";
}

}  // namespace host
