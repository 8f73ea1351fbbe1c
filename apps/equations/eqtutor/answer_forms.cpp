/*
 * Strips markup and notation from equation texts in plain character passes, each reduced form
 * being built from the one before it.
 */
#include "apps/equations/eqtutor/answer_forms.h"

namespace apps::eqtutor {

std::string ModelAnswer(const std::string& formula_equation) {
  std::string out;
  for (std::size_t i = 0; i < formula_equation.size(); ++i) {
    const char c = formula_equation[i];
    if (c == '<' || c == '/') {
      // With the loop's own step this passes over four characters, the mark included.
      i += 3;
    } else if (c == '{') {
      out += '[';
    } else if (c == '}') {
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

std::string ReducedForm(const std::string& answer, int form) {
  std::string one;
  for (char c : answer) {
    if (c != '(' && c != ')') one += c;
  }
  if (form <= 1) return one;
  std::string two;
  for (std::size_t i = 0; i < one.size(); ++i) {
    const char c = one[i];
    const bool digit = c >= '0' && c <= '9';
    // A digit before "]" is an index, so "2H[2]O" becomes "H[2]O".
    if (!digit || (i + 1 < one.size() && one[i + 1] == ']')) two += c;
  }
  if (form == 2) return two;
  std::string three;
  for (std::size_t i = 0; i < two.size(); ++i) {
    if (two[i] == '[') {
      i += 2;
    } else {
      three += two[i];
    }
  }
  return three;
}

}  // namespace apps::eqtutor
