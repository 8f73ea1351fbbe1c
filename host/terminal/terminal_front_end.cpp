#include "host/terminal/terminal_front_end.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>

#include "host/interactive/display_picture.h"
#include "host/interactive/interactive_host.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_look.h"
#include "host/terminal/terminal_picture.h"
#include "host/terminal/terminal_reader.h"
#include "pc/machine.h"

// The test build has AddressSanitizer and UndefinedBehaviorSanitizer together.
#if defined(__SANITIZE_ADDRESS__)
#define TBX_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TBX_SANITIZERS 1
#endif
#endif

namespace host {

namespace {

// --- Restoring the terminal, also from a signal handler ------------------------------------
termios g_saved_termios;
volatile std::sig_atomic_t g_termios_saved = 0;
volatile std::sig_atomic_t g_interrupts = 0;
volatile std::sig_atomic_t g_hangup = 0;
volatile std::sig_atomic_t g_stop_signal = 0;  // the first signal (or Ctrl+C) that ended the run
volatile std::sig_atomic_t g_resized = 0;
// Mouse reports off, normal colours, the cursor shown, the cursor keys and the keypad back
// in normal mode, the normal screen.
constexpr char kRestoreSequence[] =
    "\033[?1003l\033[?1006l\033[?1015l\033[?1002l\033[?1000l\033[0m\033[?25h\033[?1l\033>"
    "\033[?1049l\r\n";
// Mouse reports of presses, releases and every move, in SGR form (1006) where the terminal has
// it, else urxvt's (1015), else X10's; a terminal takes the last of these it knows.
constexpr char kMouseOn[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1015h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1003l\033[?1006l\033[?1015l\033[?1002l\033[?1000l";

void RestoreRaw() {
  if (!g_termios_saved) return;
  ssize_t ignored = write(STDOUT_FILENO, kRestoreSequence, sizeof kRestoreSequence - 1);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  g_termios_saved = 0;
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
using SignalAction = struct sigaction;
// What handled each crash signal before (a sanitizer, say): the crash goes on to it.
SignalAction g_old_crash[std::size(kCrashSignals)];

void OnCrash(int sig, siginfo_t* info, void*) {
  RestoreRaw();
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    if (kCrashSignals[i] == sig) sigaction(sig, &g_old_crash[i], nullptr);
  // A fault comes again when the handler returns; a signal that was sent is sent again.
  if (info->si_code <= 0) std::raise(sig);
}

void OnInterrupt(int sig) {
  // The first asks the machine to stop at its next poll; a second, while the program does not
  // poll, ends the process at once.
  if (sig == SIGHUP) g_hangup = 1;
  if (!g_stop_signal) g_stop_signal = sig;
  g_interrupts = g_interrupts + 1;
  if (g_interrupts > 1) {
    RestoreRaw();
    _exit(128 + sig);
  }
  TerminalReader::WakeFromSignal();
}

void OnResize(int) {
  g_resized = 1;
  TerminalReader::WakeFromSignal();
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// curses numbers its colours red before blue; the PC blue before red.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class TerminalDevice : public FrontEndDevice {
 public:
  ~TerminalDevice() override { Close(); }

  std::string Open() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
      return "standard input and output are not a terminal";
    // Only the character set: the numbers the programs print must not follow the host's locale.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    if (tcgetattr(STDIN_FILENO, &g_saved_termios) != 0) return "cannot read the terminal settings";
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) return "the terminal type is unknown (TERM)";
    g_termios_saved = 1;
    g_interrupts = 0;
    g_hangup = 0;
    g_stop_signal = 0;
    SignalAction crash{};
    crash.sa_sigaction = OnCrash;
    crash.sa_flags = SA_SIGINFO | SA_ONSTACK;  // a sanitizer's stack for a stack overflow
    sigemptyset(&crash.sa_mask);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
      sigaction(kCrashSignals[i], &crash, &g_old_crash[i]);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
      old_stop_[i] = std::signal(kStopSignals[i], OnInterrupt);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);  // the keypad and the cursor keys in application mode
    typeahead(-1);         // the input is the reader's; drawing must not look at it
    curs_set(0);
    if (has_colors()) {
      start_color();
      full_colours_ = COLORS >= 16 && COLOR_PAIRS > 256;
      colours_ = full_colours_ ? 16 : 8;
      for (int bg = 0; bg < (full_colours_ ? 16 : 8); ++bg)
        for (int fg = 0; fg < (full_colours_ ? 16 : 8); ++fg)
          init_pair(static_cast<short>(PairOf(fg, bg)), CursesColour(fg), CursesColour(bg));
    }
    std::fputs(kMouseOn, stdout);
    std::fflush(stdout);
    clear();
    decoder_ = TerminalInputDecoder(FunctionKeyNames([](int n) {
      const std::string name = "kf" + std::to_string(n);
      const char* s = tigetstr(name.c_str());
      return s && s != reinterpret_cast<char*>(-1) ? std::string(s) : std::string();
    }));
    old_resize_ = std::signal(SIGWINCH, OnResize);
    reader_ = std::make_unique<TerminalReader>(STDIN_FILENO);
    return "";
  }

  void Close() {
    if (!screen_) return;
    reader_.reset();
    std::signal(SIGWINCH, old_resize_);
    std::fputs(kMouseOff, stdout);
    std::fflush(stdout);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
      sigaction(kCrashSignals[i], &g_old_crash[i], nullptr);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
      std::signal(kStopSignals[i], old_stop_[i]);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
    g_termios_saved = 0;
  }

  bool Pump(pc::Machine& machine, Clock::duration timeout) override {
    bool delivered = CheckSignals(machine);
    if (g_resized) Resize();
    if (!delivered && timeout > Clock::duration::zero()) {
      // A waiting Esc is decided when its time is up, not at the next tick.
      Clock::duration wait = timeout;
      if (auto due = decoder_.Due())
        wait = std::min(wait, std::max(*due - Now(), Clock::duration{}));
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
      pollfd p{reader_->wake_fd(), POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<long long>(ms, 1000)));
      delivered = CheckSignals(machine);
      if (g_resized) Resize();
    }
    for (const TerminalReader::Chunk& chunk : reader_->Take())
      decoder_.Feed(chunk.bytes, chunk.arrived);
    for (const TerminalInput& input : decoder_.Take(Now())) delivered |= Handle(machine, input);
    if (reader_->ended()) {
      g_hangup = 1;  // ends the run as SIGHUP does
      if (!g_stop_signal) g_stop_signal = SIGHUP;
      delivered |= CheckSignals(machine);
    }
    return delivered;
  }

  bool UsesBlinkPhase(pc::Machine&) override { return false; }
  int Colours() const { return colours_; }
  int Columns() const { return columns_; }
  std::uint64_t ExtraSignature(pc::Machine& machine) override {
    // The size notice going away is a change to draw.
    const bool notice = notice_shown_ && Now() < notice_until_;
    const bool message = Now() < message_until_;
    return (resizes_ * 2 + notice) * 1000003u + PointerSignature(machine) +
           (messages_ * 2 + message) * 7919u;
  }

  // On the bottom row, for a few seconds.
  void ShowNotice(const std::string& text) override {
    message_ = text;
    message_until_ = Now() + std::chrono::seconds(5);
    ++messages_;
  }

  void Present(pc::Machine& machine, const BlinkPhase& phase) override {
    int term_rows = 0, term_cols = 0;
    getmaxyx(stdscr, term_rows, term_cols);
    columns_ = term_cols;
    TerminalPicture pic;
    graphics_ = !machine.video().mode().text;
    if (!graphics_) {
      pic = TextPicture(machine);
    } else {
      RenderDisplay(machine, phase, false, image_);
      pic = GraphicsPicture(image_, term_cols, term_rows, DrawnTextOf(machine));
    }
    picture_columns_ = pic.columns;
    picture_rows_ = pic.rows;
    if (pic.columns != last_columns_ || pic.rows != last_rows_) {
      erase();
      last_columns_ = pic.columns;
      last_rows_ = pic.rows;
    }
    if (graphics_ && pic.cells.empty()) {
      const std::string note = "graphics mode " + std::to_string(machine.video().mode().width) +
                               "x" + std::to_string(machine.video().mode().height);
      erase();
      mvaddstr(0, 0, note.c_str());
    }
    // A terminal smaller than the text screen shows the part around the cursor, and says so.
    // So does one smaller than a graphics picture on its character cells.
    const bool cells = !graphics_ || pic.on_character_cells;
    first_row_ = cells ? FirstShown(pic.rows, term_rows, pic.cursor_row) : 0;
    first_col_ = cells ? FirstShown(pic.columns, term_cols, pic.cursor_col) : 0;
    const bool clipped = cells && (pic.rows > term_rows || pic.columns > term_cols);
    if (clipped && (term_rows != noticed_rows_ || term_cols != noticed_cols_)) {
      noticed_rows_ = term_rows;
      noticed_cols_ = term_cols;
      notice_until_ = Now() + std::chrono::seconds(3);
    }
    for (int r = 0; r < std::min(pic.rows, term_rows); ++r) {
      for (int c = 0; c < std::min(pic.columns, term_cols); ++c) {
        const CellLook look = LookOf(pic.at(r + first_row_, c + first_col_), colours_);
        attr_t attrs = 0;
        if (look.bold) attrs |= A_BOLD;
        if (look.reverse) attrs |= A_REVERSE;
        if (look.blink) attrs |= A_BLINK;
        if (look.underline) attrs |= A_UNDERLINE;
        wchar_t text[2] = {static_cast<wchar_t>(look.glyph), 0};
        cchar_t cc;
        setcchar(&cc, text, attrs, colours_ ? static_cast<short>(PairOf(look.fg, look.bg)) : 0,
                 nullptr);
        mvadd_wch(r, c, &cc);
      }
    }
    if (clipped && Now() < notice_until_) {
      const std::string note =
          SizeNotice(term_cols, term_rows, pic.columns, pic.rows, first_row_, first_col_);
      attron(A_REVERSE);
      mvaddnstr(first_row_ > 0 ? 0 : term_rows - 1, 0, note.c_str(), term_cols);
      attroff(A_REVERSE);
      clrtoeol();
    }
    notice_shown_ = clipped && Now() < notice_until_;
    if (Now() < message_until_) {
      attron(A_REVERSE);
      mvaddnstr(term_rows - 1, 0, message_.c_str(), term_cols);
      attroff(A_REVERSE);
      message_shown_ = true;
    } else if (message_shown_) {
      message_shown_ = false;
      if (pic.rows < term_rows) {  // below the picture, nothing draws over it
        move(term_rows - 1, 0);
        clrtoeol();
      }
    }
    const int cursor_row = pic.cursor_row - first_row_, cursor_col = pic.cursor_col - first_col_;
    if (!graphics_ && pic.cursor_visible && cursor_row >= 0 && cursor_row < term_rows &&
        cursor_col >= 0 && cursor_col < term_cols) {
      curs_set(pic.cursor_block ? 2 : 1);
      move(cursor_row, cursor_col);
    } else {
      curs_set(0);
    }
    refresh();
  }

 private:
  int PairOf(int fg, int bg) const { return 1 + fg + (full_colours_ ? 16 : 8) * bg; }
  static short CursesColour(int c) { return static_cast<short>(kCursesColour[c & 7] + (c & 8)); }

  bool CheckSignals(pc::Machine& machine) {
    if (g_hangup) {
      machine.RequestHalt("terminal hung up");
      return true;
    }
    if (g_interrupts) {
      machine.RequestHalt("interrupted");
      return true;
    }
    return false;
  }

  // An Alt combination holds Alt until the program has read its key.
  void PushKey(pc::Machine&, const TerminalKey& key) { keys().Push(key.word, key.alt); }

  void Resize() {
    g_resized = 0;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resizeterm(size.ws_row, size.ws_col);
    ++resizes_;
    clear();
  }

  bool Handle(pc::Machine& machine, const TerminalInput& input) {
    switch (input.kind) {
      case TerminalInput::Kind::kInterrupt:  // Ctrl+C ends the run, as in any terminal program
        if (!g_stop_signal) g_stop_signal = SIGINT;
        machine.RequestHalt("interrupted");
        return true;
      case TerminalInput::Kind::kMouse:
        return HandleMouse(machine, input.mouse);
      case TerminalInput::Kind::kKey:
        PushKey(machine, input.key);
        return true;
    }
    return false;
  }

  bool HandleMouse(pc::Machine& machine, const TerminalMouse& mouse) {
    pc::PointerInput* pointer = machine.pointer_input();
    if (!pointer) return false;
    const int row = mouse.row + first_row_, col = mouse.column + first_col_;
    if (!graphics_) {
      // A release outside the picture still lets the button go.
      if (row >= 0 && col >= 0 && row < picture_rows_ && col < picture_columns_)
        pointer->MoveToCell(row + 1, col + 1);
    } else if (picture_columns_ > 0 && picture_rows_ > 0) {
      const pc::ModeInfo& mode = machine.video().mode();
      const int x = std::clamp(col, 0, picture_columns_ - 1) * mode.width / picture_columns_;
      const int y = std::clamp(row, 0, picture_rows_ - 1) * mode.height / picture_rows_;
      // The driver counts 640 points across the 320-pixel modes.
      pointer->MoveToPixel(mode.width == 320 ? x * 2 : x, y);
    }
    for (int b = 0; b < 3; ++b) {
      const bool this_one = mouse.button == b;
      if (mouse.action == TerminalMouse::Action::kPress && this_one) {
        held_[b] = true;
        buttons().Set(machine, b, true);
      } else if (mouse.action == TerminalMouse::Action::kRelease &&
                 (this_one || (mouse.button < 0 && held_[b]))) {
        held_[b] = false;
        buttons().Set(machine, b, false);
      }
    }
    return true;
  }

  SCREEN* screen_ = nullptr;
  bool full_colours_ = false;
  int colours_ = 0;  // 16, 8, or 0 for none
  int columns_ = 80;
  int first_row_ = 0, first_col_ = 0;  // of the text screen, in the terminal's top left
  int noticed_rows_ = -1, noticed_cols_ = -1;
  Clock::time_point notice_until_{};
  bool notice_shown_ = false;
  std::string message_;
  Clock::time_point message_until_{};
  std::uint64_t messages_ = 0;
  bool message_shown_ = false;
  bool graphics_ = false;
  int picture_columns_ = 0, picture_rows_ = 0;
  int last_columns_ = -1, last_rows_ = -1;
  std::uint64_t resizes_ = 0;
  pc::Frame image_;
  TerminalInputDecoder decoder_;
  std::unique_ptr<TerminalReader> reader_;
  bool held_[3] = {};  // the mouse buttons the terminal reported down
  void (*old_resize_)(int) = SIG_DFL;
  void (*old_stop_[4])(int) = {};
};

}  // namespace

#if TBX_SANITIZERS
// A sanitizer calls these just before its report, and in this build ends the run after it
// (without a signal when the options say so): the terminal is restored first, so that the
// report goes to its normal screen.
extern "C" void __asan_on_error() {
  RestoreRaw();
}
extern "C" void __ubsan_on_report() {
  RestoreRaw();
}
#endif

int TerminalSignalExitStatus() {
  return g_stop_signal ? 128 + g_stop_signal : 0;
}

std::string RunTerminalFrontEnd(pc::Machine& machine, const std::function<void()>& run) {
  TerminalDevice device;
  if (std::string err = device.Open(); !err.empty()) return err;
  InteractiveHost host(device);
  machine.SetHost(&host);
  // The last text screen stays in the terminal's normal screen, where leaving the alternate
  // one would wipe it.
  auto leave = [&] {
    machine.SetHost(nullptr);
    const int columns = device.Columns(), colours = device.Colours();
    const bool text = machine.video().mode().text;
    device.Close();
    if (text) {
      const std::string last = PictureAsText(TextPicture(machine), columns, colours);
      std::fwrite(last.data(), 1, last.size(), stdout);
      std::fflush(stdout);
    }
  };
  try {
    run();
  } catch (...) {
    leave();
    throw;
  }
  leave();
  return "";
}

}  // namespace host
