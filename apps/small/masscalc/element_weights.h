// The element weight table of the molar-quantities calculator: 104 records of atomic number,
// symbol, upper-case German name and atomic weight, then the end record 999 "Neu".
#pragma once

#include <string>
#include <vector>

namespace apps::masscalc {

inline constexpr int kElementCount = 104;
inline constexpr int kEndRecordNumber = 999;

// The table's lines as constant-table items, four per record.
const std::vector<std::string>& ElementWeightLines();

}  // namespace apps::masscalc
