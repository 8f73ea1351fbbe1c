// EditLine: edits one field of text in place on the text screen. The field is row `row`,
// columns col .. col + text.size() - 1; the cells are the working copy and `text` is updated
// (never resized) when editing ends.
#pragma once

#include <cstdint>
#include <string>

#include "lib/system/library.h"

namespace sys {

// Exit codes of EditLine besides the control keys (1..31), a character typed into the last
// cell (32..255) and minus the scan code of an unhandled extended key.
inline constexpr std::int16_t kEditExitLeftOut = -75;     // Left on the first cell
inline constexpr std::int16_t kEditExitRightOut = -77;    // Right on the last cell
inline constexpr std::int16_t kEditExitLeftClick = 1000;  // left button outside the field
inline constexpr std::int16_t kEditExitRightClick = 1001;
inline constexpr std::int16_t kEditExitMiddleClick = 1002;

// numeric == 1: only 0-9 - + . E e are accepted; upper == 1: a-z become A-Z.
// usedLen := last non-blank position (0 when blank); on a click exit row/col := the clicked
// cell; cursorCol is the cursor's screen column at the start and at the end.
void EditLine(Library& lib, std::string& text, std::int16_t& usedLen, std::int16_t& exitCode,
              std::int16_t numeric, std::int16_t upper, std::int16_t exitAttr,
              std::int16_t editAttr, std::int16_t& row, std::int16_t& col, std::int16_t& cursorCol);

}  // namespace sys
