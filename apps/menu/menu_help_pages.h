// The three pages of the menu's help (F1), one text per screen line from row 4 down.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace apps::menu {

inline constexpr int kHelpPages = 3;

// Pages 1..3 (index 0 unused), code page 437.
const std::array<std::vector<std::string>, kHelpPages + 1>& MenuHelpPages();

}  // namespace apps::menu
