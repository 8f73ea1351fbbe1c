// The German school grade of a quiz result.
#pragma once

#include <string_view>

namespace apps::fundquiz {

struct Grade {
  std::string_view code;  // two characters, as the score panel shows it
  std::string_view text;  // code page 437, as the end screen shows it
};

// The grade of `right` answers out of `asked`: the first row of the scale whose threshold the
// ratio strictly exceeds, ratio and thresholds both single-precision. No task asked yet counts
// as no answer right.
Grade GradeFor(int right, int asked);

}  // namespace apps::fundquiz
