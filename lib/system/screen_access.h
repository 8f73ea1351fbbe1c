// Text memory access for the screen routines: every access waits for a horizontal retrace
// while RetracePort is set (the CGA snows otherwise), and the position advances past it.
#pragma once

#include <cstdint>

#include "lib/system/library.h"

namespace sys {

// A position in text memory: segment and byte offset (offsets wrap inside the segment).
struct ScreenPosition {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

std::uint8_t ReadScreenByte(Library& lib, ScreenPosition& at);
std::uint16_t ReadScreenWord(Library& lib, ScreenPosition& at);
void WriteScreenByte(Library& lib, ScreenPosition& at, std::uint8_t value);
void WriteScreenWord(Library& lib, ScreenPosition& at, std::uint16_t value);
// Copies count words; backwards (from the last word down) when `backwards`, so that
// overlapping moves to the right keep their source. A count of 0 copies nothing.
void CopyScreenWords(Library& lib, ScreenPosition from, ScreenPosition to, std::uint16_t count,
                     bool backwards);
void FillScreenWords(Library& lib, ScreenPosition at, std::uint16_t value, std::uint16_t count);

// The page layout the routines work on, from the video BIOS and the BIOS data area.
struct TextPage {
  std::uint16_t segment = 0;    // where the page begins
  std::uint16_t row_bytes = 0;  // columns x 2
  std::uint8_t page = 0;
  std::uint8_t columns = 0;
};
// Page `page` of the current mode (TextVideoSegment plus the page's paragraphs).
TextPage PageLayout(Library& lib, std::uint8_t page);
// The active page (video BIOS service 0x0F).
TextPage ActivePage(Library& lib);
// Byte offset of the 0-based cell (row, col) in a page.
inline std::uint16_t CellOffset(const TextPage& page, int row, int col) {
  return static_cast<std::uint16_t>(row * page.row_bytes + col * 2);
}

}  // namespace sys
