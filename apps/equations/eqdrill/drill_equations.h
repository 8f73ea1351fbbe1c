// The drill's 74 stored equations, balanced, and the end item "X": substances separated by
// "+", the sides by "=", an optional coefficient of one or two digits before a substance,
// blanks anywhere.
#pragma once

#include <string>
#include <vector>

namespace apps::eqdrill {

// The table's lines as constant data (one item a line, the end item last).
const std::vector<std::string>& DrillEquationLines();

}  // namespace apps::eqdrill
