// The tutorial's constant texts: the four pages (each line with its row and start column, in
// formula markup) and the table of the 16 balancing exercises.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace apps::eqtutor {

struct PageLine {
  int row = 0;
  int column = 0;
  std::string text;
};

const std::array<std::vector<PageLine>, 4>& TutorialPages();
// The exercise table's lines as constant data: the count, then one record a line.
const std::vector<std::string>& BalancingExerciseLines();

}  // namespace apps::eqtutor
