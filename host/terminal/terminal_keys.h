// Keys as a terminal delivers them (through ncurses) turned into PC key words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct TerminalKey {
  std::uint16_t word = 0;
  bool alt = false;  // an Alt combination: the Alt key was held for it
};

// A character from the terminal (Unicode; control characters for Ctrl combinations), with
// Alt when it came after Esc.
std::optional<TerminalKey> TerminalCharacterKey(char32_t c, bool alt);
// A function key code of ncurses (KEY_F(n), KEY_UP, ...) and its terminfo name ("kUP5" for
// Ctrl+Up), as keyname() gives it.
std::optional<TerminalKey> TerminalFunctionKey(int code, const std::string& name);

}  // namespace host
