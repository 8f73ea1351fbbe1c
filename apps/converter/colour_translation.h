// The colour translation of the graphic conversion: up to 16 pairs of source and target colour
// numbers (0..15), the first pair whose source matches a pixel deciding its new colour.
#pragma once

#include <array>
#include <cstdint>

namespace apps::converter {

struct ColourTranslation {
  std::array<std::int16_t, 17> source{};  // places 1..16
  std::array<std::int16_t, 17> target{};
  std::int16_t count = 0;  // 1..16; places beyond it keep their values but take no part
};

// 6 -> 0, 12 -> 0, 14 -> 0, 0 -> 15, 2 -> 15: dark lines on white paper.
ColourTranslation StartColourTranslation();

// The colour a pixel of colour c gets: the target of the first pair whose source is c, or c.
std::int16_t TranslateColour(const ColourTranslation& table, std::int16_t c);

// Appends c as the next source when it is not among the sources yet (16 at most).
void NoteSourceColour(ColourTranslation& table, std::int16_t c);

}  // namespace apps::converter
