/*
 * Writes and reads character cells directly in text memory. A routine picks a page with PageLayout
 * or ActivePage, turns a row and column into an offset with CellOffset, and then walks a
 * ScreenPosition from cell to cell. The walk depends on the screen access calls moving that
 * position past what they wrote or read. FastPrint goes its own way, with its own choice of
 * segment and its own retrace wait. PrintAtCursor, SetAreaAttr, SaveArea and RestoreArea hide the
 * mouse pointer while they touch the screen.
 */
#include "lib/system/text_screen.h"

#include <array>

#include "lib/system/machine_access.h"
#include "lib/system/mouse.h"
#include "lib/system/screen_access.h"
#include "pc/costs.h"
#include "pc/machine.h"

namespace sys {

namespace {

constexpr std::uint8_t kKeepAttributes = 0xFF;
// Bounds each wait for a status bit to 65,536 reads, so a bit that never changes delays a write
// but cannot hang it.
constexpr int kMaxRetraceReads = 0x10000;

// Only the low byte counts, so -1 means "keep" just as 255 does.
bool KeepsAttributes(std::int16_t attr) {
  return (attr & 0xFF) == kKeepAttributes;
}

// One cell: the character with attr, or the character alone for attribute 255.
void PutCell(Library& lib, ScreenPosition& at, std::uint8_t ch, std::int16_t attr) {
  // Both branches must leave the position on the next cell, because callers loop without stepping
  // it. The byte write moves past the character, and the added 1 skips the attribute.
  if (KeepsAttributes(attr)) {
    WriteScreenByte(lib, at, ch);
    at.offset = static_cast<std::uint16_t>(at.offset + 1);
  } else {
    WriteScreenWord(lib, at, static_cast<std::uint16_t>(((attr & 0xFF) << 8) | ch));
  }
}

void PutText(Library& lib, const TextPage& page, int row0, int col0, const std::string& text,
             std::int16_t attr) {
  // The offset is worked out once, so long text is not clipped at the right edge but runs on into
  // the cells that follow in memory.
  ScreenPosition at{page.segment, CellOffset(page, row0, col0)};
  for (char c : text) PutCell(lib, at, static_cast<std::uint8_t>(c), attr);
}

void CursorOf(Library& lib, std::uint8_t page, int& row0, int& col0) {
  pc::Regs r;
  // BIOS function 3 returns the page's cursor in DH and DL, both 0-based, ready for CellOffset
  // without subtracting 1.
  r.ax = 0x0300;
  r.bx = static_cast<std::uint16_t>(page << 8);
  MachineAccess::Of(lib).Int(0x10, r);
  row0 = r.dh();
  col0 = r.dl();
}

// Visits every cell of a rectangle, row by row from the top, left to right; false when the
// rectangle is empty or inverted.
template <typename Visit>
bool ForEachCell(const TextPage& page, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, Visit visit) {
  if (bottom < top || right < left) return false;
  std::size_t index = 0;
  for (int row = top - 1; row <= bottom - 1; ++row) {
    // Each row computes its start afresh, so visit must move `at` forward by one cell per call.
    // The index runs on across rows: in a rectangle four cells wide the second row begins at index
    // 4.
    ScreenPosition at{page.segment, CellOffset(page, row, left - 1)};
    for (int col = left; col <= right; ++col) visit(at, index++);
  }
  return true;
}

struct FrameChars {
  std::uint8_t horizontal, vertical, top_left, top_right, bottom_left, bottom_right;
};

// The codes are code page 437 line characters. The default takes the low byte only after the whole
// value has missed 1 to 4, so 0x0101 draws character 1 and not style 1.
FrameChars FrameStyle(std::int16_t style) {
  switch (style) {
    case 1:
      return {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
    case 2:
      return {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC};
    case 3:
      return {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE};
    case 4:
      return {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD};
    default: {
      const auto c = static_cast<std::uint8_t>(style & 0xFF);
      return {c, c, c, c, c, c};
    }
  }
}

}  // namespace

void FastPrint(Library& lib, std::int16_t col, std::int16_t row, const std::string& text,
               std::int16_t attr) {
  pc::Machine& m = MachineAccess::Of(lib);
  pc::Regs r;
  m.Int(0x11, r);
  // Both bits of the equipment word's initial video mode field are set for a monochrome adapter.
  const bool mono = (r.ax & 0x30) == 0x30;
  const std::uint16_t segment = mono ? 0xB000 : 0xB800;
  auto offset = static_cast<std::uint16_t>((row - 1) * 160 + (col - 1) * 2);
  if (text.empty()) return;
  // Remembers the interrupt state, so that a caller who had interrupts off still has them off
  // afterwards. They are off during the loop so that no handler runs between a retrace wait and
  // its write.
  const bool was_enabled = m.interrupts_enabled();
  m.DisableInterrupts();
  if (!mono) {
    // Lets a blanking interval already under way run out, so that the first write comes at the
    // start of one and not at its tail.
    for (int i = 0; i < kMaxRetraceReads && (m.In(0x3DA) & 1); ++i) {
    }
  }
  for (char c : text) {
    if (!mono) {
      for (int i = 0; i < kMaxRetraceReads && !(m.In(0x3DA) & 1); ++i) {
      }
    }
    m.Charge(pc::cost::kScreenCell);
    m.memory().Write16(
        segment, offset,
        static_cast<std::uint16_t>(((attr & 0xFF) << 8) | static_cast<std::uint8_t>(c)));
    offset = static_cast<std::uint16_t>(offset + 2);
  }
  if (was_enabled) m.EnableInterrupts();
}

void PrintAt(Library& lib, const std::string& text, std::int16_t row, std::int16_t col,
             std::int16_t attr) {
  if (text.empty()) return;
  // Page 0 is fixed, whichever page is being displayed.
  PutText(lib, PageLayout(lib, 0), row - 1, col - 1, text, attr);
}

void PrintAtCursor(Library& lib, const std::string& text, std::int16_t attr) {
  if (text.empty()) return;
  const TextPage page = ActivePage(lib);
  int row0 = 0, col0 = 0;
  CursorOf(lib, page.page, row0, col0);
  // A text-mode pointer alters the cell it stands on, so it must be off the screen while that cell
  // is rewritten.
  MouseHide(lib);
  PutText(lib, page, row0, col0, text, attr);
  MouseShow(lib);
}

void ClearArea(Library& lib, std::int16_t top, std::int16_t left, std::int16_t bottom,
               std::int16_t right, std::int16_t attr) {
  ForEachCell(PageLayout(lib, 0), top, left, bottom, right,
              [&](ScreenPosition& at, std::size_t) { PutCell(lib, at, ' ', attr); });
}

void SetAreaAttr(Library& lib, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, std::int16_t attr) {
  const TextPage page = ActivePage(lib);
  MouseHide(lib);
  ForEachCell(page, top, left, bottom, right, [&](ScreenPosition& at, std::size_t) {
    // Steps over the character byte; the byte write then moves on to the next cell's character.
    at.offset = static_cast<std::uint16_t>(at.offset + 1);
    WriteScreenByte(lib, at, static_cast<std::uint8_t>(attr & 0xFF));
  });
  MouseShow(lib);
}

void DrawFrame(Library& lib, std::int16_t top, std::int16_t left, std::int16_t bottom,
               std::int16_t right, std::int16_t style, std::int16_t attr) {
  if (bottom < top + 2 || right < left + 2) return;
  const FrameChars f = FrameStyle(style);
  const TextPage page = PageLayout(lib, 0);
  const int inner_width = right - left - 1;
  auto edge_row = [&](int row0, std::uint8_t first, std::uint8_t last) {
    ScreenPosition at{page.segment, CellOffset(page, row0, left - 1)};
    PutCell(lib, at, first, attr);
    for (int i = 0; i < inner_width; ++i) PutCell(lib, at, f.horizontal, attr);
    PutCell(lib, at, last, attr);
  };
  edge_row(top - 1, f.top_left, f.top_right);
  // row0 is 0-based, so it starts at the second row. For top 5 and bottom 8 it takes 5 and 6,
  // which are screen rows 6 and 7.
  for (int row0 = top; row0 < bottom - 1; ++row0) {
    ScreenPosition at{page.segment, CellOffset(page, row0, left - 1)};
    PutCell(lib, at, f.vertical, attr);
    // Jumps straight to the right border, which is why the inside of the frame stays untouched.
    at.offset = CellOffset(page, row0, right - 1);
    PutCell(lib, at, f.vertical, attr);
  }
  edge_row(bottom - 1, f.bottom_left, f.bottom_right);
}

void SaveArea(Library& lib, std::int16_t top, std::int16_t left, std::int16_t bottom,
              std::int16_t right, std::span<std::uint16_t> buffer) {
  const TextPage page = ActivePage(lib);
  MouseHide(lib);
  ForEachCell(page, top, left, bottom, right, [&](ScreenPosition& at, std::size_t index) {
    if (index < buffer.size()) {
      buffer[index] = ReadScreenWord(lib, at);
    } else {
      at.offset = static_cast<std::uint16_t>(at.offset + 2);
    }
  });
  MouseShow(lib);
}

void RestoreArea(Library& lib, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, std::span<const std::uint16_t> buffer) {
  const TextPage page = ActivePage(lib);
  MouseHide(lib);
  ForEachCell(page, top, left, bottom, right, [&](ScreenPosition& at, std::size_t index) {
    if (index < buffer.size()) {
      // Writes the whole word, so a saved attribute of 0xFF comes back as it was and is not taken
      // as "keep".
      WriteScreenWord(lib, at, buffer[index]);
    } else {
      at.offset = static_cast<std::uint16_t>(at.offset + 2);
    }
  });
  MouseShow(lib);
}

void ShowListWindow(Library& lib, const std::vector<std::string>& list, std::size_t first,
                    std::int16_t rows, std::int16_t startChar, std::int16_t width,
                    std::int16_t attr, std::int16_t page) {
  std::uint8_t page_number = 0;
  if (page == -1) {
    page_number = ActivePage(lib).page;
  } else {
    // Wraps any other number into 0 to 7, so 9 selects page 1.
    page_number = static_cast<std::uint8_t>(page & 7);
  }
  const TextPage layout = PageLayout(lib, page_number);
  int row0 = 0, col0 = 0;
  CursorOf(lib, page_number, row0, col0);
  static const std::string kEmpty;
  for (int line = 0; line < rows; ++line) {
    const std::size_t index = first + static_cast<std::size_t>(line);
    // A missing element is treated as empty text, so its line is still overwritten with blanks.
    const std::string& element = index < list.size() ? list[index] : kEmpty;
    ScreenPosition at{layout.segment, CellOffset(layout, row0 + line, col0)};
    for (int k = 0; k < width; ++k) {
      // A start below 1 gives leading blanks: from -1, two blanks come before the first character.
      const long pos = static_cast<long>(startChar) + k;  // 1-based character number
      const bool inside = pos >= 1 && pos <= static_cast<long>(element.size());
      PutCell(lib, at, inside ? static_cast<std::uint8_t>(element[pos - 1]) : ' ', attr);
    }
  }
}

}  // namespace sys
