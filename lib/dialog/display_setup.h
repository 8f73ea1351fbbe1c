// Display detection, the colour set-up, the desktop background and the beep.
#pragma once

#include <cstdint>

#include "lib/dialog/toolkit.h"

namespace dialog {

// Sets AdapterCode, MonoFlag and StartKind from the adapter and the display mailbox.
void DetectDisplay(Toolkit& tk);
// Fills ColourTable and MenuAttributes for MonoFlag, sets the mouse text pointer, and resets
// BoxColours 1..13 unless keep is 1; keep is 0 afterwards.
void SetMenuColours(Toolkit& tk, std::int16_t& keep);
// The desktop pattern on rows firstRow..lastRow.
void PaintBackground(Toolkit& tk, std::int16_t firstRow, std::int16_t lastRow,
                     std::int16_t ignored = 0);
// Kind 0: attention (880 Hz, 1 tick); kind 1: error (60 Hz, 8 ticks); only while SoundFlag is 1.
void Beep(Toolkit& tk, std::int16_t kind);

}  // namespace dialog
