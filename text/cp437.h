// Code page 437: the one table between the PC's bytes and Unicode. Screen dumps, the
// terminal, the key-script parser and the compile-time text literals all go through it. It
// needs nothing of the machine, so every layer uses it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text::cp437 {

// The glyph each byte shows on screen. 0x00 is shown as a blank, 0x10/0x11 as ►◄.
inline constexpr std::array<char32_t, 256> kGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The byte for a Unicode character, or nothing when code page 437 has none. ASCII control
// characters stand for themselves (so "\r\n" stays CR LF); the glyph forms of bytes 1..31 and
// a few common alternatives (► as U+25B6, ◄ as U+25C0, β for ß) map to their bytes too.
constexpr std::optional<std::uint8_t> FromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 1; i < 256; ++i) {
    if (i >= 0x20 && i < 0x7F) continue;
    if (kGlyphs[i] == c) return static_cast<std::uint8_t>(i);
  }
  switch (c) {
    case U'\u25B6':
      return 0x10;
    case U'\u25C0':
      return 0x11;
    case U'\u03B2':
      return 0xE1;
    case U'\u2211':
      return 0xE4;
    case U'\u220A':
      return 0xEE;
    case U'\u2205':
      return 0xED;
    default:
      return std::nullopt;
  }
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for a broken sequence.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const std::size_t extra = (b0 >= 0xF0) ? 3 : (b0 >= 0xE0) ? 2 : (b0 >= 0xC0) ? 1 : 0;
  if (extra == 0 || i + extra >= s.size()) {
    ++i;
    return U'\uFFFD';
  }
  char32_t c = b0 & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return c;
}

// Code page 437 bytes as UTF-8, each byte through the glyph table.
std::string ToUtf8(std::string_view bytes);
// One byte's glyph as UTF-8.
std::string GlyphUtf8(std::uint8_t byte);
// UTF-8 text as code page 437 bytes; characters without a byte become '?' and clear *ok.
std::string FromUtf8(std::string_view utf8, bool* ok = nullptr);
// Appends a Unicode character as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// Compile-time conversion of a UTF-8 literal: "Größe"_cp is a std::string_view of the code
// page 437 bytes. A character outside code page 437 stops the build.
template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <Utf8Literal S>
struct Cp437Literal {
  static consteval auto Convert() {
    std::array<char, sizeof(S.text)> out{};
    std::string_view in(S.text, sizeof(S.text) - 1);
    std::size_t n = 0;
    for (std::size_t i = 0; i < in.size();) {
      char32_t c = DecodeUtf8(in, i);
      auto b = FromUnicode(c);
      if (!b) throw "character outside code page 437";
      out[n++] = static_cast<char>(*b);
    }
    return std::pair{out, n};
  }
  static constexpr auto kResult = Convert();
  static constexpr std::string_view value{kResult.first.data(), kResult.second};
};

}  // namespace text::cp437

namespace text::literals {
template <text::cp437::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return text::cp437::Cp437Literal<S>::value;
}
}  // namespace text::literals
