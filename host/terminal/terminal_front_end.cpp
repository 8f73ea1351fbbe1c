#include "host/terminal/terminal_front_end.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iterator>
#include <optional>

#include "host/interactive/display_picture.h"
#include "host/interactive/interactive_host.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_look.h"
#include "host/terminal/terminal_picture.h"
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
// Mouse reports off, normal colours, the cursor shown, the cursor keys and the keypad back
// in normal mode, the normal screen.
constexpr char kRestoreSequence[] =
    "\033[?1003l\033[?1006l\033[?1002l\033[?1000l\033[0m\033[?25h\033[?1l\033>\033[?1049l\r\n";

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
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    if (has_colors()) {
      start_color();
      full_colours_ = COLORS >= 16 && COLOR_PAIRS > 256;
      colours_ = full_colours_ ? 16 : 8;
      for (int bg = 0; bg < (full_colours_ ? 16 : 8); ++bg)
        for (int fg = 0; fg < (full_colours_ ? 16 : 8); ++fg)
          init_pair(static_cast<short>(PairOf(fg, bg)), CursesColour(fg), CursesColour(bg));
    }
    mouseinterval(0);
    mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    // Report every pointer move, not only presses (xterm's any-event tracking).
    std::fputs("\033[?1003h", stdout);
    std::fflush(stdout);
    clear();
    return "";
  }

  void Close() {
    if (!screen_) return;
    std::fputs("\033[?1003l", stdout);
    std::fflush(stdout);
    mousemask(0, nullptr);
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
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    if (!delivered && ms > 0) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      const int n = poll(&p, 1, static_cast<int>(std::min<long long>(ms, 1000)));
      if (n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        g_hangup = 1;  // ends the run as SIGHUP does
        if (!g_stop_signal) g_stop_signal = SIGHUP;
      }
      delivered = CheckSignals(machine);
    }
    wint_t ch = 0;
    for (int r; (r = wget_wch(stdscr, &ch)) != ERR;) {
      delivered |= Handle(machine, r, ch);
    }
    return delivered;
  }

  bool UsesBlinkPhase(pc::Machine&) override { return false; }
  int Colours() const { return colours_; }
  int Columns() const { return columns_; }
  std::uint64_t ExtraSignature(pc::Machine& machine) override {
    // The size notice going away is a change to draw.
    const bool notice = notice_shown_ && Now() < notice_until_;
    return (resizes_ * 2 + notice) * 1000003u + PointerSignature(machine);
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
      pic = GraphicsPicture(image_, term_cols, term_rows);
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
    first_row_ = graphics_ ? 0 : FirstShown(pic.rows, term_rows, pic.cursor_row);
    first_col_ = graphics_ ? 0 : FirstShown(pic.columns, term_cols, pic.cursor_col);
    const bool clipped = !graphics_ && (pic.rows > term_rows || pic.columns > term_cols);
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
          "terminal " + std::to_string(term_cols) + "x" + std::to_string(term_rows) +
          " is smaller than " + std::to_string(pic.columns) + "x" + std::to_string(pic.rows) +
          ": rows " + std::to_string(first_row_ + 1) + "-" +
          std::to_string(first_row_ + std::min(pic.rows, term_rows)) + " shown";
      attron(A_REVERSE);
      mvaddnstr(first_row_ > 0 ? 0 : term_rows - 1, 0, note.c_str(), term_cols);
      attroff(A_REVERSE);
    }
    notice_shown_ = clipped && Now() < notice_until_;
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

  bool Handle(pc::Machine& machine, int kind, wint_t ch) {
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        ++resizes_;
        clear();
        return false;
      }
      if (ch == KEY_MOUSE) return HandleMouse(machine);
      const char* name = keyname(static_cast<int>(ch));
      if (auto key = TerminalFunctionKey(static_cast<int>(ch), name ? name : "")) {
        PushKey(machine, *key);
        return true;
      }
      return false;
    }
    if (ch == 3) {  // Ctrl+C ends the run, as in any terminal program
      if (!g_stop_signal) g_stop_signal = SIGINT;
      machine.RequestHalt("interrupted");
      return true;
    }
    bool alt = false;
    if (ch == 27) {
      // Esc followed at once by a character is how a terminal sends Alt with it.
      wint_t next = 0;
      int r = wget_wch(stdscr, &next);
      bool esc_before = false;
      if (r == OK && next == 27) {
        // Esc Esc and a key sequence: rxvt's Alt with a function or cursor key.
        wint_t after = 0;
        const int r2 = NextInput(after);
        if (r2 == OK && (after == '[' || after == 'O')) {
          esc_before = true;
          next = after;
        } else if (r2 != ERR) {
          if (auto esc = TerminalCharacterKey(27, false)) PushKey(machine, *esc);
          r = r2;
          next = after;
        }
      }
      if (r == OK && (next == '[' || next == 'O')) {
        // A key sequence that terminfo does not list (Esc and '[' alone are Alt+[).
        std::string seq(1, static_cast<char>(next));
        wint_t more = 0;
        int got = ERR;
        while (KeySequenceLength(seq) == 0) {
          got = NextInput(more);
          if (got != OK || more < 0x20 || more >= 0x7F) break;
          seq += static_cast<char>(more);
          got = ERR;
        }
        // A key of its own (Enter, the next Esc, a letter outside ASCII) that cut it short.
        const bool cut_short = got != ERR;
        if (seq.size() > 1 || esc_before) {
          if (KeySequenceLength(seq) != 0) {
            if (auto key = DecodeKeySequence(seq, esc_before)) PushKey(machine, *key);
          }
          if (cut_short) Handle(machine, got, more);
          return true;
        }
        if (cut_short) {  // Alt+[ or Alt+O, then that key
          if (auto key = TerminalCharacterKey(static_cast<char32_t>(next), true))
            PushKey(machine, *key);
          Handle(machine, got, more);
          return true;
        }
      }
      if (r == OK) {
        alt = true;
        ch = next;
      } else if (r == KEY_CODE_YES) {
        if (auto esc = TerminalCharacterKey(27, false)) PushKey(machine, *esc);
        Handle(machine, r, next);
        return true;
      }
    }
    if (auto key = TerminalCharacterKey(static_cast<char32_t>(ch), alt)) {
      PushKey(machine, *key);
      return true;
    }
    return false;
  }

  // The next input within a sequence (OK, KEY_CODE_YES or ERR as wget_wch gives it): its bytes
  // come together, a short wait covers a split.
  static int NextInput(wint_t& c) {
    const int r = wget_wch(stdscr, &c);
    if (r != ERR) return r;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 25) > 0 ? wget_wch(stdscr, &c) : ERR;
  }

  bool HandleMouse(pc::Machine& machine) {
    MEVENT ev;
    if (getmouse(&ev) != OK) return false;
    pc::PointerInput* pointer = machine.pointer_input();
    if (!pointer) return false;
    if (!graphics_) {
      // A release outside the picture still lets the button go.
      const int row = ev.y + first_row_, col = ev.x + first_col_;
      if (row >= 0 && col >= 0 && row < picture_rows_ && col < picture_columns_)
        pointer->MoveToCell(row + 1, col + 1);
    } else if (picture_columns_ > 0 && picture_rows_ > 0) {
      const pc::ModeInfo& mode = machine.video().mode();
      const int x = std::clamp(ev.x, 0, picture_columns_ - 1) * mode.width / picture_columns_;
      const int y = std::clamp(ev.y, 0, picture_rows_ - 1) * mode.height / picture_rows_;
      // The driver counts 640 points across the 320-pixel modes.
      pointer->MoveToPixel(mode.width == 320 ? x * 2 : x, y);
    }
    static const struct {
      mmask_t press, release;
      int button;
    } kButtons[] = {{BUTTON1_PRESSED, BUTTON1_RELEASED, 0},
                    {BUTTON3_PRESSED, BUTTON3_RELEASED, 1},
                    {BUTTON2_PRESSED, BUTTON2_RELEASED, 2}};
    for (const auto& b : kButtons) {
      if (ev.bstate & b.press) buttons().Set(machine, b.button, true);
      if (ev.bstate & b.release) buttons().Set(machine, b.button, false);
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
  bool graphics_ = false;
  int picture_columns_ = 0, picture_rows_ = 0;
  int last_columns_ = -1, last_rows_ = -1;
  std::uint64_t resizes_ = 0;
  pc::Frame image_;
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
