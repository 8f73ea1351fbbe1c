// Helpers for driving the programs end to end through the headless session: options for a run,
// screen cells as UTF-8, attributes, and keys typed by a screen-reading driver.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/headless/screen_dump.h"
#include "host/session.h"

namespace pc {
class Machine;
}

namespace apps_test {

// A headless run of `program` with the key script `keys` on `adapter`, at a fixed time of day.
host::SessionOptions Options(const std::string& program, const std::string& keys = "",
                             const std::string& adapter = "vga");

// `count` cells of the text screen from (row, col), 1-based, as UTF-8.
std::string Cells(pc::Machine& machine, int row, int col, int count);
// The same off the graphics screen: each character cell's pixels (set where they are not 0)
// matched against the font; "?" for a cell that shows no glyph.
std::string GraphicsCells(pc::Machine& machine, int row, int col, int count);
std::uint8_t Attribute(pc::Machine& machine, int row, int col);
// Puts the characters of a UTF-8 text into the keyboard ring, one key each.
void Type(pc::Machine& machine, const std::string& utf8);
// Puts a named key ("Enter", "Ctrl+End") into the keyboard ring.
void Press(pc::Machine& machine, const std::string& name);

// A code page 437 text as UTF-8.
std::string Utf8(std::string_view cp437);
// Without trailing blanks.
std::string Trim(const std::string& text);

// Tones of the run near `frequency` (within 1 Hz).
int CountTones(pc::Machine& machine, double frequency);

}  // namespace apps_test
