// The key words (scan code high, character low) a PC keyboard gives, by name, for the key
// script, the terminal and the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// The key word for a named key or combination: "Enter", "F1", "Alt+K", "Ctrl+End",
// "Shift+Tab", "Shift+F10", ... (names without regard to case).
std::optional<std::uint16_t> NamedKey(const std::string& name);
// The key word for a typed code page 437 character (with the US layout's scan code where the
// character has a key of its own).
std::uint16_t CharacterKey(std::uint8_t ch);
// The key word of a numeric-keypad key typing its character ('0'..'9', '.', '+', '-', '*', '/',
// '\r' for Enter): the keypad's own scan codes, not the main block's.
std::optional<std::uint16_t> KeypadCharacterKey(char c);
// The text in lower case (ASCII letters only).
std::string Lower(std::string s);
// Scan codes of the letter and digit keys, for Alt and Ctrl combinations.
std::optional<std::uint8_t> ScanCodeOfChar(char c);

}  // namespace host
