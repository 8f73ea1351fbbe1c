// Which display adapter the machine has, the display state the text-screen routines share
// (DisplayTypeCode, TextVideoSegment, RetracePort in sys::Library), and small video queries.
#pragma once

#include <cstdint>
#include <string>

#include "lib/system/library.h"

namespace sys {

// Detects the adapter once (1..11) and sets TextVideoSegment and RetracePort; later calls
// return the stored code without touching the machine.
std::int16_t GetDisplayType(Library& lib);
// The shorter detection of the small programs: 1..7 only (an MCGA reads as a CGA).
std::int16_t GetDisplayTypeShort(Library& lib);
// One bit per adapter found, 2^(DisplayTypeCode - 2); the Hercules bit is 1. Recomputed while 0.
std::uint16_t GetDisplayCaps(Library& lib);
void GetVideoState(Library& lib, std::int16_t& mode, std::int16_t& page, std::int16_t& pageSize,
                   std::int16_t& rows, std::int16_t& cols);
// -1 when a Hercules graphics BIOS extension answers, else 0.
std::int16_t HerculesBiosPresent(Library& lib);
void SetMonoTextMode(Library& lib);  // BIOS mode 7
void SetBwTextMode(Library& lib);    // BIOS mode 2
std::int16_t TextLength(Library& lib, const std::string& s);

// Runs the detection while TextVideoSegment is 0 (every text-screen routine starts so).
void EnsureDisplayState(Library& lib);

}  // namespace sys
