/*
 * Splits host keyboard input into two streams that must not both report one key. WindowKeyDown
 * handles keys that have names and returns nothing for ordinary characters, which then arrive
 * through WindowTextInput. The keypad sits in both: NumLock and Shift decide whether ExtendedName
 * claims a key or leaves it to text input, where KeypadScanCode supplies the high byte.
 * WindowShiftFlags separately turns the modifier state into the BIOS flag byte.
 */
#include "host/window/window_keys.h"

#include "host/keys.h"
#include "pc/keyboard.h"
#include "text/cp437.h"

namespace host {

namespace {
// Gives the name NamedKey expects for a function, cursor or editing key, or null. The first switch
// covers keys whose meaning doesn't depend on NumLock; the second is reached only when the keypad
// acts as a cursor block.
const char* ExtendedName(SDL_Scancode code, bool num_lock, bool shift) {
  switch (code) {
    case SDL_SCANCODE_F1:
      return "F1";
    case SDL_SCANCODE_F2:
      return "F2";
    case SDL_SCANCODE_F3:
      return "F3";
    case SDL_SCANCODE_F4:
      return "F4";
    case SDL_SCANCODE_F5:
      return "F5";
    case SDL_SCANCODE_F6:
      return "F6";
    case SDL_SCANCODE_F7:
      return "F7";
    case SDL_SCANCODE_F8:
      return "F8";
    case SDL_SCANCODE_F9:
      return "F9";
    case SDL_SCANCODE_F10:
      return "F10";
    case SDL_SCANCODE_F11:
      return "F11";
    case SDL_SCANCODE_F12:
      return "F12";
    case SDL_SCANCODE_UP:
      return "Up";
    case SDL_SCANCODE_DOWN:
      return "Down";
    case SDL_SCANCODE_LEFT:
      return "Left";
    case SDL_SCANCODE_RIGHT:
      return "Right";
    case SDL_SCANCODE_HOME:
      return "Home";
    case SDL_SCANCODE_END:
      return "End";
    case SDL_SCANCODE_PAGEUP:
      return "PgUp";
    case SDL_SCANCODE_PAGEDOWN:
      return "PgDn";
    case SDL_SCANCODE_INSERT:
      return "Ins";
    case SDL_SCANCODE_DELETE:
      return "Del";
    default:
      break;
  }
  // The keypad types digits (through text input) with NumLock on or Shift held, not both.
  if (num_lock != shift) return nullptr;
  switch (code) {
    case SDL_SCANCODE_KP_8:
      return "Up";
    case SDL_SCANCODE_KP_2:
      return "Down";
    case SDL_SCANCODE_KP_4:
      return "Left";
    case SDL_SCANCODE_KP_6:
      return "Right";
    case SDL_SCANCODE_KP_7:
      return "Home";
    case SDL_SCANCODE_KP_1:
      return "End";
    case SDL_SCANCODE_KP_9:
      return "PgUp";
    case SDL_SCANCODE_KP_3:
      return "PgDn";
    case SDL_SCANCODE_KP_0:
      return "Ins";
    case SDL_SCANCODE_KP_PERIOD:
      return "Del";
    default:
      return nullptr;
  }
}

// The US-layout character of a main-block key, for Alt combinations (which name the key,
// whatever the layout prints on it).
char UsCharacterOf(SDL_Scancode code) {
  // SDL numbers the letter scancodes in one run from A to Z and the digits from 1 to 9 with 0
  // last, so 0 needs its own case below.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<char>('1' + (code - SDL_SCANCODE_1));
  switch (code) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_MINUS:
      return '-';
    case SDL_SCANCODE_EQUALS:
      return '=';
    default:
      return 0;
  }
}
}  // namespace

std::optional<std::uint16_t> WindowKeyDown(const SDL_Keysym& key) {
  const bool shift = key.mod & KMOD_SHIFT;
  const bool ctrl = key.mod & KMOD_CTRL;
  // The right Alt is AltGr on most layouts outside the US: it types characters.
  const bool alt = (key.mod & KMOD_LALT) && !(key.mod & (KMOD_RALT | KMOD_MODE));
  const bool num_lock = key.mod & KMOD_NUM;
  // Only one prefix is used, with Alt before Ctrl before Shift: Ctrl+Shift+F5 becomes "Ctrl+F5".
  const std::string modifier = alt ? "Alt+" : ctrl ? "Ctrl+" : shift ? "Shift+" : "";
  if (const char* name = ExtendedName(key.scancode, num_lock, shift)) {
    // Shift that turned a keypad digit back into a cursor key is used up by it.
    const bool keypad = KeypadScanCode(key.scancode).has_value();
    // With NumLock on, Shift and keypad 8 give plain "Up", not "Shift+Up". The separate cursor
    // keys keep their Shift prefix.
    return NamedKey((keypad && modifier == "Shift+" ? "" : modifier) + name);
  }
  switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // Shift is ignored here, so Shift+Enter counts as Enter.
      return NamedKey(alt ? "Alt+Enter" : ctrl ? "Ctrl+Enter" : "Enter");
    case SDL_SCANCODE_ESCAPE:
      return NamedKey("Esc");
    case SDL_SCANCODE_TAB:
      return NamedKey(shift ? "Shift+Tab" : "Tab");
    case SDL_SCANCODE_BACKSPACE:
      return NamedKey(ctrl ? "Ctrl+Bksp" : "Bksp");
    default:
      break;
  }
  // Main-block keys go by position here but by layout under Ctrl. On a German keyboard the key in
  // the US Y position yields Alt+y, yet Ctrl+z.
  if (alt && !ctrl) {
    if (const char c = UsCharacterOf(key.scancode)) return NamedKey(std::string("Alt+") + c);
    // Keys without a US character in the table, such as a keypad digit with NumLock on, produce
    // nothing under Alt.
    return std::nullopt;
  }
  // AltGr is often reported as Ctrl plus right Alt. Excluding it here leaves the character it
  // types to text input instead of making a control key of it.
  if (ctrl && !alt && !(key.mod & (KMOD_RALT | KMOD_MODE))) {
    // Ctrl with a letter gives the control character of the letter the layout puts there.
    const SDL_Keycode sym = key.sym;
    if (sym >= SDLK_a && sym <= SDLK_z)
      return NamedKey(std::string("Ctrl+") + static_cast<char>(sym));
  }
  return std::nullopt;
}

// The values are PC scan codes. Keypad Enter is left out because WindowKeyDown already reports it
// as Enter.
std::optional<std::uint8_t> KeypadScanCode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_KP_7:
      return 0x47;
    case SDL_SCANCODE_KP_8:
      return 0x48;
    case SDL_SCANCODE_KP_9:
      return 0x49;
    case SDL_SCANCODE_KP_MINUS:
      return 0x4A;
    case SDL_SCANCODE_KP_4:
      return 0x4B;
    case SDL_SCANCODE_KP_5:
      return 0x4C;
    case SDL_SCANCODE_KP_6:
      return 0x4D;
    case SDL_SCANCODE_KP_PLUS:
      return 0x4E;
    case SDL_SCANCODE_KP_1:
      return 0x4F;
    case SDL_SCANCODE_KP_2:
      return 0x50;
    case SDL_SCANCODE_KP_3:
      return 0x51;
    case SDL_SCANCODE_KP_0:
      return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
    case SDL_SCANCODE_KP_COMMA:
      return 0x53;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 0x37;
    case SDL_SCANCODE_KP_DIVIDE:
      return 0x35;
    default:
      return std::nullopt;
  }
}

std::vector<std::uint16_t> WindowTextInput(const std::string& utf8,
                                           std::optional<std::uint8_t> keypad_scan) {
  std::vector<std::uint16_t> keys;
  // DecodeUtf8 moves i past the character it reads, so the loop has no increment of its own and
  // continue can't stall on a skipped character.
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = text::cp437::DecodeUtf8(utf8, i);
    const auto byte = text::cp437::FromUnicode(c);
    // The range test is on the code point, not the byte: § is U+00A7 and passes although its byte
    // is below 0x20, while real control characters are dropped.
    if (!byte || c < 0x20 || c == 0x7F) continue;  // § and ¶ are below 0x20 in code page 437
    // The scan code is used only when this character ends the text and no key was stored before
    // it. Keypad 8 (scan 0x48, byte 0x38) gives 0x4838; longer pasted-like text uses CharacterKey.
    keys.push_back(keypad_scan && utf8.size() == i && keys.empty()
                       ? static_cast<std::uint16_t>(*keypad_scan << 8 | *byte)
                       : CharacterKey(*byte));
  }
  return keys;
}

std::uint8_t WindowShiftFlags(SDL_Keymod mod, std::uint8_t previous) {
  namespace s = pc::shift;
  // The SDL modifier state has no Insert toggle, so that bit is carried over from previous; the
  // other flags are rebuilt from mod on each call.
  std::uint8_t flags = previous & s::kInsert;
  if (mod & KMOD_RSHIFT) flags |= s::kRightShift;
  if (mod & KMOD_LSHIFT) flags |= s::kLeftShift;
  if (mod & KMOD_CTRL) flags |= s::kCtrl;
  if (mod & KMOD_LALT) flags |= s::kAlt;
  if (mod & KMOD_SCROLL) flags |= s::kScrollLock;
  if (mod & KMOD_NUM) flags |= s::kNumLock;
  if (mod & KMOD_CAPS) flags |= s::kCapsLock;
  return flags;
}

}  // namespace host
