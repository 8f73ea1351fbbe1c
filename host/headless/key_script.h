// The key script of the headless driver: characters as they are (UTF-8), {Name} keys and
// combinations, {wait N} ticks, {AltDown}/{AltUp}, mouse steps and named commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct ScriptStep {
  enum class Kind {
    kKey,   // key: a key word for the BIOS ring
    kWait,  // ticks
    kAltDown,
    kAltUp,
    kMouseTo,  // row, col
    kButton,   // button, down
    kCommand,  // name and words, for commands such as {printer 1 paper-out}
  };
  Kind kind = Kind::kKey;
  std::uint16_t key = 0;
  bool alt = false;  // an Alt combination: Alt is held for the key
  int ticks = 0;
  int row = 0, col = 0;
  int button = 0;
  bool down = false;
  std::string name;
  std::vector<std::string> words;
};

struct ParsedScript {
  std::vector<ScriptStep> steps;
  std::string error;  // empty when the script is good
};

ParsedScript ParseKeyScript(const std::string& utf8);

}  // namespace host
