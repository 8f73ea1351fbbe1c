// Host keyboard events of the window (SDL) turned into PC key words. Characters come from the
// host's text input, so the host's layout decides them (a German keyboard gives ä ö ü ß § ");
// function, cursor and editing keys and the Alt and Ctrl combinations come from the key
// pressed, as the scan codes a PC keyboard gives.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// A key press; nothing when the key's character is to come through text input instead (or
// the key has no PC meaning).
std::optional<std::uint16_t> WindowKeyDown(const SDL_Keysym& key);
// The scan code of a numeric-keypad key that types a character (digits, operators, the
// decimal key), nothing for another key.
std::optional<std::uint8_t> KeypadScanCode(SDL_Scancode code);
// Text the host typed (UTF-8): one key word per code page 437 character; a single character
// typed by a keypad key carries that key's scan code.
std::vector<std::uint16_t> WindowTextInput(const std::string& utf8,
                                           std::optional<std::uint8_t> keypad_scan = {});
// The BIOS shift flags for the host's modifier state (held Shift, Ctrl, Alt; the locks).
std::uint8_t WindowShiftFlags(SDL_Keymod mod, std::uint8_t previous);

}  // namespace host
