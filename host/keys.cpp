/*
 * Builds key words from strings in which a character's position gives its scan code, and from a
 * map of the function and cursor keys. NamedKey lowers the name, splits off one modifier, then
 * tries the plain names, the map, a few special combinations and last a single character. What has
 * no key gives nullopt, except in CharacterKey, which keeps the character with scan code 0.
 */
#include "host/keys.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace host {

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

namespace {

// Scan codes of the US layout for the characters of the main block.
std::uint8_t ScanOf(unsigned char c) {
  // Scan codes run on without gaps along each row, starting at its kFirst value: 's' is at index 1
  // of the third row, so 0x1E + 1 = 0x1F. The shifted rows must keep the same positions.
  static const char* kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const std::uint8_t kFirst[] = {0x02, 0x10, 0x1E, 0x2B};
  static const char* kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  if (c == ' ') return 0x39;
  if (c == '\r') return 0x1C;
  if (c == 27) return 0x01;
  if (c == 8) return 0x0E;
  if (c == 9) return 0x0F;
  for (int r = 0; r < 4; ++r) {
    const char* p = std::strchr(kRows[r], c);
    // strchr finds the closing zero when c is 0, so c is tested too.
    if (c && p) return static_cast<std::uint8_t>(kFirst[r] + (p - kRows[r]));
    p = std::strchr(kShifted[r], c);
    if (c && p) return static_cast<std::uint8_t>(kFirst[r] + (p - kShifted[r]));
  }
  return 0;
}

struct Extended {
  std::uint8_t plain, shift, ctrl, alt;
};

const std::map<std::string, Extended>& ExtendedKeys() {
  // Scan codes of the function and cursor keys: plain, with Shift, Ctrl and Alt (character 0).
  static const std::map<std::string, Extended> kKeys = {
      {"f1", {0x3B, 0x54, 0x5E, 0x68}},   {"f2", {0x3C, 0x55, 0x5F, 0x69}},
      {"f3", {0x3D, 0x56, 0x60, 0x6A}},   {"f4", {0x3E, 0x57, 0x61, 0x6B}},
      {"f5", {0x3F, 0x58, 0x62, 0x6C}},   {"f6", {0x40, 0x59, 0x63, 0x6D}},
      {"f7", {0x41, 0x5A, 0x64, 0x6E}},   {"f8", {0x42, 0x5B, 0x65, 0x6F}},
      {"f9", {0x43, 0x5C, 0x66, 0x70}},   {"f10", {0x44, 0x5D, 0x67, 0x71}},
      {"f11", {0x85, 0x87, 0x89, 0x8B}},  {"f12", {0x86, 0x88, 0x8A, 0x8C}},
      {"up", {0x48, 0x48, 0x8D, 0x98}},   {"down", {0x50, 0x50, 0x91, 0xA0}},
      {"left", {0x4B, 0x4B, 0x73, 0x9B}}, {"right", {0x4D, 0x4D, 0x74, 0x9D}},
      {"home", {0x47, 0x47, 0x77, 0x97}}, {"end", {0x4F, 0x4F, 0x75, 0x9F}},
      {"pgup", {0x49, 0x49, 0x84, 0x99}}, {"pgdn", {0x51, 0x51, 0x76, 0xA1}},
      {"ins", {0x52, 0x52, 0x92, 0xA2}},  {"del", {0x53, 0x53, 0x93, 0xA3}},
  };
  return kKeys;
}
}  // namespace

std::optional<std::uint8_t> ScanCodeOfChar(char c) {
  std::uint8_t s = ScanOf(static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))));
  if (!s) return std::nullopt;
  return s;
}

std::uint16_t CharacterKey(std::uint8_t ch) {
  // 'A' gives 0x1E41; a character without a key, such as 0xE4, gives 0x00E4.
  return static_cast<std::uint16_t>((ScanOf(ch) << 8) | ch);
}

std::optional<std::uint16_t> KeypadCharacterKey(char c) {
  static const char kKeys[] = "789-456+1230.";  // scan codes 0x47 to 0x53
  if (c == '*') return 0x372A;
  if (c == '/') return 0x352F;
  if (c == '\r') return 0x1C0D;
  const char* p = c ? std::strchr(kKeys, c) : nullptr;
  if (!p) return std::nullopt;
  // The position counts from 0x47: '5' is at index 5, which gives 0x4C35.
  return static_cast<std::uint16_t>((0x47 + (p - kKeys)) << 8 | static_cast<unsigned char>(c));
}

std::optional<std::uint16_t> NamedKey(const std::string& name_in) {
  std::string name = Lower(name_in);
  std::string modifier;
  // Only the first plus splits, and only if text follows: "alt++" is Alt with '+', while a lone
  // "+" stays a name. A second modifier remains in the name and ends in nullopt.
  if (auto plus = name.find('+'); plus != std::string::npos && plus + 1 < name.size()) {
    modifier = name.substr(0, plus);
    name = name.substr(plus + 1);
  }
  auto word = [](std::uint8_t scan, std::uint8_t ch) {
    return static_cast<std::uint16_t>((scan << 8) | ch);
  };
  if (modifier.empty()) {
    if (name == "enter") return word(0x1C, 0x0D);
    if (name == "esc") return word(0x01, 0x1B);
    if (name == "tab") return word(0x0F, 0x09);
    if (name == "bksp" || name == "backspace") return word(0x0E, 0x08);
    if (name == "space") return word(0x39, 0x20);
  }
  if (auto it = ExtendedKeys().find(name); it != ExtendedKeys().end()) {
    const Extended& e = it->second;
    if (modifier.empty()) return word(e.plain, 0);
    if (modifier == "shift") return word(e.shift, 0);
    if (modifier == "ctrl") return word(e.ctrl, 0);
    if (modifier == "alt") return word(e.alt, 0);
    return std::nullopt;
  }
  if (modifier == "shift" && name == "tab") return word(0x0F, 0x00);
  if (modifier == "ctrl" && name == "enter") return word(0x1C, 0x0A);
  if (modifier == "alt" && name == "enter") return word(0x1C, 0x00);
  if (modifier == "ctrl" && name == "bksp") return word(0x0E, 0x7F);
  // A single character counts only with Alt or Ctrl; "k" or "shift+k" falls through to nullopt.
  if (name.size() == 1) {
    const char c = name[0];
    const auto scan = ScanCodeOfChar(c);
    if (!scan) return std::nullopt;
    if (modifier == "alt") {
      // With Alt the digits have scan codes of their own: 1 to 9 give 0x78 to 0x80, and 0 follows
      // as 0x81. Other characters keep their usual code, so "alt+k" gives 0x2500.
      if (c >= '0' && c <= '9')
        return word(static_cast<std::uint8_t>(c == '0' ? 0x81 : 0x78 + (c - '1')), 0);
      if (c == '-') return word(0x82, 0);
      if (c == '=') return word(0x83, 0);
      return word(*scan, 0);
    }
    if (modifier == "ctrl" && c >= 'a' && c <= 'z') {
      // Ctrl turns a letter into its place in the alphabet: "ctrl+c" gives 0x2E03.
      return word(*scan, static_cast<std::uint8_t>(c - 'a' + 1));
    }
  }
  return std::nullopt;
}

}  // namespace host
