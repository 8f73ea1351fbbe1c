// A small program for the front-end tests: a screen of known cells (colours, code page 437,
// a blinking cell, a menu bar's colours, the cursor), then it shows each key word it reads, one
// a row, until Esc, and the mouse buttons as the driver reports them. With
// TBX_FRONTEND_DEMO_PROMPT set, that text stands on the last row with the cursor after it; with
// TBX_FRONTEND_DEMO_FAULT set, the first key throws an exception nobody catches.
#pragma once

#include <cstdint>
#include <string>

namespace pc {
class Machine;
class ProgramRegistry;
}  // namespace pc

namespace host_test {

inline constexpr const char* kDemoProgram = "fe-demo";
inline constexpr int kDemoCursorRow = 5, kDemoCursorCol = 10;  // 0-based
inline constexpr int kDemoKeyRow = 6;    // the keys read are shown from here down, 16 rows
inline constexpr int kDemoMouseRow = 4;  // "buttons N": the mouse driver's button state

void RegisterDemoProgram(pc::ProgramRegistry& programs);
// Draws the demo screen into the machine (the program does this first).
void DrawDemoScreen(pc::Machine& machine);
// With TBX_FRONTEND_DEMO_GRAPHICS set the demo draws this instead: mode 4, the left half in
// colour 1, the right half in colour 2, a one-pixel line of colour 3 across the middle.
void DrawDemoGraphics(pc::Machine& machine);
// The text the demo shows for a key word.
std::string DemoKeyText(std::uint16_t key);

}  // namespace host_test
