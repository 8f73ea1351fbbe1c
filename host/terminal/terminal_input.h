// The bytes a terminal sends, with the times they arrived, turned into keys, mouse reports and
// the interrupt (Ctrl+C). Whether bytes belong together (Esc and a key: Alt with it; the
// bytes of one key sequence) is told by when they arrived, not by how a read returned them:
// an Esc typed some time before a key keeps its own meaning however late both are read.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/terminal_keys.h"

namespace host {

// The PC keys of the function-key strings a terminfo entry lists ("\033[34~" -> "Shift+F10"),
// read by the entry's own numbering: where F13 is the VT220's "\033[25~" (linux, vt220, rxvt,
// PuTTY) F11 to F20 are Shift+F1 to Shift+F10; elsewhere (xterm and its kin) F13 to F24 are
// the shifted F1 to F12, F25 to F36 Ctrl, F49 to F60 Alt.
// `function_key(n)` gives terminfo's kf<n> ("" where the entry has none).
std::map<std::string, std::string> FunctionKeyNames(
    const std::function<std::string(int)>& function_key);

struct TerminalMouse {
  enum class Action { kMove, kPress, kRelease };
  int column = 0, row = 0;  // the terminal cell, from 0
  Action action = Action::kMove;
  int button = -1;  // 0 left, 1 right, 2 middle (the mouse driver's numbers); -1 every button
};

struct TerminalInput {
  enum class Kind { kKey, kMouse, kInterrupt };
  Kind kind = Kind::kKey;
  TerminalKey key;
  TerminalMouse mouse;
};

class TerminalInputDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // Bytes this close after the one before them belong to it: a terminal sends a sequence in
  // one go, a person's keys are further apart. An Esc with nothing this close after it is Esc.
  static constexpr Clock::duration kAtOnce = std::chrono::milliseconds(25);

  // `function_keys`: as FunctionKeyNames gives them; they win over the sequences' usual keys.
  explicit TerminalInputDecoder(std::map<std::string, std::string> function_keys = {})
      : function_keys_(std::move(function_keys)) {}

  void Feed(std::string_view bytes, Clock::time_point arrived);
  // What the bytes fed so far give by `now`. Bytes that may begin a longer sequence wait until
  // kAtOnce after the last of them has passed without a byte that continues it.
  std::vector<TerminalInput> Take(Clock::time_point now);
  // When Take can give more without another byte (a waiting Esc), if anything waits.
  std::optional<Clock::time_point> Due() const;

 private:
  struct Byte {
    std::uint8_t value;
    Clock::time_point arrived;
  };
  // Decodes from the front of `s` (bytes that came at once); returns how many bytes it used,
  // or 0 when more may still belong to it (never when `complete`).
  std::size_t DecodeOne(std::string_view s, bool complete, std::vector<TerminalInput>& out) const;
  std::size_t DecodeSequence(std::string_view s, bool complete, bool alt,
                             std::vector<TerminalInput>& out) const;
  void Key(const std::optional<TerminalKey>& key, std::vector<TerminalInput>& out) const;

  std::map<std::string, std::string> function_keys_;
  std::vector<Byte> bytes_;
};

}  // namespace host
