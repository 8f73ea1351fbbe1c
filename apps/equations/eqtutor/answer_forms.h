// The answer check of the balancing exercises compares the typed answer with the model answer
// in reduced forms, to tell which part is wrong.
#pragma once

#include <string>

namespace apps::eqtutor {

// The model answer as it can be typed: the exercise's formula equation without its charge
// markup ("<" or "/" and the three characters after it), braces turned into brackets.
std::string ModelAnswer(const std::string& formula_equation);

// Form 1: without parentheses. Form 2: form 1 without coefficient digits (a digit stays only
// before "]"). Form 3: form 2 without index groups ("[", its digit and the closing bracket).
std::string ReducedForm(const std::string& answer, int form);

}  // namespace apps::eqtutor
