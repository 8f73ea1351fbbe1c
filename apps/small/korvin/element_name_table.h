// The upper-case element names the guessing game asks for, by atomic number, in the spellings
// the player must type.
#pragma once

#include <array>
#include <string_view>

namespace apps::korvin {

inline constexpr int kNamedElements = 104;

// Atomic number z at [z - 1].
extern const std::array<std::string_view, kNamedElements> kElementNameTable;

}  // namespace apps::korvin
