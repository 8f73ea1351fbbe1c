// The pieces of the front ends that need no terminal or display: cells, colours, half-block
// pictures, the window's keys, geometry and sound.
#include <gtest/gtest.h>

#include <cmath>

#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_look.h"
#include "host/terminal/terminal_picture.h"
#include "host/type_ahead.h"
#include "host/window/speaker_audio.h"
#include "host/window/window_geometry.h"
#include "host/window/window_keys.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video/render.h"

namespace {

TEST(TerminalPicture, MonochromeAttributes) {
  pc::Settings settings;
  ASSERT_FALSE(settings.Set("adapter", "mda"));
  pc::Machine m(settings);
  struct Case {
    std::uint8_t attr;
    std::uint8_t fg, bg;
    bool underline, blink;
  };
  const Case cases[] = {
      {0x07, 7, 0, false, false},  {0x0F, 15, 0, false, false}, {0x01, 7, 0, true, false},
      {0x70, 0, 7, false, false},  {0x00, 0, 0, false, false},  {0x87, 7, 0, false, true},
      {0x1E, 15, 0, false, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    m.memory().Write8(0xB000, static_cast<std::uint16_t>(i * 2), 'A');
    m.memory().Write8(0xB000, static_cast<std::uint16_t>(i * 2 + 1), cases[i].attr);
  }
  const host::TerminalPicture pic = host::TextPicture(m);
  ASSERT_EQ(pic.columns, 80);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const host::TerminalCell& cell = pic.at(0, static_cast<int>(i));
    EXPECT_EQ(cell.fg, cases[i].fg) << std::hex << int(cases[i].attr);
    EXPECT_EQ(cell.bg, cases[i].bg) << std::hex << int(cases[i].attr);
    EXPECT_EQ(cell.underline, cases[i].underline) << std::hex << int(cases[i].attr);
    EXPECT_EQ(cell.blink, cases[i].blink) << std::hex << int(cases[i].attr);
  }
}

TEST(TerminalPicture, HiddenCursorAndBrightBackgroundsWithoutBlink) {
  pc::Machine m{pc::Settings()};
  m.memory().Write8(0xB800, 1, 0xC1);
  EXPECT_TRUE(host::TextPicture(m).at(0, 0).blink);
  pc::Regs r;
  r.ax = 0x1003;  // blink off: bit 7 selects bright backgrounds
  r.bx = 0x0000;
  m.Int(0x10, r);
  const host::TerminalPicture pic = host::TextPicture(m);
  EXPECT_FALSE(pic.at(0, 0).blink);
  EXPECT_EQ(pic.at(0, 0).bg, 12);
  EXPECT_TRUE(pic.cursor_visible);
  r.ax = 0x0100;  // cursor shape with bit 5 of the start line: hidden
  r.cx = 0x2000;
  m.Int(0x10, r);
  EXPECT_FALSE(host::TextPicture(m).cursor_visible);
}

TEST(TerminalPicture, HalfBlocksKeepThinLinesAndTheShape) {
  // A 640x350 screen, blue, with a one-pixel yellow line across and a red box in a corner.
  const int w = 640, h = 350;
  pc::Frame frame;
  frame.width = w;
  frame.height = h;
  frame.rgb.resize(w * h * 3);
  auto set = [&](int x, int y, std::uint8_t colour) {
    const std::uint32_t rgb = host::TextColourRgb(colour);
    std::uint8_t* p = &frame.rgb[(y * w + x) * 3];
    p[0] = rgb >> 16 & 0xFF, p[1] = rgb >> 8 & 0xFF, p[2] = rgb & 0xFF;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) set(x, y, y == 175 ? 14 : (y < 35 && x < 64) ? 4 : 1);
  const host::TerminalPicture pic = host::GraphicsPicture(frame, 100, 30);
  // 4:3 in half blocks within 100 x 30 cells: 60 pixel rows, 80 columns.
  EXPECT_EQ(pic.columns, 80);
  EXPECT_EQ(pic.rows, 30);
  int yellow_columns = 0;
  for (int c = 0; c < pic.columns; ++c) {
    bool yellow = false;
    for (int r = 0; r < pic.rows; ++r) yellow |= pic.at(r, c).fg == 14 || pic.at(r, c).bg == 14;
    yellow_columns += yellow;
  }
  EXPECT_EQ(yellow_columns, pic.columns) << "the thin line must stay visible";
  EXPECT_EQ(pic.at(0, 0).fg, 4);
  EXPECT_EQ(pic.at(29, 79).bg, 1);
  EXPECT_EQ(pic.at(0, 0).glyph, U'\u2580');
  // A terminal too narrow for the height is filled across.
  const host::TerminalPicture narrow = host::GraphicsPicture(frame, 40, 50);
  EXPECT_EQ(narrow.columns, 40);
  EXPECT_EQ(narrow.rows, 15);
}

TEST(TerminalPicture, NearestTextColour) {
  for (std::uint8_t c = 0; c < 16; ++c)
    EXPECT_EQ(host::NearestTextColour(host::TextColourRgb(c)), c);
  EXPECT_EQ(host::NearestTextColour(0x5454FC), 9);  // the DAC's bright blue, 6 bits shifted up
  EXPECT_EQ(host::NearestTextColour(0xA8A8A8), 7);
  EXPECT_EQ(host::NearestTextColour(0x101010), 0);
}

SDL_Keysym Key(SDL_Scancode code, SDL_Keycode sym, Uint16 mod) {
  SDL_Keysym k{};
  k.scancode = code;
  k.sym = sym;
  k.mod = mod;
  return k;
}

TEST(WindowKeys, ScanCodesForKeysCharactersFromTextInput) {
  struct Case {
    SDL_Keysym key;
    std::optional<std::uint16_t> word;
  };
  const Case cases[] = {
      {Key(SDL_SCANCODE_F1, SDLK_F1, 0), 0x3B00},
      {Key(SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT), 0x5D00},
      {Key(SDL_SCANCODE_F2, SDLK_F2, KMOD_LALT), 0x6900},
      {Key(SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL), 0x7500},
      {Key(SDL_SCANCODE_UP, SDLK_UP, KMOD_RSHIFT), 0x4800},
      {Key(SDL_SCANCODE_K, SDLK_k, KMOD_LALT), 0x2500},
      // Alt names the key where it lies: Alt with the key right of T is Alt+Y on any layout.
      {Key(SDL_SCANCODE_Y, SDLK_z, KMOD_LALT), 0x1500},
      {Key(SDL_SCANCODE_1, SDLK_1, KMOD_LALT), 0x7800},
      {Key(SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL), 0x1F13},
      {Key(SDL_SCANCODE_RETURN, SDLK_RETURN, 0), 0x1C0D},
      {Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0), 0x011B},
      {Key(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), 0x0F00},
      {Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0), 0x0E08},
      {Key(SDL_SCANCODE_KP_8, SDLK_KP_8, 0), 0x4800},
      {Key(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), std::nullopt},  // a digit, as text
      {Key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), std::nullopt},     // a character, as text
      {Key(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), std::nullopt},       // AltGr+Q types @
      {Key(SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT), std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(host::WindowKeyDown(cases[i].key), cases[i].word) << "case " << i;
  }
  // A German keyboard's text: ä ö ü ß, § (Shift+3) and " (Shift+2).
  EXPECT_EQ(host::WindowTextInput("äöüß§\"@"),
            (std::vector<std::uint16_t>{0x0084, 0x0094, 0x0081, 0x00E1, 0x0015, 0x2822, 0x0340}));
  EXPECT_TRUE(host::WindowTextInput("€\t").empty());
}

TEST(WindowKeys, TheKeypadAsABiosGivesIt) {
  const auto num = KMOD_NUM, shift_num = static_cast<SDL_Keymod>(KMOD_NUM | KMOD_LSHIFT);
  const struct {
    SDL_Keysym key;
    std::optional<std::uint16_t> word;
  } cases[] = {
      // Shift with NumLock on gives the cursor key; Shift without it the digit (as text).
      {Key(SDL_SCANCODE_KP_8, SDLK_KP_8, shift_num), 0x4800},
      {Key(SDL_SCANCODE_KP_0, SDLK_KP_0, shift_num), 0x5200},
      {Key(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, shift_num), 0x5300},
      {Key(SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_RSHIFT), std::nullopt},
      {Key(SDL_SCANCODE_KP_3, SDLK_KP_3, num), std::nullopt},
      {Key(SDL_SCANCODE_KP_3, SDLK_KP_3, 0), 0x5100},
      {Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, num), 0x1C0D},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::WindowKeyDown(c.key), c.word) << SDL_GetScancodeName(c.key.scancode);
  // The keypad's characters carry the keypad's scan codes, whatever the layout types.
  const struct {
    SDL_Scancode key;
    const char* text;
    std::uint16_t word;
  } typed[] = {{SDL_SCANCODE_KP_7, "7", 0x4737},      {SDL_SCANCODE_KP_0, "0", 0x5230},
               {SDL_SCANCODE_KP_PERIOD, ",", 0x532C}, {SDL_SCANCODE_KP_PLUS, "+", 0x4E2B},
               {SDL_SCANCODE_KP_MINUS, "-", 0x4A2D},  {SDL_SCANCODE_KP_MULTIPLY, "*", 0x372A},
               {SDL_SCANCODE_KP_DIVIDE, "/", 0x352F}};
  for (const auto& t : typed)
    EXPECT_EQ(host::WindowTextInput(t.text, host::KeypadScanCode(t.key)),
              std::vector<std::uint16_t>{t.word})
        << t.text;
  EXPECT_EQ(host::WindowTextInput("7", host::KeypadScanCode(SDL_SCANCODE_7)),
            std::vector<std::uint16_t>{0x0837});
  // Ins switches the insert state once for each press, not while it repeats.
  namespace s = pc::shift;
  EXPECT_EQ(host::ShiftFlagsAfterKey(0x5200, false, s::kNumLock), s::kNumLock | s::kInsert);
  EXPECT_EQ(host::ShiftFlagsAfterKey(0x5200, false, s::kInsert), 0);
  EXPECT_EQ(host::ShiftFlagsAfterKey(0x5200, true, s::kInsert), s::kInsert);
  EXPECT_EQ(host::ShiftFlagsAfterKey(0x9200, false, 0), 0);  // Ctrl+Ins
}

TEST(WindowKeys, ShiftFlagsFollowHeldAndLockedKeys) {
  namespace s = pc::shift;
  EXPECT_EQ(host::WindowShiftFlags(KMOD_LALT, 0), s::kAlt);
  EXPECT_EQ(host::WindowShiftFlags(KMOD_RALT, 0), 0);  // AltGr
  EXPECT_EQ(host::WindowShiftFlags(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_RCTRL), 0),
            s::kLeftShift | s::kCtrl);
  EXPECT_EQ(
      host::WindowShiftFlags(static_cast<SDL_Keymod>(KMOD_CAPS | KMOD_NUM), s::kAlt | s::kInsert),
      s::kCapsLock | s::kNumLock | s::kInsert);
}

TEST(TypeAhead, InsSwitchesTheInsertStateWhenItEntersTheRing) {
  pc::Machine machine{pc::Settings()};
  pc::Keyboard& ring = machine.keyboard();
  host::TypeAhead keys;
  keys.Push('a');
  keys.Push(0x5200);
  keys.Push(0x5200, false, true);  // held down: no second switch
  std::vector<bool> insert_when_read;
  while (!keys.idle()) {
    keys.Feed(machine, pc::PollKind::kKeyboard);
    ring.Pop();
    insert_when_read.push_back(ring.ShiftFlags() & pc::shift::kInsert);
  }
  EXPECT_EQ(insert_when_read, (std::vector<bool>{false, true, true}));
}

TEST(TerminalKeys, SequencesOfXtermVt220RxvtAndTheLinuxConsole) {
  struct Case {
    const char* after_esc;
    std::optional<std::uint16_t> word;
    bool alt = false;
  };
  const Case cases[] = {
      // VT220 editing and function keys (PuTTY, tmux, screen).
      {"[1~", 0x4700},
      {"[2~", 0x5200},
      {"[3~", 0x5300},
      {"[4~", 0x4F00},
      {"[5~", 0x4900},
      {"[6~", 0x5100},
      {"[7~", 0x4700},
      {"[8~", 0x4F00},
      {"[11~", 0x3B00},
      {"[15~", 0x3F00},
      {"[17~", 0x4000},
      {"[21~", 0x4400},
      {"[23~", 0x8500},
      {"[24~", 0x8600},
      {"[25~", 0x5600},
      {"[34~", 0x5D00},
      // xterm's modifier forms: 2 Shift, 3 Alt, 5 Ctrl.
      {"[1;5A", 0x8D00},
      {"[1;2B", 0x5000},
      {"[1;3D", 0x9B00, true},
      {"[1;5H", 0x7700},
      {"[1;5F", 0x7500},
      {"[1;5P", 0x5E00},
      {"[1;2Q", 0x5500},
      {"[1;3R", 0x6A00, true},
      {"[12;3~", 0x6900, true},
      {"[15;5~", 0x6200},
      {"[24;2~", 0x8800},
      {"[5;5~", 0x8400},
      {"[3;5~", 0x9300},
      {"O5P", 0x5E00},
      {"OP", 0x3B00},
      {"OS", 0x3E00},
      {"OA", 0x4800},
      {"OH", 0x4700},
      {"OF", 0x4F00},
      {"[A", 0x4800},
      {"[D", 0x4B00},
      {"[H", 0x4700},
      {"[Z", 0x0F00},
      // rxvt: '^' Ctrl, '$' Shift, lower-case cursor letters.
      {"[11^", 0x5E00},
      {"[2^", 0x9200},
      {"[13$", 0x5600},
      {"[a", 0x4800},
      {"Oa", 0x8D00},
      {"Od", 0x7300},
      // The Linux console's F1 to F5.
      {"[[A", 0x3B00},
      {"[[E", 0x3F00},
      // The keypad in application mode: the keypad's scan codes.
      {"Ow", 0x4737},
      {"Op", 0x5230},
      {"On", 0x532E},
      {"Ok", 0x4E2B},
      {"OM", 0x1C0D},
      // Nothing a PC keyboard has: dropped, not typed.
      {"[99~", std::nullopt},
      {"[<0;5;5M", std::nullopt},
      {"[[Z", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string_view seq = c.after_esc;
    EXPECT_EQ(host::KeySequenceLength(seq), seq.size()) << c.after_esc;
    EXPECT_EQ(host::KeySequenceLength(seq.substr(0, seq.size() - 1)), 0u) << c.after_esc;
    const auto key = host::DecodeKeySequence(seq);
    EXPECT_EQ(key ? std::optional<std::uint16_t>(key->word) : std::nullopt, c.word) << c.after_esc;
    if (key) {
      EXPECT_EQ(key->alt, c.alt) << c.after_esc;
    }
  }
  // Esc before the sequence: rxvt's Alt.
  const Case with_esc[] = {
      {"[11~", 0x6800, true}, {"OA", 0x9800, true}, {"[[B", 0x6900, true}, {"[1;5A", 0x8D00}};
  for (const Case& c : with_esc) {
    const auto key = host::DecodeKeySequence(c.after_esc, true);
    ASSERT_TRUE(key) << c.after_esc;
    EXPECT_EQ(key->word, c.word) << c.after_esc;
    EXPECT_EQ(key->alt, c.alt) << c.after_esc;
  }
  // A sequence ends at its final character; what follows is the next key.
  EXPECT_EQ(host::KeySequenceLength("[1~x"), 3u);
}

TEST(TerminalLook, EightColoursKeepBrightBackgroundsBright) {
  const struct {
    host::TerminalCell in;
    char32_t glyph;
    int fg, bg;
    bool bold;
  } cases[] = {
      // A half block with a bright lower half turns over: the bright half in bold foreground.
      {host::TerminalCell{U'\u2580', 1, 14}, U'\u2584', 6, 1, true},
      {host::TerminalCell{U'\u2584', 4, 15}, U'\u2580', 7, 4, true},
      {host::TerminalCell{U'\u2580', 12, 3}, U'\u2580', 4, 3, true},
      {host::TerminalCell{U' ', 7, 9}, U'\u2588', 1, 1, true},  // a bright blank as a full block
      {host::TerminalCell{U'A', 0, 7}, U'A', 0, 7, false},
  };
  for (const auto& c : cases) {
    const host::CellLook look = host::LookOf(c.in, 8);
    EXPECT_EQ(look.glyph, c.glyph) << int(c.in.fg) << "/" << int(c.in.bg);
    EXPECT_EQ(look.fg, c.fg) << int(c.in.fg) << "/" << int(c.in.bg);
    EXPECT_EQ(look.bg, c.bg) << int(c.in.fg) << "/" << int(c.in.bg);
    EXPECT_EQ(look.bold, c.bold) << int(c.in.fg) << "/" << int(c.in.bg);
  }
  // Sixteen colours show every cell as it is.
  const host::CellLook full = host::LookOf(host::TerminalCell{U'\u2580', 1, 14}, 16);
  EXPECT_EQ(full.glyph, U'\u2580');
  EXPECT_EQ(full.bg, 14);
}

TEST(TerminalLook, TheLastScreenAsTextWithoutTrailingBlanks) {
  pc::Machine m{pc::Settings()};
  for (int i = 0; i < 3; ++i) {
    m.memory().Write8(0xB800, static_cast<std::uint16_t>(160 + i * 2), "Ende"[i]);
    m.memory().Write8(0xB800, static_cast<std::uint16_t>(161 + i * 2), i == 0 ? 0x1E : 0x07);
  }
  m.memory().Write8(0xB800, 166, 0x15);  // §
  const host::TerminalPicture pic = host::TextPicture(m);
  EXPECT_EQ(host::PictureAsText(pic, 80, 16), "\n\033[0;93;44mE\033[0;37;40mnd\u00a7\033[0m\n");
  EXPECT_EQ(host::PictureAsText(pic, 2, 0), "\n\033[0;1mE\033[0mn\033[0m\n");  // bright: bold
}

TEST(WindowGeometry, FourThreeWithWholeMultiplesFirst) {
  using host::WindowRect;
  EXPECT_EQ(host::DisplayRect(1440, 1080, 720, 400, true), (WindowRect{0, 0, 1440, 1080}));
  EXPECT_EQ(host::DisplayRect(740, 555, 720, 400, true), (WindowRect{10, 7, 720, 540}));
  EXPECT_EQ(host::DisplayRect(1000, 600, 640, 480, true), (WindowRect{100, 0, 800, 600}));
  EXPECT_EQ(host::DisplayRect(800, 800, 320, 200, true), (WindowRect{0, 100, 800, 600}));
  EXPECT_EQ(host::DisplayRect(720, 400, 720, 400, false), (WindowRect{0, 0, 720, 400}));
  int w = 0, h = 0;
  host::IntegerPrescale(320, 200, WindowRect{0, 0, 640, 480}, w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 600);
  host::InitialWindowSize(720, 400, 1728, 972, w, h);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 540);
  host::InitialWindowSize(720, 400, 2000, 1200, w, h);
  EXPECT_EQ(w, 1440);
  EXPECT_EQ(h, 1080);
  int fx = 0, fy = 0;
  const WindowRect r = host::DisplayRect(1000, 600, 640, 480, true);
  EXPECT_TRUE(host::WindowToFrame(r, 640, 480, 100, 0, fx, fy));
  EXPECT_EQ(fx, 0);
  EXPECT_TRUE(host::WindowToFrame(r, 640, 480, 899, 599, fx, fy));
  EXPECT_EQ(fx, 639);
  EXPECT_EQ(fy, 479);
  EXPECT_FALSE(host::WindowToFrame(r, 640, 480, 99, 10, fx, fy));
}

TEST(SpeakerAudio, SquareWaveAtThePitFrequencyFilteredAndRamped) {
  const int rate = 48000;
  auto run = [&](double frequency, int count, bool on, host::SpeakerAudio::Wave& wave) {
    std::vector<float> out(static_cast<std::size_t>(count));
    wave.Fill(out.data(), count, rate, on, frequency);
    return out;
  };
  host::SpeakerAudio::Wave wave;
  const std::vector<float> tone = run(440.0, rate, true, wave);
  int rises = 0;
  for (int i = 1; i < rate; ++i) rises += tone[i - 1] < 0 && tone[i] >= 0;
  EXPECT_NEAR(rises, 440, 2);
  for (float s : tone) EXPECT_LE(std::abs(s), 0.25f);
  // Off: the sound fades out within a few milliseconds, without a jump.
  const std::vector<float> after = run(440.0, rate / 100, false, wave);
  EXPECT_NEAR(after.back(), 0.0f, 1e-3f);
  // A tone near the top of hearing comes out much weaker than its square wave would be.
  host::SpeakerAudio::Wave high;
  const std::vector<float> shrill = run(15000.0, rate / 10, true, high);
  float peak = 0;
  for (std::size_t i = rate / 100; i < shrill.size(); ++i)
    peak = std::max(peak, std::abs(shrill[i]));
  EXPECT_LT(peak, 0.12f);  // the square itself peaks at 0.2
}

}  // namespace
