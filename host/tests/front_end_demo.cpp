#include "host/tests/front_end_demo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <vector>

#include "host/session.h"
#include "host/unexpected_error.h"
#include "pc/machine.h"
#include "pc/regs.h"
#include "text/cp437.h"

using namespace text::literals;

namespace host_test {

namespace {
void Put(pc::Machine& m, int row, int col, std::string_view text, std::uint8_t attr) {
  if (!m.video().mode().text) return;  // not into the pixels of the graphics demo
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto off = static_cast<std::uint16_t>((row * 80 + col + static_cast<int>(i)) * 2);
    m.memory().Write8(0xB800, off, static_cast<std::uint8_t>(text[i]));
    m.memory().Write8(0xB800, static_cast<std::uint16_t>(off + 1), attr);
  }
}

// A fault of the kind asked for: a write where nothing is mapped, a read past the end of a
// block or a sum too large for its type (which only the sanitizers notice), or an exception
// nobody catches.
void Fault(const std::string& kind) {
  if (kind == "crash") {
    volatile std::uintptr_t nowhere = 16;
    *reinterpret_cast<volatile int*>(nowhere) = 1;
  }
  if (kind == "overflow") {
    std::vector<char> block(4);
    volatile std::size_t past = block.size();
    volatile char byte = block.data()[past];
    (void)byte;
  }
  if (kind == "sum") {
    volatile int large = std::numeric_limits<int>::max();
    volatile int sum = large + 1;
    (void)sum;
  }
  throw std::runtime_error("injected fault");
}

class Demo : public pc::Program {
 public:
  pc::ExitStatus Run(pc::Machine& m, const std::string&) override {
    if (const char* graphics = std::getenv("TBX_FRONTEND_DEMO_GRAPHICS"); graphics && *graphics) {
      DrawDemoGraphics(m);
    } else {
      DrawDemoScreen(m);
    }
    if (const char* cursor = std::getenv("TBX_FRONTEND_DEMO_CURSOR");
        cursor && std::string(cursor) == "off") {
      pc::Regs r;
      r.ax = 0x0100;
      r.cx = 0x2000;
      m.Int(0x10, r);
    }
    if (const char* prompt = std::getenv("TBX_FRONTEND_DEMO_PROMPT"); prompt && *prompt) {
      // A prompt on the last row, as the programs put theirs.
      Put(m, 24, 0, prompt, 0x07);
      m.video().SetCursorPosition(0, 24, static_cast<int>(std::string_view(prompt).size()));
    }
    for (int count = 0, buttons = -1;;) {
      if (m.pointer_input()) {
        pc::Regs r;
        r.ax = 0x0003;
        m.Int(0x33, r);
        if (r.bx != buttons) {
          buttons = r.bx;
          Put(m, kDemoMouseRow, 0, "buttons " + std::to_string(buttons), 0x07);
        }
      }
      m.Poll(pc::PollKind::kKeyboard);
      auto key = m.keyboard().Pop();
      m.AfterPoll(!key);
      if (!key) continue;
      if (const char* fault = std::getenv("TBX_FRONTEND_DEMO_FAULT")) Fault(fault);
      Put(m, kDemoKeyRow + count++ % 16, 0, DemoKeyText(*key), 0x07);
      if (*key == 0x011B) return {};
    }
  }
};
}  // namespace

std::string DemoKeyText(std::uint16_t key) {
  char text[16];
  std::snprintf(text, sizeof text, "key %04X", key);
  return text;
}

void DrawDemoScreen(pc::Machine& m) {
  Put(m, 0, 0, "TBX Grüße ÄÖÜ äöü ß § ☺ ♥ ═╗ ░▒▓█"_cp, 0x1E);
  for (int c = 0; c < 16; ++c) Put(m, 1, c * 2, "##", static_cast<std::uint8_t>(c));
  // The background takes bits 4 to 6 only: 7 gives 0x7F, and bit 7, which would make the cell
  // blink, stays clear.
  for (int b = 0; b < 8; ++b) Put(m, 2, b * 3, " x ", static_cast<std::uint8_t>(b << 4 | 0x0F));
  Put(m, 2, 30, "blink", 0x8E);
  // A menu bar's look: an entry with its hot letter, and the highlighted entry.
  Put(m, 2, 40, "Datei", 0x30);
  // Has to follow the whole word, because it recolours the first letter already written.
  Put(m, 2, 40, "D", 0x34);
  Put(m, 2, 46, "Hilfe", 0x4F);
  m.video().SetCursorPosition(0, kDemoCursorRow, kDemoCursorCol);
}

void DrawDemoGraphics(pc::Machine& m) {
  pc::Regs r;
  r.ax = 0x0004;  // 320x200, four colours
  m.Int(0x10, r);
  // Left half colour 1, right half colour 2, and a one-pixel line of colour 3 across.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // Service 0Ch in the high byte, the colour in the low one. Row 100 is tested first, so the
      // line runs unbroken across both halves: 0x0C03 there, otherwise 0x0C01 up to column 159 and
      // 0x0C02 from 160.
      r.ax = static_cast<std::uint16_t>(0x0C00 | (y == 100 ? 3 : x < 160 ? 1 : 2));
      r.bx = 0;
      r.cx = static_cast<std::uint16_t>(x);
      r.dx = static_cast<std::uint16_t>(y);
      m.Int(0x10, r);
    }
}

void RegisterDemoProgram(pc::ProgramRegistry& programs) {
  programs.Add(kDemoProgram, [] { return std::make_unique<Demo>(); });
}

namespace {
// The terminal tests start this test executable again inside tmux; with TBX_FRONTEND_DEMO
// set it runs the demo in that front end instead of the tests.
struct DemoChild {
  // Runs while static objects are being set up, before main. Without the variable it returns and
  // the tests run as usual; with it, the process ends here with the session's status and main is
  // never entered.
  DemoChild() {
    const char* frontend = std::getenv("TBX_FRONTEND_DEMO");
    if (!frontend || !*frontend) return;
    host::SessionOptions options;
    options.frontend = frontend;
    options.program = kDemoProgram;
    if (const char* adapter = std::getenv("TBX_FRONTEND_ADAPTER"))
      options.settings.Set("adapter", adapter);
    host::SessionHooks hooks;
    hooks.before_run = [](pc::Machine& m) { RegisterDemoProgram(m.programs()); };
    // Guarded as `tbx` guards its run.
    std::exit(host::ExitStatusOrUnexpectedError([&] {
      const host::SessionResult result = host::RunSession(options, hooks);
      if (!result.error.empty()) std::fprintf(stderr, "%s\n", result.error.c_str());
      return result.exit_status;
    }));
  }
} demo_child;
}  // namespace

}  // namespace host_test
