#include "host/terminal/terminal_keys.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "host/keys.h"
#include "text/cp437.h"

namespace host {

namespace {
std::optional<TerminalKey> Named(const std::string& name, bool alt = false) {
  if (auto word = NamedKey(name)) return TerminalKey{*word, alt};
  return std::nullopt;
}

// A key with the modifier bits of an xterm parameter (1 + 1 Shift, 2 Alt, 4 Ctrl).
std::optional<TerminalKey> Modified(const std::string& key, int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  const std::string modifier = bits & 4 ? "Ctrl+" : bits & 2 ? "Alt+" : bits & 1 ? "Shift+" : "";
  if (auto word = NamedKey(modifier + key)) return TerminalKey{*word, modifier == "Alt+"};
  return Named(key);  // a combination the PC keyboard does not have: the key alone
}

// The key of a VT220 "CSI n ~" number.
const char* TildeKey(int n) {
  static const struct {
    int number;
    const char* key;
  } kKeys[] = {{1, "Home"},      {2, "Ins"},       {3, "Del"},       {4, "End"},
               {5, "PgUp"},      {6, "PgDn"},      {7, "Home"},      {8, "End"},
               {11, "F1"},       {12, "F2"},       {13, "F3"},       {14, "F4"},
               {15, "F5"},       {17, "F6"},       {18, "F7"},       {19, "F8"},
               {20, "F9"},       {21, "F10"},      {23, "F11"},      {24, "F12"},
               {25, "Shift+F3"}, {26, "Shift+F4"}, {28, "Shift+F5"}, {29, "Shift+F6"},
               {31, "Shift+F7"}, {32, "Shift+F8"}, {33, "Shift+F9"}, {34, "Shift+F10"}};
  for (const auto& k : kKeys)
    if (k.number == n) return k.key;
  return nullptr;
}

// The key of a final letter of CSI or SS3 (xterm's cursor keys, F1 to F4, the keypad).
const char* LetterKey(char c) {
  switch (c) {
    case 'A':
      return "Up";
    case 'B':
      return "Down";
    case 'C':
      return "Right";
    case 'D':
      return "Left";
    case 'H':
      return "Home";
    case 'F':
      return "End";
    case 'P':
      return "F1";
    case 'Q':
      return "F2";
    case 'R':
      return "F3";
    case 'S':
      return "F4";
    case 'Z':
      return "Shift+Tab";
    default:
      return nullptr;
  }
}

}  // namespace

std::size_t KeySequenceLength(std::string_view s) {
  if (s.size() < 2) return 0;
  std::size_t i = 1;
  if (s[0] == '[' && s[1] == '[') return s.size() >= 3 ? 3 : 0;  // Linux console F1 to F5
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;      // parameter bytes
  if (i >= s.size()) return 0;
  return i + 1;  // the final character (rxvt's '$' and '^' among them)
}

std::optional<TerminalKey> DecodeKeySequence(std::string_view s, bool alt) {
  if (s.size() < 2) return std::nullopt;
  // Esc before the sequence (rxvt's Alt) adds Alt to its modifiers.
  auto with = [alt](const std::string& key, int parameter) {
    if (alt) parameter = 1 + ((parameter > 1 ? parameter - 1 : 0) | 2);
    return Modified(key, parameter);
  };
  if (s[0] == '[' && s[1] == '[') {
    if (s.size() == 3 && s[2] >= 'A' && s[2] <= 'E')
      return with("F" + std::to_string(s[2] - 'A' + 1), 1);
    return std::nullopt;
  }
  const char final = s.back();
  const std::vector<int> p = SequenceNumbers(s.substr(1, s.size() - 2));
  const bool numbered = final == '~' || final == '^' || final == '$' || final == '@';
  // The modifier is the second parameter ("[1;5A"), or the only one of old xterms ("O5P").
  const int modifier = p.size() > 1 ? p[1] : !numbered && p[0] > 1 ? p[0] : 1;
  if (numbered) {
    const char* key = TildeKey(p[0]);
    if (!key) return std::nullopt;
    // rxvt marks Ctrl with '^', Shift with '$' and both with '@'.
    const int rxvt = final == '^' ? 5 : final == '$' ? 2 : final == '@' ? 6 : 1;
    const std::string name = key;
    if (name.rfind("Shift+", 0) == 0) return alt ? with(name.substr(6), 1) : Named(name);
    return with(name, std::max(modifier, rxvt));
  }
  if (s[0] == 'O') {
    // SS3: the keypad in application mode, rxvt's Ctrl with the cursor keys.
    static const char kKeypad[] = "pqrstuvwxyjklmno";  // 0 to 9, * + , - . /
    static const char kTyped[] = "0123456789*+,-./";
    if (const char* k = std::strchr(kKeypad, final); k && final) {
      const char c = kTyped[k - kKeypad];
      if (auto word = KeypadCharacterKey(c)) return TerminalKey{*word, false};
      if (c == ',') return TerminalKey{0x532C, false};  // the decimal key of a German keypad
      return TerminalKey{CharacterKey(static_cast<std::uint8_t>(c)), false};
    }
    if (final == 'M') return TerminalKey{*KeypadCharacterKey('\r'), false};
    if (final >= 'a' && final <= 'd') return with(LetterKey(final - 'a' + 'A'), 5);
  } else if (final >= 'a' && final <= 'd') {
    return with(LetterKey(final - 'a' + 'A'), 2);  // rxvt's Shift with the cursor keys
  }
  if (const char* key = LetterKey(final)) {
    if (final == 'Z') return Named(key);
    return with(key, modifier);
  }
  return std::nullopt;
}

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
  auto byte = text::cp437::FromUnicode(c);
  if (!byte || c < 0x20 || c == 0x7F) return std::nullopt;  // § is 0x15 in code page 437
  return TerminalKey{CharacterKey(*byte), false};
}

std::vector<int> SequenceNumbers(std::string_view s) {
  std::vector<int> out(1, 0);
  for (char c : s) {
    if (c == ';')
      out.push_back(0);
    else if (c >= '0' && c <= '9')
      out.back() = std::min(out.back() * 10 + (c - '0'), 9999);
  }
  return out;
}

}  // namespace host
