// Text dumps of what the screen shows: the visible page, one line per row, full width.
#pragma once

#include <string>

namespace pc {
class Machine;
}

namespace host {

// The characters as UTF-8 through the code page 437 table, one line per row.
std::string DumpScreenText(pc::Machine& machine);
// The attributes, two hex digits per cell, one line per row.
std::string DumpScreenAttributes(pc::Machine& machine);
// One row of the text screen (1-based) as UTF-8, for tests.
std::string ScreenRow(pc::Machine& machine, int row);

}  // namespace host
