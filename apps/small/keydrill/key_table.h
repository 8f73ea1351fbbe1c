// The 34 keys the keyboard trainer asks for, in order, as built into the program.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace apps::keydrill {

inline constexpr int kKeys = 34;
inline constexpr std::size_t kExplanationLength = 145;

struct KeyRecord {
  std::string_view german_cap;
  std::string_view alternative_cap;
  int char_code;                 // 0 for an extended key
  int scan_code;                 // 0 for an ordinary key
  std::string_view explanation;  // without the blanks that pad it to 145 characters
};

extern const std::array<KeyRecord, kKeys> kKeyTable;

// One key as the trainer keeps it after reading the table: the caps (with the arrow and
// triangle characters put in), the key text as the keyboard reader reports the key, and the
// explanation padded to 145 characters.
struct TrainerKey {
  std::string german_cap;
  std::string alternative_cap;
  std::string key_text;
  std::string explanation;
};

std::array<TrainerKey, kKeys> ReadKeyTable();

}  // namespace apps::keydrill
