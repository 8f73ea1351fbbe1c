// The element symbol test's table: 107 pairs of upper-case German name and symbol. The first
// 50 pairs (up to the symbol "W") are the important elements; the last has the symbol "Zr".
#pragma once

#include <string>
#include <vector>

namespace apps::elemente {

inline constexpr int kElementPairs = 107;
inline constexpr int kImportantPairs = 50;

const std::vector<std::string>& ElementNameSymbolLines();

}  // namespace apps::elemente
