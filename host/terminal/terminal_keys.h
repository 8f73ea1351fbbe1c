// Keys as a terminal sends them turned into PC key words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct TerminalKey {
  std::uint16_t word = 0;
  bool alt = false;  // an Alt combination: the Alt key was held for it
};

// A character from the terminal (Unicode; control characters for Ctrl combinations), with
// Alt when it came after Esc.
std::optional<TerminalKey> TerminalCharacterKey(char32_t c, bool alt);

// Key sequences after Esc ("[1~", "[1;5P", "OA", "[[A", "[2^", ...) as xterm, VT220, rxvt
// and the Linux console send them, with their modifier forms, whatever terminfo lists.
// The length of the complete sequence at the start of `s` (which begins with '[' or 'O'), or 0
// while more bytes are needed.
std::size_t KeySequenceLength(std::string_view s);
// The key of a complete sequence, with Alt when Esc came before it (rxvt); nothing for one
// that is no key of a PC (it is dropped).
std::optional<TerminalKey> DecodeKeySequence(std::string_view s, bool alt = false);
// The numbers of a sequence's parameters ("1;5" gives 1 and 5; a missing one is 0).
std::vector<int> SequenceNumbers(std::string_view s);

}  // namespace host
