// The ordering quiz's tables: 54 tasks (direction "zu" or "ab", property, six symbols in the
// right order), the periodic-table drawing of its two table pages, and the trend sentences.
#pragma once

#include <string>
#include <vector>

namespace apps::sortquiz {

inline constexpr int kTaskCount = 54;

// Constant-table lines, one task each.
const std::vector<std::string>& OrderingTaskLines();
// The 20 lines of the periodic-table drawing.
const std::vector<std::string>& OrderingTableDrawing();
// The sentence for a direction followed by a property ("abATOMRADIUS"); "" for none.
std::string TrendSentence(const std::string& key);

}  // namespace apps::sortquiz
