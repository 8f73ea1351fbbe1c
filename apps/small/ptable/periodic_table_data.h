// The periodic-table lookup's built-in element table: 105 records in the order of the atomic
// numbers, each with the eleven items the lookup reads in turn. The values are the published
// ones of the table's time, with its own slips kept (record 59 holds Z = 53, "J" for iodine,
// caesium in table column 3, no data for 60-71 and 93-105, a few odd configurations): the
// lookup shows them as stored.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace apps::ptable {

struct ElementRecord {
  float atomic_number;             // Z as stored
  std::string_view symbol;         // compared with the typed input, case included
  std::string_view name;           // German name, code page 437
  float atomic_mass;               // u
  float table_column;              // screen column = table_column * 3 + 2
  float table_row;                 // screen row of the symbol
  float electronegativity;         // Pauling; 0 for the noble gases, 9.9 for 104 and 105
  std::string_view configuration;  // outer electrons; "^" raises the one character after it
  float density;                   // g/cm3 for solids and liquids, g/l for gases; 0: none
  float melting_point;             // degrees Celsius; 0: none
  float boiling_point;             // degrees Celsius; 0: none
};

inline constexpr std::size_t kPeriodicTableRecords = 105;

extern const std::array<ElementRecord, kPeriodicTableRecords> PeriodicTableData;

}  // namespace apps::ptable
