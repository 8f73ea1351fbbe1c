/*
 * Reads the active text page from video memory and turns it into lines. Dump walks the cells and
 * hands each character and attribute byte to a callback, which appends its own form of them;
 * outside text modes the result is empty. ScreenRow cuts its line out of the full text dump.
 */
#include "host/headless/screen_dump.h"

#include <cstdio>

#include "pc/machine.h"
#include "text/cp437.h"

namespace host {

namespace {
template <typename CellFn>
std::string Dump(pc::Machine& machine, CellFn cell) {
  const pc::ModeInfo& mode = machine.video().mode();
  if (!mode.text) return "";
  const std::uint16_t seg = machine.video().PageSegment(machine.video().active_page());
  std::string out;
  for (int r = 0; r < mode.rows; ++r) {
    for (int c = 0; c < mode.columns; ++c) {
      // Each cell is a character byte followed by its attribute: with 80 columns, r = 1 and c = 2
      // give offsets 164 and 165.
      const auto off = static_cast<std::uint16_t>((r * mode.columns + c) * 2);
      cell(out, machine.memory().Raw(pc::Memory::Linear(seg, off)),
           machine.memory().Raw(pc::Memory::Linear(seg, static_cast<std::uint16_t>(off + 1))));
    }
    out += '\n';
  }
  return out;
}
}  // namespace

std::string DumpScreenText(pc::Machine& machine) {
  return Dump(machine, [](std::string& out, std::uint8_t ch, std::uint8_t) {
    out += text::cp437::GlyphUtf8(ch);
  });
}

std::string DumpScreenAttributes(pc::Machine& machine) {
  return Dump(machine, [](std::string& out, std::uint8_t, std::uint8_t attr) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", attr);
    out += hex;
  });
}

std::string ScreenRow(pc::Machine& machine, int row) {
  const std::string all = DumpScreenText(machine);
  std::size_t start = 0;
  // Line ends are counted because glyphs differ in UTF-8 length, so row 3 skips two of them. A row
  // past the bottom gives an empty string.
  for (int r = 1; r < row; ++r) {
    start = all.find('\n', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  const std::size_t end = all.find('\n', start);
  return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace host
