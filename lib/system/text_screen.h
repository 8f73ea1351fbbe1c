// Text, colours, frames and saved rectangles written straight into text memory. Rows and
// columns are 1-based; a rectangle is top, left, bottom, right, inclusive. Attribute 255 keeps
// the attributes on the screen (every routine but FastPrint, which writes 255 as it is).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lib/system/library.h"

namespace sys {

void FastPrint(Library& lib, std::int16_t col, std::int16_t row, const std::string& text,
               std::int16_t attr);
void PrintAt(Library& lib, const std::string& text, std::int16_t row, std::int16_t col,
             std::int16_t attr);
// From the BIOS cursor of the active page; the cursor does not move.
void PrintAtCursor(Library& lib, const std::string& text, std::int16_t attr);
void ClearArea(Library& lib, std::int16_t top, std::int16_t left, std::int16_t bottom,
               std::int16_t right, std::int16_t attr);
void SetAreaAttr(Library& lib, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, std::int16_t attr);
// Styles 1..4 (single, double, double horizontal, double vertical); any other value draws
// every border cell with its low byte. A rectangle smaller than 3 x 3 draws nothing; the
// other rectangle routines do nothing for bottom < top or right < left.
void DrawFrame(Library& lib, std::int16_t top, std::int16_t left, std::int16_t bottom,
               std::int16_t right, std::int16_t style, std::int16_t attr);
// The buffer takes (bottom - top + 1) x (right - left + 1) character-attribute words, row by
// row; cells beyond the buffer's end are neither saved nor restored.
void SaveArea(Library& lib, std::int16_t top, std::int16_t left, std::int16_t bottom,
              std::int16_t right, std::span<std::uint16_t> buffer);
void RestoreArea(Library& lib, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, std::span<const std::uint16_t> buffer);
// Writes `rows` lines from list[first], list[first + 1], ... at the BIOS cursor of `page`
// (-1: the active page): characters startChar.. (1-based) of each element, padded with
// blanks to `width` cells. Elements beyond the list's end show as blank lines.
void ShowListWindow(Library& lib, const std::vector<std::string>& list, std::size_t first,
                    std::int16_t rows, std::int16_t startChar, std::int16_t width,
                    std::int16_t attr, std::int16_t page);

}  // namespace sys
