/*
 * Fills, searches and extends a colour table by walking places 1 to count; these functions skip
 * place 0, and a colour without a pair comes back unchanged.
 */
#include "apps/converter/colour_translation.h"

namespace apps::converter {

ColourTranslation StartColourTranslation() {
  ColourTranslation t;
  t.count = 5;
  const std::int16_t pairs[5][2] = {{6, 0}, {12, 0}, {14, 0}, {0, 15}, {2, 15}};
  for (int i = 0; i < 5; ++i) {
    t.source[static_cast<std::size_t>(i + 1)] = pairs[i][0];
    t.target[static_cast<std::size_t>(i + 1)] = pairs[i][1];
  }
  return t;
}

std::int16_t TranslateColour(const ColourTranslation& table, std::int16_t c) {
  for (std::size_t i = 1; i <= static_cast<std::size_t>(table.count) && i < table.source.size();
       ++i) {
    if (table.source[i] == c) return table.target[i];
  }
  return c;
}

void NoteSourceColour(ColourTranslation& table, std::int16_t c) {
  for (std::size_t i = 1; i <= static_cast<std::size_t>(table.count); ++i) {
    if (table.source[i] == c) return;
  }
  if (table.count >= 16) return;
  ++table.count;
  // The target of the new place is not touched: it stays 0 or keeps what an earlier, longer table
  // had there.
  table.source[static_cast<std::size_t>(table.count)] = c;
}

}  // namespace apps::converter
