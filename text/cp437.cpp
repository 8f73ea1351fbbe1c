/*
 * Turns code page bytes into UTF-8 by way of kGlyphs and AppendUtf8, and UTF-8 back into bytes by
 * way of DecodeUtf8 and FromUnicode.
 */
#include "text/cp437.h"

namespace text::cp437 {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2588 becomes E2 96 88: the top four bits, then two groups of six.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string GlyphUtf8(std::uint8_t byte) {
  std::string out;
  AppendUtf8(out, kGlyphs[byte]);
  return out;
}

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The index must be unsigned, and control bytes become glyphs: 0x0D turns into U+266A, not a
  // carriage return.
  for (unsigned char b : bytes) AppendUtf8(out, kGlyphs[b]);
  return out;
}

std::string FromUtf8(std::string_view utf8, bool* ok) {
  std::string out;
  if (ok) *ok = true;
  for (std::size_t i = 0; i < utf8.size();) {
    // DecodeUtf8 moves i on by at least one, which ends the loop; a broken sequence yields U+FFFD,
    // which has no byte and so becomes '?'.
    auto b = FromUnicode(DecodeUtf8(utf8, i));
    if (!b) {
      if (ok) *ok = false;
      out += '?';
    } else {
      out += static_cast<char>(*b);
    }
  }
  return out;
}

}  // namespace text::cp437
