// The terminal's input decoder, fed bytes with the times they arrived.
#include "host/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using Clock = host::TerminalInputDecoder::Clock;
using std::chrono::milliseconds;
const Clock::time_point kStart{std::chrono::seconds(100)};

struct Got {
  std::uint16_t word = 0;  // 0: not a key
  bool alt = false;
  bool interrupt = false;
  bool operator==(const Got&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Got& g) {
  return out << std::hex << g.word << (g.alt ? " alt" : "") << (g.interrupt ? " interrupt" : "");
}

std::vector<Got> Keys(const std::vector<host::TerminalInput>& inputs) {
  std::vector<Got> out;
  for (const host::TerminalInput& in : inputs)
    out.push_back({in.kind == host::TerminalInput::Kind::kKey ? in.key.word : std::uint16_t{0},
                   in.key.alt, in.kind == host::TerminalInput::Kind::kInterrupt});
  return out;
}

// `bytes` arriving together, decoded once nothing more can come.
std::vector<Got> AtOnce(const std::string& bytes,
                        host::TerminalInputDecoder decoder = host::TerminalInputDecoder()) {
  decoder.Feed(bytes, kStart);
  return Keys(decoder.Take(kStart + host::TerminalInputDecoder::kAtOnce));
}

// The function-key strings of two terminfo entries (infocmp linux, infocmp xterm).
std::string LinuxFunctionKey(int n) {
  static const char* kKeys[] = {
      "",         "\033[[A",  "\033[[B",  "\033[[C",  "\033[[D",  "\033[[E",  "\033[17~",
      "\033[18~", "\033[19~", "\033[20~", "\033[21~", "\033[23~", "\033[24~", "\033[25~",
      "\033[26~", "\033[28~", "\033[29~", "\033[31~", "\033[32~", "\033[33~", "\033[34~"};
  return n < 21 ? kKeys[n] : "";
}
std::string XtermFunctionKey(int n) {
  static const char* kKeys[] = {
      "",           "\033OP",     "\033OQ",     "\033OR",     "\033OS",    "\033[15~",
      "\033[17~",   "\033[18~",   "\033[19~",   "\033[20~",   "\033[21~",  "\033[23~",
      "\033[24~",   "\033[1;2P",  "\033[1;2Q",  "\033[1;2R",  "\033[1;2S", "\033[15;2~",
      "\033[17;2~", "\033[18;2~", "\033[19;2~", "\033[20;2~", "\033[21;2~"};
  return n < 23 ? kKeys[n] : "";
}

TEST(TerminalInput, KeysSentAtOnce) {
  const struct {
    const char* bytes;
    std::vector<Got> keys;
  } cases[] = {
      {"a", {{0x1E61}}},
      {"\xC3\xA4", {{0x0084}}},  // ä
      {"\x7F", {{0x0E08}}},
      {"\r", {{0x1C0D}}},
      {"\033", {{0x011B}}},
      {"\033k", {{0x2500, true}}},
      {"\033[12~", {{0x3C00}}},
      // Esc before a whole key sequence: Alt with that key.
      {"\033\033[12~", {{0x6900, true}}},
      {"\033\033[[B", {{0x6900, true}}},
      {"\033\033OA", {{0x9800, true}}},
      // The keypad in application mode: its characters with its scan codes.
      {"\033Op\033Oq\033Oy", {{0x5230}, {0x4F31}, {0x4939}}},
      {"\033Ok\033Om\033Oj\033Oo", {{0x4E2B}, {0x4A2D}, {0x372A}, {0x352F}}},
      {"\033On\033Ol\033OM", {{0x532E}, {0x532C}, {0x1C0D}}},
      {"\033[Z", {{0x0F00}}},
      // Ctrl+C always ends the run: after Esc, inside a sequence.
      {"\x03", {{0, false, true}}},
      {"\033\x03", {{0x011B}, {0, false, true}}},
      {"\033[1\x03", {{0, false, true}}},
      // A sequence cut short by a key of its own: the key arrives, the rest is dropped.
      {"\033[1\r", {{0x1C0D}}},
      {"\033[", {{0x1A00, true}}},  // Alt+[
      {"\033\033", {{0x011B}, {0x011B}}},
  };
  for (const auto& c : cases) EXPECT_EQ(AtOnce(c.bytes), c.keys) << c.bytes + 1;
}

TEST(TerminalInput, ArrivalTimesTellEscAndAKeyFromAltWithIt) {
  // Typed apart while the program was busy, read together later: Esc, then the key.
  {
    host::TerminalInputDecoder d;
    d.Feed("\033", kStart);
    d.Feed("\033[12~", kStart + milliseconds(300));
    d.Feed("k", kStart + milliseconds(600));
    EXPECT_EQ(Keys(d.Take(kStart + milliseconds(900))),
              (std::vector<Got>{{0x011B}, {0x3C00}, {0x256B}}));
  }
  // Esc waits for what may follow, and is Esc when nothing has.
  {
    host::TerminalInputDecoder d;
    d.Feed("\033", kStart);
    EXPECT_TRUE(d.Take(kStart + milliseconds(10)).empty());
    EXPECT_EQ(d.Due(), kStart + host::TerminalInputDecoder::kAtOnce);
    EXPECT_EQ(Keys(d.Take(kStart + milliseconds(25))), std::vector<Got>{{0x011B}});
    EXPECT_EQ(d.Due(), std::nullopt);
  }
  // A sequence split by the line within the wait is one key.
  {
    host::TerminalInputDecoder d;
    d.Feed("\033\033[1", kStart);
    EXPECT_TRUE(d.Take(kStart + milliseconds(5)).empty());
    d.Feed("2~", kStart + milliseconds(10));
    EXPECT_EQ(Keys(d.Take(kStart + milliseconds(10))), (std::vector<Got>{{0x6900, true}}));
  }
}

TEST(TerminalInput, ShiftedFunctionKeysByTheTerminalsNumbering) {
  const std::map<std::string, std::string> linux_keys = host::FunctionKeyNames(LinuxFunctionKey);
  const std::map<std::string, std::string> xterm_keys = host::FunctionKeyNames(XtermFunctionKey);
  EXPECT_EQ(linux_keys.at("\033[34~"), "Shift+F10");
  EXPECT_EQ(linux_keys.at("\033[23~"), "Shift+F1");
  EXPECT_EQ(xterm_keys.at("\033[23~"), "F11");
  EXPECT_EQ(xterm_keys.at("\033[1;2P"), "Shift+F1");
  // vt100 names keypad keys F5 to F10: they stay the keypad's.
  EXPECT_TRUE(host::FunctionKeyNames([](int n) { return n == 5 ? "\033Ot" : ""; }).empty());
  const struct {
    const char* bytes;
    std::vector<Got> linux_console, xterm;
  } cases[] = {
      {"\033[34~", {{0x5D00}}, {{0x5D00}}},
      {"\033[23~", {{0x5400}}, {{0x8500}}},
      {"\033[[A", {{0x3B00}}, {{0x3B00}}},
      {"\033\033[34~", {{0x7100, true}}, {{0x7100, true}}},
      {"\033\033[23~", {{0x6800, true}}, {{0x8B00, true}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AtOnce(c.bytes, host::TerminalInputDecoder(linux_keys)), c.linux_console)
        << c.bytes + 1;
    EXPECT_EQ(AtOnce(c.bytes, host::TerminalInputDecoder(xterm_keys)), c.xterm) << c.bytes + 1;
  }
}

TEST(TerminalInput, MouseReportsInX10Urxvt1015AndSgrForm) {
  using Action = host::TerminalMouse::Action;
  const struct {
    std::string bytes;
    Action action;
    int button, column, row;
  } cases[] = {
      {"\033[M +\"", Action::kPress, 0, 10, 1},  // X10: left at column 11, row 2
      {"\033[M#+\"", Action::kRelease, -1, 10, 1},
      {"\033[M\"!!", Action::kPress, 1, 0, 0},      // the right button
      {"\033[MC0(", Action::kMove, -1, 15, 7},      // a move with no button
      {"\033[32;47;2M", Action::kPress, 0, 46, 1},  // urxvt 1015
      {"\033[33;47;2M", Action::kPress, 2, 46, 1},  // the middle button
      {"\033[35;47;2M", Action::kRelease, -1, 46, 1},
      {"\033[<0;120;40M", Action::kPress, 0, 119, 39},  // SGR, beyond X10's reach
      {"\033[<2;5;5m", Action::kRelease, 1, 4, 4},
      {"\033[<35;6;7M", Action::kMove, -1, 5, 6},
      {"\033[<64;6;7M", Action::kMove, -1, 5, 6},  // the wheel
  };
  for (const auto& c : cases) {
    host::TerminalInputDecoder d;
    d.Feed(c.bytes, kStart);
    const std::vector<host::TerminalInput> got = d.Take(kStart);
    ASSERT_EQ(got.size(), 1u) << c.bytes.substr(1);
    ASSERT_EQ(got[0].kind, host::TerminalInput::Kind::kMouse) << c.bytes.substr(1);
    EXPECT_EQ(got[0].mouse.action, c.action) << c.bytes.substr(1);
    EXPECT_EQ(got[0].mouse.button, c.button) << c.bytes.substr(1);
    EXPECT_EQ(got[0].mouse.column, c.column) << c.bytes.substr(1);
    EXPECT_EQ(got[0].mouse.row, c.row) << c.bytes.substr(1);
  }
  // An X10 report still coming is waited for; its bytes are no keys.
  host::TerminalInputDecoder d;
  d.Feed("\033[M ", kStart);
  EXPECT_TRUE(d.Take(kStart).empty());
  d.Feed("+\"a", kStart + milliseconds(1));
  const std::vector<host::TerminalInput> got = d.Take(kStart + milliseconds(1));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, host::TerminalInput::Kind::kMouse);
  EXPECT_EQ(got[1].key.word, 0x1E61);
}

// Whatever bytes come, at whatever times: nothing is read outside them, nothing waits for
// ever, and each byte gives at most one input.
TEST(TerminalInput, AnyBytesAtAnyTimes) {
  std::mt19937 rng(20250127);
  const std::string alphabet =
      "\033\033\033[[[OOO0123456789;;<~^$@MmABPZkpqy\x03\r\x7f\xC3\xA4\x80\xFF ";
  const auto names = host::FunctionKeyNames(LinuxFunctionKey);
  for (int round = 0; round < 2000; ++round) {
    host::TerminalInputDecoder d(round % 2 ? names : std::map<std::string, std::string>{});
    Clock::time_point t = kStart;
    std::size_t fed = 0, got = 0;
    const int pieces = 1 + static_cast<int>(rng() % 6);
    for (int p = 0; p < pieces; ++p) {
      std::string bytes;
      const int n = static_cast<int>(rng() % 12);
      for (int i = 0; i < n; ++i) bytes += alphabet[rng() % alphabet.size()];
      t += milliseconds(rng() % 40);
      d.Feed(bytes, t);
      fed += bytes.size();
      for (const host::TerminalInput& in : d.Take(t + milliseconds(rng() % 30))) {
        ++got;
        if (in.kind == host::TerminalInput::Kind::kMouse) {
          EXPECT_GE(in.mouse.column, 0);
          EXPECT_GE(in.mouse.row, 0);
        }
      }
    }
    got += d.Take(t + host::TerminalInputDecoder::kAtOnce).size();
    EXPECT_EQ(d.Due(), std::nullopt) << "round " << round;
    EXPECT_LE(got, fed) << "round " << round;
  }
}

}  // namespace
