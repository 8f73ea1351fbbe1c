#include "host/terminal/terminal_input.h"

#include <algorithm>

#include "host/keys.h"

namespace host {

namespace {
// No key or mouse sequence is longer; what is, is not one.
constexpr std::size_t kLongestSequence = 64;

bool KeypadString(const std::string& s) {
  // The keypad in application mode ("\033Op" ... "\033Oy", Enter): keys, whatever an entry
  // names function keys with them (vt100's kf5 to kf10).
  return s.size() == 3 && s[0] == '\033' && s[1] == 'O' &&
         ((s[2] >= 'j' && s[2] <= 'y') || s[2] == 'M');
}

// The key of a name with Alt held: Alt goes before Ctrl and Shift on a PC keyboard.
std::optional<TerminalKey> Named(const std::string& name, bool alt) {
  if (alt) {
    const std::size_t plus = name.rfind('+');
    const std::string base = plus == std::string::npos ? name : name.substr(plus + 1);
    if (auto word = NamedKey("Alt+" + base)) return TerminalKey{*word, true};
  }
  if (auto word = NamedKey(name)) return TerminalKey{*word, name.rfind("Alt+", 0) == 0};
  return std::nullopt;
}

// One UTF-8 character at the front of `s`: its length, or 0 while more bytes are needed, or
// -1 for a byte that begins none.
int Utf8(std::string_view s, bool complete, char32_t& c) {
  const auto b = static_cast<std::uint8_t>(s[0]);
  int length = b < 0x80             ? 1
               : (b & 0xE0) == 0xC0 ? 2
               : (b & 0xF0) == 0xE0 ? 3
               : (b & 0xF8) == 0xF0 ? 4
                                    : -1;
  if (length < 0 || (length > 1 && b < 0xC2) || b > 0xF4) return -1;
  c = length == 1 ? b : b & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) return complete ? -1 : 0;
    const auto next = static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return -1;
    c = c << 6 | (next & 0x3F);
  }
  return length;
}

// A mouse report's button byte (without the 32 of the X10 and 1015 forms) and its cell.
TerminalMouse Mouse(int button, int column, int row, bool sgr, bool sgr_release) {
  TerminalMouse m;
  m.column = std::max(column - 1, 0);
  m.row = std::max(row - 1, 0);
  if (button < 0 || (button & 96)) return m;      // a move (32), the wheel (64)
  static const int kDriverButton[3] = {0, 2, 1};  // left, middle, right
  const int low = button & 3;
  if (low == 3) {
    m.action = TerminalMouse::Action::kRelease;  // the older forms do not say which one
    return m;
  }
  m.button = kDriverButton[low];
  m.action = sgr && sgr_release ? TerminalMouse::Action::kRelease : TerminalMouse::Action::kPress;
  return m;
}
}  // namespace

std::map<std::string, std::string> FunctionKeyNames(
    const std::function<std::string(int)>& function_key) {
  const bool vt220 = function_key(13) == "\033[25~";
  static const char* kXtermGroups[] = {"", "Shift+", "Ctrl+", "Ctrl+", "Alt+"};
  std::map<std::string, std::string> names;
  for (int n = 1; n <= 60; ++n) {
    const std::string s = function_key(n);
    if (s.size() < 2 || s[0] != '\033' || KeypadString(s)) continue;
    std::string name;
    if (vt220) {
      if (n > 20) break;  // rxvt's Ctrl forms and beyond read as their sequences say
      name = n <= 10 ? "F" + std::to_string(n) : "Shift+F" + std::to_string(n - 10);
    } else {
      name = std::string(kXtermGroups[(n - 1) / 12]) + "F" + std::to_string((n - 1) % 12 + 1);
    }
    names.emplace(s, name);
  }
  return names;
}

void TerminalInputDecoder::Feed(std::string_view bytes, Clock::time_point arrived) {
  for (char b : bytes) bytes_.push_back({static_cast<std::uint8_t>(b), arrived});
}

std::optional<TerminalInputDecoder::Clock::time_point> TerminalInputDecoder::Due() const {
  if (bytes_.empty()) return std::nullopt;
  return bytes_.back().arrived + kAtOnce;
}

std::vector<TerminalInput> TerminalInputDecoder::Take(Clock::time_point now) {
  std::vector<TerminalInput> out;
  std::size_t start = 0;
  while (start < bytes_.size()) {
    // The bytes that came at once from here on.
    std::size_t end = start + 1;
    while (end < bytes_.size() && end - start < kLongestSequence &&
           bytes_[end].arrived - bytes_[end - 1].arrived <= kAtOnce)
      ++end;
    const bool complete = end < bytes_.size() || now - bytes_[end - 1].arrived >= kAtOnce;
    std::string s;
    for (std::size_t i = start; i < end; ++i) s += static_cast<char>(bytes_[i].value);
    const std::size_t used = DecodeOne(s, complete, out);
    if (used == 0) break;
    start += used;
  }
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start));
  return out;
}

void TerminalInputDecoder::Key(const std::optional<TerminalKey>& key,
                               std::vector<TerminalInput>& out) const {
  if (!key) return;
  TerminalInput in;
  in.key = *key;
  out.push_back(in);
}

std::size_t TerminalInputDecoder::DecodeOne(std::string_view s, bool complete,
                                            std::vector<TerminalInput>& out) const {
  const auto first = static_cast<std::uint8_t>(s[0]);
  if (first == 3) {  // Ctrl+C ends the run, whatever came before it
    TerminalInput in;
    in.kind = TerminalInput::Kind::kInterrupt;
    out.push_back(in);
    return 1;
  }
  if (first == 27) {
    if (s.size() == 1) {
      if (!complete) return 0;
      Key(TerminalCharacterKey(27, false), out);
      return 1;
    }
    const char next = s[1];
    if (next == '[' || next == 'O') {
      const std::size_t used = DecodeSequence(s.substr(1), complete, false, out);
      return used ? used + 1 : 0;
    }
    if (next == 27) {
      // Esc before a whole key sequence is Alt with that key (rxvt, PuTTY, the Linux console).
      if (s.size() == 2 && !complete) return 0;
      if (s.size() > 2 && (s[2] == '[' || s[2] == 'O')) {
        const std::size_t used = DecodeSequence(s.substr(2), complete, true, out);
        return used ? used + 2 : 0;
      }
    }
    if (next == 27 || next == 3) {
      Key(TerminalCharacterKey(27, false), out);
      return 1;
    }
    // Esc followed at once by a character: Alt with it.
    char32_t c = 0;
    const int length = Utf8(s.substr(1), complete, c);
    if (length == 0) return 0;
    if (length < 0) {
      Key(TerminalCharacterKey(27, false), out);
      return 1;
    }
    Key(TerminalCharacterKey(c, true), out);
    return static_cast<std::size_t>(length) + 1;
  }
  char32_t c = 0;
  const int length = Utf8(s, complete, c);
  if (length == 0) return 0;
  if (length < 0) return 1;  // not a character: dropped
  Key(TerminalCharacterKey(c, false), out);
  return static_cast<std::size_t>(length);
}

std::size_t TerminalInputDecoder::DecodeSequence(std::string_view s, bool complete, bool alt,
                                                 std::vector<TerminalInput>& out) const {
  // Cut short before it was whole: dropped, but Esc and '[' (or 'O') alone are Alt+[ (Alt+O).
  auto cut_short = [&](std::size_t used) {
    if (used == 1) {
      if (alt) Key(TerminalCharacterKey(27, false), out);
      Key(TerminalCharacterKey(static_cast<char32_t>(s[0]), true), out);
    }
    return used;
  };
  if (s.size() == 1) return complete ? cut_short(1) : 0;
  if (s[0] == '[' && s[1] == 'M') {
    // X10 mouse: the button, the column and the row as bytes, each plus 32.
    if (s.size() < 5) return complete ? s.size() : 0;
    TerminalInput in;
    in.kind = TerminalInput::Kind::kMouse;
    in.mouse = Mouse(static_cast<std::uint8_t>(s[2]) - 32, static_cast<std::uint8_t>(s[3]) - 32,
                     static_cast<std::uint8_t>(s[4]) - 32, false, false);
    out.push_back(in);
    return 5;
  }
  std::size_t length = KeySequenceLength(s);
  if (length == 0) {
    if (!complete) return 0;
    return cut_short(s.size());
  }
  const auto final = static_cast<std::uint8_t>(s[length - 1]);
  if (final < 0x20 || final >= 0x7F) return cut_short(length - 1);  // a key of its own cut it
  const std::string_view seq = s.substr(0, length);
  if (s[0] == '[' && (final == 'M' || final == 'm') && length > 2) {
    // SGR (1006) "[<b;x;yM" or "m" for a release, urxvt's 1015 "[b;x;yM" (b plus 32).
    const bool sgr = seq[1] == '<';
    const std::vector<int> p = SequenceNumbers(seq.substr(1, length - 2));
    if (p.size() == 3) {
      TerminalInput in;
      in.kind = TerminalInput::Kind::kMouse;
      in.mouse = Mouse(sgr ? p[0] : p[0] - 32, p[1], p[2], sgr, final == 'm');
      out.push_back(in);
    }
    return length;
  }
  if (auto named = function_keys_.find("\033" + std::string(seq)); named != function_keys_.end())
    Key(Named(named->second, alt), out);
  else
    Key(DecodeKeySequence(seq, alt), out);
  return length;
}

}  // namespace host
