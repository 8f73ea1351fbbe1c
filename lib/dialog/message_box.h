// The message box (MessageLines 1..n in a centred box, waiting for a key or click) and the
// printer wait built on it.
#pragma once

#include <cstdint>
#include <string>

#include "lib/dialog/toolkit.h"

namespace dialog {

// Shows MessageLines(1..lineCount) in a box ending on row 23 and centred on column 40, beeps,
// waits (WaitKey) and restores the screen. In monochrome attr becomes 112 for the lines and is
// written back.
void MessageBox(Toolkit& tk, std::int16_t lineCount, std::string& key, std::int16_t& attr);
// Waits until the first printer is ready or the user gives up with Esc (answer := Esc). An
// answer of "n" or Esc on entry returns at once.
void WaitPrinterReady(Toolkit& tk, std::int16_t ignored, std::string& answer);

}  // namespace dialog
