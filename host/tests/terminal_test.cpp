// The terminal front end seen through tmux: the test executable runs the demo program in a
// tmux pane, and the pane's cells (characters and colours) are compared with the machine's.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/headless/screen_dump.h"
#include "host/terminal/terminal_picture.h"
#include "host/tests/front_end_demo.h"
#include "host/tests/shell_output.h"
#include "pc/machine.h"
#include "pc/tests/dos_test_util.h"
#include "pc/video/render.h"
#include "text/cp437.h"

namespace {

// The test build has AddressSanitizer and UndefinedBehaviorSanitizer together.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizers = true;
#elif defined(__has_feature)
constexpr bool kSanitizers = __has_feature(address_sanitizer);
#else
constexpr bool kSanitizers = false;
#endif

std::string Run(const std::string& command) {
  return host_test::ShellOutput(command);
}

using host_test::ShellQuote;

// One tmux server of our own with one pane running the demo in the terminal front end.
class TmuxPane {
 public:
  // The demo, on the terminal type `term` (empty: tmux's own), with `environment` (NAME=VALUE ...)
  // for it; its standard error goes to a file, or with `errors_on_screen` into the pane.
  TmuxPane(int columns, int rows, const std::string& adapter = "vga", bool graphics = false,
           const std::string& term = "", const std::string& environment = "",
           bool errors_on_screen = false)
      : errors_on_screen_(errors_on_screen) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    Start(columns, rows, term,
          "TBX_FRONTEND_DEMO=terminal TBX_FRONTEND_ADAPTER=" + adapter +
              (graphics ? " TBX_FRONTEND_DEMO_GRAPHICS=1 " : " ") + environment + " " +
              ShellQuote(self));
  }
  // `tbx` itself in the terminal front end with `arguments` (quoted for the shell).
  struct Tbx {
    std::string arguments;
    std::string term = "xterm-256color";
    std::string environment;  // NAME=VALUE ... for tbx
  };
  TmuxPane(int columns, int rows, const Tbx& tbx) {
    Start(columns, rows, tbx.term,
          tbx.environment + " " + ShellQuote(std::string(TBX_BINARY_DIR) + "/host/tbx") +
              " --frontend terminal " + tbx.arguments);
  }
  void Start(int columns, int rows, const std::string& term, const std::string& command) {
    socket_ = "tbx-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++);
    std::string folder = (std::filesystem::temp_directory_path() / "tbx-tmux-XXXXXX").string();
    dir_ = ::mkdtemp(folder.data()) ? folder : "/nonexistent";
    // tmux gives its panes a TERM of its own (tmux-256color); another is set inside.
    const std::string inner = (term.empty() ? "" : "export TERM=" + term + "; ") + "stty -g > " +
                              ShellQuote(dir_ + "/before") + "; " + command +
                              (errors_on_screen_ ? "" : " 2>" + ShellQuote(dir_ + "/stderr")) +
                              "; echo EXIT=$?; stty -g > " + ShellQuote(dir_ + "/after") +
                              "; sleep 60";
    Tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " -e LANG=C.UTF-8 sh -c " + ShellQuote(inner));
  }
  ~TmuxPane() {
    // A sanitizer's report from the program in the pane belongs in the test's output.
    const std::string errors = File("stderr");
    if (!report_expected_ && (errors.find("Sanitizer") != std::string::npos ||
                              errors.find("runtime error") != std::string::npos))
      ADD_FAILURE() << "the program in the pane reported:\n" << errors;
    Tmux("kill-server");
    Run("rm -rf " + ShellQuote(dir_));
  }

  std::string Tmux(const std::string& args) {
    return Run("tmux -L " + socket_ + " " + args + " 2>/dev/null");
  }
  std::string Capture(bool escapes = false) {
    return Tmux(std::string("capture-pane -p") + (escapes ? " -e" : ""));
  }
  // Waits until the pane shows `text` (up to 10 s).
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string File(const std::string& name) {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The terminal settings after the run, written just after EXIT= shows (waits up to 10 s).
  std::string After() {
    for (int i = 0; i < 200 && File("after").empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return File("after");
  }
  void ExpectSanitizerReport() { report_expected_ = true; }
  int ProgramPid() {
    const std::string shell = Tmux("display -p '#{pane_pid}'");
    std::ifstream children("/proc/" + std::to_string(std::stoi(shell)) + "/task/" +
                           std::to_string(std::stoi(shell)) + "/children");
    int pid = 0;
    children >> pid;
    return pid;
  }

 private:
  static inline int counter_ = 0;
  std::string socket_, dir_;
  bool errors_on_screen_ = false, report_expected_ = false;
};

// Bytes as send-keys -H takes them.
std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    char two[4];
    std::snprintf(two, sizeof two, "%02x ", b);
    out += two;
  }
  return out;
}

bool HaveTmux() {
  return !Run("command -v tmux").empty();
}

// A pane cell as capture-pane -e shows it: the character and the SGR colours (0..15, -1 for
// the terminal's default).
struct PaneCell {
  std::string text;
  int fg = -1, bg = -1;
  bool blink = false;
  bool bold = false, underline = false, reverse = false;
};

std::vector<std::vector<PaneCell>> ParseCapture(const std::string& capture) {
  std::vector<std::vector<PaneCell>> rows;
  int fg = -1, bg = -1;
  bool blink = false, bold = false, underline = false, reverse = false;
  std::istringstream lines(capture);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<PaneCell> row;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end = line.find('m', i);
        std::vector<int> codes;
        std::stringstream params(line.substr(i + 2, end - i - 2));
        for (std::string p; std::getline(params, p, ';');)
          codes.push_back(p.empty() ? 0 : std::stoi(p));
        if (codes.empty()) codes.push_back(0);
        for (std::size_t k = 0; k < codes.size(); ++k) {
          const int c = codes[k];
          if (c == 0)
            fg = bg = -1, blink = bold = underline = reverse = false;
          else if (c == 1 || c == 22)
            bold = c == 1;
          else if (c == 4 || c == 24)
            underline = c == 4;
          else if (c == 7 || c == 27)
            reverse = c == 7;
          else if (c == 5)
            blink = true;
          else if (c == 25)
            blink = false;
          else if (c >= 30 && c <= 37)
            fg = c - 30;
          else if (c >= 90 && c <= 97)
            fg = c - 90 + 8;
          else if (c >= 40 && c <= 47)
            bg = c - 40;
          else if (c >= 100 && c <= 107)
            bg = c - 100 + 8;
          else if (c == 39)
            fg = -1;
          else if (c == 49)
            bg = -1;
          else if ((c == 38 || c == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
            (c == 38 ? fg : bg) = codes[k + 2];
            k += 2;
          }
        }
        i = end + 1;
        continue;
      }
      std::size_t len = 1;
      const auto b = static_cast<unsigned char>(line[i]);
      if (b >= 0xF0)
        len = 4;
      else if (b >= 0xE0)
        len = 3;
      else if (b >= 0xC0)
        len = 2;
      row.push_back(PaneCell{line.substr(i, len), fg, bg, blink, bold, underline, reverse});
      i += len;
    }
    rows.push_back(row);
  }
  return rows;
}

// curses colour numbers (red before blue) as PC text colours.
int PcColour(int curses) {
  static const int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return curses < 0 ? -1 : kMap[curses & 7] + (curses & 8);
}

TEST(TerminalFrontEnd, ShowsTextCellsColoursAndCursor) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TmuxPane pane(90, 30);
  ASSERT_TRUE(pane.WaitFor("TBX Gr")) << pane.Capture() << pane.File("stderr");

  pc::Machine machine{pc::Settings()};
  host_test::DrawDemoScreen(machine);
  const host::TerminalPicture expected = host::TextPicture(machine);
  const auto rows = ParseCapture(pane.Capture(true));
  ASSERT_GE(rows.size(), 3u);
  for (int r = 0; r < 3; ++r) {
    std::string got, want;
    for (int c = 0; c < 40; ++c) {
      const host::TerminalCell& cell = expected.at(r, c);
      std::string glyph;
      text::cp437::AppendUtf8(glyph, cell.glyph);
      want += glyph;
      got += c < static_cast<int>(rows[r].size()) ? rows[r][c].text : " ";
      if (c >= static_cast<int>(rows[r].size())) continue;
      EXPECT_EQ(PcColour(rows[r][c].fg), cell.fg) << "row " << r << " col " << c;
      EXPECT_EQ(PcColour(rows[r][c].bg), cell.bg) << "row " << r << " col " << c;
      EXPECT_EQ(rows[r][c].blink, cell.blink) << "row " << r << " col " << c;
    }
    EXPECT_EQ(got, want) << "row " << r;
  }
  EXPECT_EQ(pane.Tmux("display -p '#{cursor_x},#{cursor_y}'"),
            std::to_string(host_test::kDemoCursorCol) + "," +
                std::to_string(host_test::kDemoCursorRow) + "\n");
}

TEST(TerminalFrontEnd, GraphicsAsHalfBlocksScaledToFit) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TmuxPane pane(60, 30, "vga", true);
  ASSERT_TRUE(pane.WaitFor("\u2580")) << pane.Capture() << pane.File("stderr");
  pc::Machine machine{pc::Settings()};
  host_test::DrawDemoGraphics(machine);
  const host::TerminalPicture expected = host::GraphicsPicture(pc::RenderScreen(machine), 60, 30);
  // 60 columns wide at 4:3: 45 pixel rows, drawn in 22 rows of half blocks.
  ASSERT_EQ(expected.columns, 60);
  ASSERT_EQ(expected.rows, 22);
  const auto rows = ParseCapture(pane.Capture(true));
  ASSERT_GE(rows.size(), 22u);
  int mismatches = 0;
  for (int r = 0; r < expected.rows; ++r)
    for (int c = 0; c < expected.columns; ++c) {
      const host::TerminalCell& want = expected.at(r, c);
      const PaneCell& got = rows[r][c];
      mismatches +=
          got.text != "\u2580" || PcColour(got.fg) != want.fg || PcColour(got.bg) != want.bg;
    }
  EXPECT_EQ(mismatches, 0);
  // The thin line survives the shrinking, across the whole width.
  int line_cells = 0;
  for (int c = 0; c < expected.columns; ++c)
    for (int r = 0; r < expected.rows; ++r)
      line_cells += expected.at(r, c).fg == 15 || expected.at(r, c).bg == 15;
  EXPECT_GE(line_cells, expected.columns);
}

TEST(TerminalFrontEnd, DecodesKeysAndRestoresTheTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TmuxPane pane(90, 30);
  ASSERT_TRUE(pane.WaitFor("TBX Gr")) << pane.Capture();
  struct Case {
    const char* keys;  // tmux send-keys arguments
    std::uint16_t word;
  };
  const Case cases[] = {
      {"a", 0x1E61},     {"-l 'ä'", 0x0084}, {"-l '§'", 0x0015}, {"F5", 0x3F00},
      {"S-F10", 0x5D00}, {"C-F2", 0x5F00},   {"M-k", 0x2500},    {"M-1", 0x7800},
      {"C-Up", 0x8D00},  {"C-End", 0x7500},  {"Home", 0x4700},   {"DC", 0x5300},
      {"BTab", 0x0F00},  {"C-s", 0x1F13},    {"Enter", 0x1C0D},  {"BSpace", 0x0E08},
  };
  for (const Case& c : cases) {
    pane.Tmux(std::string("send-keys ") + c.keys);
    EXPECT_TRUE(pane.WaitFor(host_test::DemoKeyText(c.word))) << c.keys << "\n" << pane.Capture();
  }
  // A resized terminal is drawn again.
  pane.Tmux("resize-window -x 100 -y 35");
  EXPECT_TRUE(pane.WaitFor("TBX Gr"));
  // Esc alone, after the short wait that tells it from an Alt combination, ends the demo.
  pane.Tmux("send-keys Escape");
  ASSERT_TRUE(pane.WaitFor("EXIT=0")) << pane.Capture();
  EXPECT_EQ(pane.File("before"), pane.After());
  // Back on the normal screen, where the last text screen stays.
  EXPECT_EQ(pane.Tmux("display -p '#{alternate_on}'"), "0\n");
  EXPECT_NE(pane.Capture().find("TBX Gr"), std::string::npos) << pane.Capture();
}

TEST(TerminalFrontEnd, RestoresTheTerminalOnCtrlCAndOnACrash) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  {
    TmuxPane pane(90, 30);
    ASSERT_TRUE(pane.WaitFor("TBX Gr"));
    pane.Tmux("send-keys C-c");
    ASSERT_TRUE(pane.WaitFor("EXIT=130")) << pane.Capture();
    EXPECT_EQ(pane.File("before"), pane.After());
  }
  // Crashes: the terminal as it was, and in the test build (AddressSanitizer and
  // UndefinedBehaviorSanitizer) the sanitizer's report; the suite's options hold in the pane,
  // with the sanitizer's end of the run as each case asks.
  const struct {
    const char* what;
    const char* fault;  // TBX_FRONTEND_DEMO_FAULT, at the first key; none: SIGSEGV is sent
    bool sanitizers_only;
    const char* sanitizer_options;
    bool report_on_screen;  // standard error into the pane: the report after the restore
    const char* status;
    const char* sanitizer_status;
    const char* report;
  } crashes[] = {
      {"SIGSEGV sent", nullptr, false, "abort_on_error=1", false, "EXIT=139", "EXIT=134",
       "AddressSanitizer: SEGV"},
      {"SIGSEGV sent, the sanitizer not handling it", nullptr, true,
       "abort_on_error=1:handle_segv=0", false, "", "EXIT=139", nullptr},
      {"a write where nothing is mapped", "crash", false, "abort_on_error=1", false, "EXIT=139",
       "EXIT=134", "SEGV on unknown address 0x000000000010"},
      {"a read past a block", "overflow", true, "abort_on_error=0", true, "", "EXIT=1",
       "AddressSanitizer: heap-buffer-overflow"},
      {"a sum too large for its type", "sum", true, "abort_on_error=0", false, "", "EXIT=1",
       "runtime error: signed integer overflow"},
  };
  for (const auto& c : crashes) {
    SCOPED_TRACE(c.what);
    if (c.sanitizers_only && !kSanitizers) continue;
    std::string environment = c.fault ? std::string("TBX_FRONTEND_DEMO_FAULT=") + c.fault : "";
    if (kSanitizers) {
      const char* inherited = std::getenv("ASAN_OPTIONS");
      environment += " ASAN_OPTIONS=" + ShellQuote(std::string(inherited ? inherited : "") + ":" +
                                                   c.sanitizer_options);
    }
    TmuxPane pane(90, 30, "vga", false, "", environment, c.report_on_screen);
    ASSERT_TRUE(pane.WaitFor("TBX Gr"));
    if (c.fault) {
      pane.Tmux("send-keys a");
    } else {
      const int pid = pane.ProgramPid();
      ASSERT_GT(pid, 0);
      kill(pid, SIGSEGV);
    }
    const char* status = kSanitizers ? c.sanitizer_status : c.status;
    ASSERT_TRUE(pane.WaitFor(status)) << pane.Capture() << pane.File("stderr");
    EXPECT_EQ(pane.File("before"), pane.After());
    EXPECT_EQ(pane.Capture().find("TBX Gr"), std::string::npos) << "the screen was not restored";
    EXPECT_EQ(pane.Tmux("display -p '#{alternate_on}'"), "0\n");
    EXPECT_EQ(pane.Tmux("display -p '#{keypad_cursor_flag}#{keypad_flag}'"), "00\n")
        << "the cursor keys or the keypad stayed in application mode";
    if (kSanitizers && c.report) {
      const std::string report =
          c.report_on_screen ? pane.Tmux("capture-pane -p -S -1000") : pane.File("stderr");
      EXPECT_NE(report.find(c.report), std::string::npos) << report;
      pane.ExpectSanitizerReport();
    }
  }
  {
    // An exception nobody catches on its way: one line, a status of its own, and the terminal
    // as it was (the last screen stays readable in it, as at any end of a run).
    TmuxPane pane(90, 30, "vga", false, "", "TBX_FRONTEND_DEMO_FAULT=1");
    ASSERT_TRUE(pane.WaitFor("TBX Gr"));
    pane.Tmux("send-keys a");
    ASSERT_TRUE(pane.WaitFor("EXIT=4")) << pane.Capture();
    EXPECT_EQ(pane.File("before"), pane.After());
    EXPECT_EQ(pane.File("stderr"), "tbx: unexpected error: injected fault\n");
  }
}

TEST(TerminalFrontEnd, SignalsEndTheRunWithTheirOwnStatus) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  const struct {
    int signal;
    const char* status;
  } cases[] = {{SIGTERM, "EXIT=143"}, {SIGHUP, "EXIT=129"}, {SIGQUIT, "EXIT=131"}};
  for (const auto& c : cases) {
    TmuxPane pane(90, 30);
    ASSERT_TRUE(pane.WaitFor("TBX Gr")) << pane.Capture();
    const int pid = pane.ProgramPid();
    ASSERT_GT(pid, 0);
    kill(pid, c.signal);
    EXPECT_TRUE(pane.WaitFor(c.status)) << c.status << "\n" << pane.Capture();
    EXPECT_EQ(pane.File("before"), pane.After()) << c.status;
  }
}

TEST(TerminalFrontEnd, TheLastScreenAndARefusalStayInThePane) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  {
    TmuxPane pane(90, 30, TmuxPane::Tbx{"--no-mouse keydrill"});
    ASSERT_TRUE(pane.WaitFor("Tastatur")) << pane.Capture() << pane.File("stderr");
    pane.Tmux("send-keys C-End");
    ASSERT_TRUE(pane.WaitFor("EXIT=0")) << pane.Capture() << pane.File("stderr");
    const std::string after = pane.Capture();
    EXPECT_NE(after.find("Vorzeitig abgebrochen"), std::string::npos) << after;
    EXPECT_NE(after.find("Tastatur vertraut"), std::string::npos) << after;
  }
  // fundquiz refusing its data file, and ending on a run-time error without one.
  const struct {
    const char* file;
    const char* shown;
    const char* status;
  } cases[] = {
      {"1\r\nNatrium,Na\r\n0\r\n13\r\n", "keine Zahlsilben (Abschnitt 2 ist leer)", "EXIT=0"},
      {nullptr, "Laufzeitfehler 53", "EXIT=3"}};
  for (const auto& c : cases) {
    pc::testing::TempDir drive;
    const std::string& folder = drive.path();
    if (c.file) std::ofstream(folder + "/FUNDQUIZ.TXT", std::ios::binary) << c.file;
    TmuxPane quiz(
        90, 30, TmuxPane::Tbx{"--set drive.C=" + ShellQuote(folder) + " --set 'cd=C:\\' fundquiz"});
    ASSERT_TRUE(quiz.WaitFor(c.status)) << quiz.Capture() << quiz.File("stderr");
    EXPECT_NE(quiz.Capture().find(c.shown), std::string::npos) << quiz.Capture();
    if (!c.file) {
      EXPECT_NE(quiz.File("stderr").find("run-time error 53: File not found"), std::string::npos)
          << quiz.File("stderr");
    }
  }
}

// Keys that reach the terminal front end faster than a program reads them (pasted, or typed
// ahead) all arrive, in order.
TEST(TerminalFrontEnd, ALinePastedAtThePromptRunsWhole) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  pc::testing::TempDir drive;
  TmuxPane pane(90, 30, TmuxPane::Tbx{"--drive C=" + ShellQuote(drive.path())});
  ASSERT_TRUE(pane.WaitFor("C:\\>")) << pane.Capture() << pane.File("stderr");
  // Sixty characters and Enter at once: four times what the keyboard ring holds.
  const std::string line = "echo abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRS";
  ASSERT_EQ(line.size(), 60u);
  pane.Tmux("send-keys -l '" + line + "'");
  pane.Tmux("send-keys Enter");
  EXPECT_TRUE(pane.WaitFor("\n" + line.substr(5))) << pane.Capture();
  pane.Tmux("send-keys -l exit");
  pane.Tmux("send-keys Enter");
  EXPECT_TRUE(pane.WaitFor("EXIT=0")) << pane.Capture() << pane.File("stderr");
}

// Key sequences as terminals send them, whether or not the terminfo entry lists them.
TEST(TerminalFrontEnd, DecodesKeySequencesTerminfoDoesNotList) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  const struct {
    const char* bytes;  // after Esc, as send-keys -H hex
    std::uint16_t word;
  } cases[] = {
      {"5b 31 7e", 0x4700},           // \e[1~ Home
      {"5b 34 7e", 0x4F00},           // \e[4~ End
      {"5b 31 31 7e", 0x3B00},        // \e[11~ F1
      {"5b 31 3b 35 50", 0x5E00},     // \e[1;5P Ctrl+F1
      {"5b 31 32 3b 33 7e", 0x6900},  // \e[12;3~ Alt+F2
      {"5b 31 3b 35 41", 0x8D00},     // \e[1;5A Ctrl+Up
      {"5b 35 3b 35 7e", 0x8400},     // \e[5;5~ Ctrl+PgUp
      {"1b 5b 31 32 7e", 0x6900},     // \e\e[12~ Alt+F2 (rxvt)
      {"5b 31 0d", 0x1C0D},           // \e[1 cut short by Enter: the Enter arrives
  };
  for (const char* term : {"xterm-256color", "screen"}) {
    TmuxPane pane(90, 30, "vga", false, term);
    ASSERT_TRUE(pane.WaitFor("TBX Gr")) << term << "\n" << pane.Capture();
    for (const auto& c : cases) {
      pane.Tmux(std::string("send-keys -H 1b ") + c.bytes);
      EXPECT_TRUE(pane.WaitFor(host_test::DemoKeyText(c.word))) << term << " " << c.bytes;
    }
    // Nothing of them arrived as typed text.
    EXPECT_EQ(pane.Capture().find("key 1E31"), std::string::npos) << term;  // "1"
    EXPECT_EQ(pane.Capture().find("key 297E"), std::string::npos) << term;  // "~"
  }
}

TEST(TerminalFrontEnd, AReleaseOutsideThePictureLetsTheButtonGo) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("buttons 0")) << pane.Capture();
  // X10 mouse reports (button, column and row, each plus 32): the left button pressed at
  // column 10, row 10, released at column 95, row 28.
  pane.Tmux("send-keys -H " + Hex("\033[M **"));
  ASSERT_TRUE(pane.WaitFor("buttons 1")) << pane.Capture();
  pane.Tmux("send-keys -H " + Hex("\033[M#\x7F<"));
  EXPECT_TRUE(pane.WaitFor("buttons 0")) << pane.Capture();
}

TEST(TerminalFrontEnd, ASmallerTerminalShowsTheRowsAroundTheCursorAndSaysSo) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TmuxPane pane(80, 24, "vga", false, "", "TBX_FRONTEND_DEMO_PROMPT='Eingabe? '");
  ASSERT_TRUE(pane.WaitFor("smaller than 80x25")) << pane.Capture();
  // The prompt on row 25 is on the terminal's last row, with the cursor after it.
  EXPECT_TRUE(pane.WaitFor("Eingabe?")) << pane.Capture();
  const std::string capture = pane.Capture();
  std::istringstream lines(capture);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 24u) << capture;
  EXPECT_EQ(rows[23].rfind("Eingabe?", 0), 0u) << capture;
  EXPECT_EQ(pane.Tmux("display -p '#{cursor_x},#{cursor_y}'"), "9,23\n");
}

TEST(TerminalFrontEnd, WithoutColoursHighlightsAreReverseVideo) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TmuxPane pane(90, 30, "vga", false, "vt100");
  ASSERT_TRUE(pane.WaitFor("Datei")) << pane.Capture();
  const auto rows = ParseCapture(pane.Capture(true));
  ASSERT_GE(rows.size(), 3u);
  ASSERT_GE(rows[2].size(), 51u) << pane.Capture(true);
  const PaneCell& hot = rows[2][40];    // red on cyan
  const PaneCell& entry = rows[2][41];  // black on cyan
  const PaneCell& lit = rows[2][46];    // bright white on red
  const PaneCell& plain = rows[1][14];  // grey on black
  EXPECT_TRUE(entry.reverse && !entry.underline);
  EXPECT_TRUE(hot.reverse && hot.underline);
  EXPECT_TRUE(!lit.reverse && lit.bold);
  EXPECT_TRUE(!plain.reverse && !plain.bold && !plain.underline);
}

// Text that a program draws on a graphics screen stands in the pane as characters.
TEST(TerminalFrontEnd, TextOnGraphicsScreensIsReadable) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{132, 43}}) {
    TmuxPane pane(columns, rows, TmuxPane::Tbx{"--no-mouse ptable"});
    pane.Tmux("send-keys Space");
    ASSERT_TRUE(pane.WaitFor("Symbol")) << columns << "x" << rows << "\n" << pane.Capture();
    pane.Tmux("send-keys -l Fe");
    pane.Tmux("send-keys Enter");
    EXPECT_TRUE(pane.WaitFor("Eisen")) << columns << "x" << rows << "\n" << pane.Capture();
    EXPECT_TRUE(pane.WaitFor("Atommasse: 55.847")) << pane.Capture();
  }
  TmuxPane tutor(80, 25, TmuxPane::Tbx{"--no-mouse eqtutor"});
  ASSERT_TRUE(tutor.WaitFor("Taste Dr")) << tutor.Capture();
  tutor.Tmux("send-keys x");
  ASSERT_TRUE(tutor.WaitFor("1) Einf")) << tutor.Capture();
  tutor.Tmux("send-keys Enter");
  EXPECT_TRUE(tutor.WaitFor("AUFSTELLEN von FORMELN:")) << tutor.Capture();
}

// The keypad in application mode (which tbx asks for) types the keypad's characters.
TEST(TerminalFrontEnd, TheApplicationKeypadTypesItsCharacters) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  for (const char* term : {"xterm-256color", "rxvt-unicode"}) {
    pc::testing::TempDir drive;
    TmuxPane pane(90, 30, TmuxPane::Tbx{"--drive C=" + ShellQuote(drive.path()), term});
    ASSERT_TRUE(pane.WaitFor("C:\\>")) << term << "\n" << pane.Capture() << pane.File("stderr");
    pane.Tmux("send-keys -l 'echo A'");
    pane.Tmux("send-keys -H " + Hex("\033Oq\033Or\033Os"
                                    "B"
                                    "\033Ok\033Om\033Oj\033Oo\033On\033Ol\033Op\033Oy\033OM"));
    EXPECT_TRUE(pane.WaitFor("\nA123B+-*/.,09")) << term << "\n" << pane.Capture();
  }
}

// keydrill's 34 keys, each sent as a terminal of the family sends it, all count as right.
void TypeKeydrillKeys(const char* term, const std::vector<std::string>& keys) {
  ASSERT_EQ(keys.size(), 34u);
  TmuxPane pane(90, 30, TmuxPane::Tbx{"--no-mouse keydrill", term});
  ASSERT_TRUE(pane.WaitFor("Tastatur")) << pane.Capture() << pane.File("stderr");
  auto counter = [](std::size_t n) {
    std::string text = " " + std::to_string(n);
    text.resize(4, ' ');
    return text + "\u2502";
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    pane.Tmux("send-keys -H " + Hex(keys[i]));
    ASSERT_TRUE(pane.WaitFor("Versuche \u2502" + counter(i + 1)))
        << term << ": key " << i + 1 << "\n"
        << pane.Capture();
    EXPECT_TRUE(pane.WaitFor("richtig  \u2502" + counter(i + 1)))
        << term << ": key " << i + 1 << "\n"
        << pane.Capture();
  }
  EXPECT_TRUE(pane.WaitFor("S       U       P")) << term << "\n" << pane.Capture();
}

TEST(TerminalFrontEnd, KeydrillKeysInTheFormsOfRxvtUnicode) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TypeKeydrillKeys("rxvt-unicode",
                   {"\033",     "\033[11~",     "\033[12~", "\033[13~", "0",       "\033[15~",
                    "f",        "\033[18~",     "8",        "\033[20~", "F",       "A",
                    "a",        "\033[2~",      "\033[3~",  "\033[7~",  "\033[8~", "\033[5~",
                    "\033[6~",  "\033Ok",       "\033Om",   "\033Oj",   "\033Oo",  "\033[A",
                    "\033[B",   "\033[C",       "\033[D",   "\r",       " ",       "\x7f",
                    "\033[11^", "\033\033[12~", "\033[34~", "\033[Z"});
}

TEST(TerminalFrontEnd, KeydrillKeysInTheFormsOfTheLinuxConsole) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  // The console has no Ctrl+F1 of its own: xterm's form, as tmux sends it.
  TypeKeydrillKeys(
      "linux", {"\033",     "\033[[A", "\033[[B",   "\033[[C",     "0",        "\033[[E", "f",
                "\033[18~", "8",       "\033[20~",  "F",           "A",        "a",       "\033[2~",
                "\033[3~",  "\033[1~", "\033[4~",   "\033[5~",     "\033[6~",  "+",       "-",
                "*",        "/",       "\033[A",    "\033[B",      "\033[C",   "\033[D",  "\r",
                " ",        "\x7f",    "\033[1;5P", "\033\033[[B", "\033[34~", "\033[Z"});
}

// Mouse reports in the X10 form and in urxvt's 1015 form, as well as SGR.
TEST(TerminalFrontEnd, ClicksInX10And1015FormOpenABarTitle) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  pc::testing::TempDir home;
  TmuxPane pane(80, 25,
                TmuxPane::Tbx{"", "xterm-256color", "TBX_HOME=" + ShellQuote(home.path() + "/C")});
  // The title picture takes a key while it stands still and another while it flashes.
  ASSERT_TRUE(pane.WaitFor("\u2580")) << pane.Capture() << pane.File("stderr");
  pane.Tmux("send-keys Space Space");
  ASSERT_TRUE(pane.WaitFor("QV   - Utilities")) << pane.Capture() << pane.File("stderr");
  // X10: button, column and row, each plus 32; KP01 stands at columns 10 to 13 of row 2.
  pane.Tmux("send-keys -H " + Hex("\033[M +\"") + Hex("\033[M#+\""));
  EXPECT_TRUE(pane.WaitFor("KP01 - KESTRIN")) << pane.Capture();
  // 1015: the same numbers in decimal; KP02 at columns 16 to 19.
  pane.Tmux("send-keys -H " + Hex("\033[32;17;2M") + Hex("\033[35;17;2M"));
  EXPECT_TRUE(pane.WaitFor("KP02 - pH-Wert")) << pane.Capture();
}

// With eight colours a cell whose halves have one colour is drawn as one, not as a bold half
// over a plain one.
TEST(TerminalFrontEnd, WithEightColoursUniformAreasAreNotStriped) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TmuxPane pane(80, 25, TmuxPane::Tbx{"--no-mouse discsimv", "xterm"});
  ASSERT_TRUE(pane.WaitFor("Simulation")) << pane.Capture() << pane.File("stderr");
  pane.Tmux("send-keys 2");
  ASSERT_TRUE(pane.WaitFor("Rondellino")) << pane.Capture();
  const auto rows = ParseCapture(pane.Capture(true));
  int half_blocks = 0, striped = 0, full_blocks = 0;
  for (const auto& row : rows)
    for (const PaneCell& cell : row) {
      const bool half = cell.text == "\u2580" || cell.text == "\u2584";
      half_blocks += half;
      striped += half && cell.fg == cell.bg;
      full_blocks += cell.text == "\u2588";
    }
  EXPECT_GT(half_blocks, 0);
  EXPECT_GT(full_blocks, 0) << "the vessel's light inside";
  EXPECT_EQ(striped, 0) << pane.Capture(true);
}

// The notice of a small terminal names the rows and columns shown, fits its row and clears it.
TEST(TerminalFrontEnd, TheSmallTerminalNoticeFitsAndNamesRowsAndColumns) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  for (const auto& [columns, rows] : {std::pair{60, 20}, std::pair{50, 12}}) {
    TmuxPane pane(columns, rows, TmuxPane::Tbx{"--no-mouse keydrill"});
    ASSERT_TRUE(pane.WaitFor("rows ")) << columns << "x" << rows << "\n" << pane.Capture();
    std::istringstream lines(pane.Capture());
    std::string notice;
    for (std::string line; std::getline(lines, line);)
      if (line.find("rows ") != std::string::npos) notice = line;
    const std::string shown = "rows 1-" + std::to_string(rows);
    EXPECT_NE(notice.find(" shown"), std::string::npos) << notice;
    EXPECT_NE(notice.find("col"), std::string::npos) << notice;
    // Nothing of the picture after the text.
    const std::size_t end = notice.find(" shown") + 6;
    EXPECT_EQ(notice.find_first_not_of(' ', end), std::string::npos) << notice;
  }
}

// Ctrl+C right after Esc still ends the run.
TEST(TerminalFrontEnd, CtrlCAtOnceAfterEscEndsTheRun) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TmuxPane pane(90, 30);
  ASSERT_TRUE(pane.WaitFor("TBX Gr")) << pane.Capture();
  pane.Tmux("send-keys -H 1b 03");
  EXPECT_TRUE(pane.WaitFor("EXIT=130")) << pane.Capture();
}

}  // namespace
