#include "host/terminal/terminal_keys.h"

#include <curses.h>

#include <cctype>

#include "host/keys.h"
#include "text/cp437.h"

namespace host {

namespace {
std::optional<TerminalKey> Named(const std::string& name, bool alt = false) {
  if (auto word = NamedKey(name)) return TerminalKey{*word, alt};
  return std::nullopt;
}

// The modifier of an xterm key name's digit suffix: 2 Shift, 3 Alt, 5 Ctrl (and sums).
std::string ModifierOf(int digit) {
  const int bits = digit - 1;
  if (bits & 4) return "Ctrl+";
  if (bits & 2) return "Alt+";
  return "";
}
}  // namespace

std::optional<TerminalKey> TerminalCharacterKey(char32_t c, bool alt) {
  switch (c) {
    case '\r':
    case '\n':
      return Named(alt ? "Alt+Enter" : "Enter", alt);
    case '\t':
      return Named("Tab");
    case 27:
      return Named("Esc");
    case 8:
    case 127:
      return Named("Bksp");
    default:
      break;
  }
  if (c >= 1 && c <= 26) return Named(std::string("Ctrl+") + char('a' + c - 1));
  if (alt && c < 0x80) {
    const char ch = static_cast<char>(std::tolower(static_cast<int>(c)));
    if (auto key = Named(std::string("Alt+") + ch, true)) return key;
  }
  auto byte = pc::cp437::FromUnicode(c);
  if (!byte || c < 0x20 || c == 0x7F) return std::nullopt;  // § is 0x15 in code page 437
  return TerminalKey{CharacterKey(*byte), false};
}

std::optional<TerminalKey> TerminalFunctionKey(int code, const std::string& name) {
  if (code >= KEY_F(1) && code <= KEY_F(60)) {
    // xterm numbers modified function keys on: F13.. Shift, F25.. Ctrl, F49.. Alt.
    const int n = code - KEY_F(0);
    const int f = (n - 1) % 12 + 1;
    const int group = (n - 1) / 12;
    static const char* kPrefix[] = {"", "Shift+", "Ctrl+", "Ctrl+", "Alt+"};
    return Named(std::string(kPrefix[group]) + "F" + std::to_string(f), group == 4);
  }
  switch (code) {
    case KEY_UP:
    case KEY_SR:
      return Named("Up");
    case KEY_DOWN:
    case KEY_SF:
      return Named("Down");
    case KEY_LEFT:
    case KEY_SLEFT:
      return Named("Left");
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return Named("Right");
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
      return Named("Home");
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
      return Named("End");
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
      return Named("PgUp");
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
      return Named("PgDn");
    case KEY_IC:
    case KEY_SIC:
      return Named("Ins");
    case KEY_DC:
    case KEY_SDC:
      return Named("Del");
    case KEY_BTAB:
      return Named("Shift+Tab");
    case KEY_BACKSPACE:
      return Named("Bksp");
    case KEY_ENTER:
      return Named("Enter");
    default:
      break;
  }
  // Modified cursor and editing keys of xterm-like terminals: kUP5, kDC3, kHOM5, ...
  static const struct {
    const char* terminfo;
    const char* pc;
  } kExtended[] = {{"kUP", "Up"},    {"kDN", "Down"}, {"kLFT", "Left"}, {"kRIT", "Right"},
                   {"kHOM", "Home"}, {"kEND", "End"}, {"kPRV", "PgUp"}, {"kNXT", "PgDn"},
                   {"kIC", "Ins"},   {"kDC", "Del"}};
  for (const auto& e : kExtended) {
    const std::string base = e.terminfo;
    if (name.size() == base.size() + 1 && name.compare(0, base.size(), base) == 0 &&
        std::isdigit(static_cast<unsigned char>(name.back()))) {
      const std::string modifier = ModifierOf(name.back() - '0');
      return Named(modifier + e.pc, modifier == "Alt+");
    }
  }
  return std::nullopt;
}

}  // namespace host
