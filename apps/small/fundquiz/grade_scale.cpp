/*
 * Maps the share of right answers to a school grade by walking a table of thresholds from the top.
 */
#include "apps/small/fundquiz/grade_scale.h"

#include "text/cp437.h"

namespace apps::fundquiz {

using namespace text::literals;

namespace {

struct GradeRow {
  float threshold;
  Grade grade;
};

// The rows have to stay in descending order, since the first threshold exceeded wins.
const GradeRow kGradeScale[] = {
    {0.95f, {"1+", "sehr gut (+)"}},
    {0.90f, {"1 ", "sehr gut "}},
    {0.85f, {"1-", "sehr gut (-)"}},
    {0.80f, {"2+", "gut (+)"}},
    {0.75f, {"2 ", "gut"}},
    {0.70f, {"2-", "gut (-)"}},
    {0.65f, {"3+", "befriedigend (+)"}},
    {0.60f, {"3 ", "befriedigend"}},
    {0.55f, {"3-", "befriedigend (-)"}},
    {0.50f, {"4+", "ausreichend (+)"}},
    {0.45f, {"4 ", "ausreichend "}},
    {0.40f, {"4-", "ausreichend (-)"}},
    {0.30f, {"5+", "mangelhaft (+)"}},
    {0.20f, {"5 ", "mangelhaft"}},
    {0.10f, {"5-", "mangelhaft (-)"}},
};

constexpr Grade kFailed = {"6 ", "ungenügend"_cp};

}  // namespace

Grade GradeFor(int right, int asked) {
  if (asked <= 0) return kFailed;
  const float ratio = static_cast<float>(right) / static_cast<float>(asked);
  for (const auto& row : kGradeScale) {
    // 19 of 20 gives 0.95, which does not exceed the first threshold, so the grade is "1 "; 2 of
    // 20 falls through to kFailed.
    if (ratio > row.threshold) return row.grade;
  }
  return kFailed;
}

}  // namespace apps::fundquiz
