/*
 * Sets up headless runs and gives tests a direct hold on a running machine: text cells and
 * attributes come straight from video memory, graphics characters are recognised by comparing
 * pixels with the font, and typed keys go into the keyboard ring. Rows and columns are 1-based
 * throughout. Text reads all go through one address calculation, which follows the active page.
 */
#include "apps/tests/session_driver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/keys.h"
#include "pc/machine.h"
#include "pc/video/font.h"
#include "pc/video/graphics_adapter.h"
#include "text/cp437.h"

namespace apps_test {

host::SessionOptions Options(const std::string& program, const std::string& keys,
                             const std::string& adapter) {
  host::SessionOptions options;
  options.program = program;
  options.frontend = "headless";
  options.keys = keys;
  options.settings.Set("adapter", adapter);
  options.settings.Set("start_time", "10:00:00");
  options.max_seconds = 3600;
  return options;
}

namespace {
std::uint32_t CellAddress(pc::Machine& machine, int row, int col) {
  const pc::ModeInfo& mode = machine.video().mode();
  const std::uint16_t seg = machine.video().PageSegment(machine.video().active_page());
  // Each cell takes two bytes, character then attribute. With 80 columns, row 2, column 3 gives
  // (80 + 2) * 2 = 164, and its attribute is at 165.
  return pc::Memory::Linear(seg,
                            static_cast<std::uint16_t>(((row - 1) * mode.columns + col - 1) * 2));
}
}  // namespace

std::string Cells(pc::Machine& machine, int row, int col, int count) {
  const pc::ModeInfo& mode = machine.video().mode();
  if (!mode.text) return "";
  std::string out;
  // Stops at the right edge, so the result can hold fewer than `count` cells.
  for (int c = col; c < col + count && c <= mode.columns; ++c) {
    out += text::cp437::GlyphUtf8(machine.memory().Raw(CellAddress(machine, row, c)));
  }
  return out;
}

std::string GraphicsCells(pc::Machine& machine, int row, int col, int count) {
  const auto& gfx = machine.graphics();
  const int h = gfx.cell_height();
  std::string out;
  for (int c = col; c < col + count; ++c) {
    // One byte per pixel line, leftmost pixel in the top bit; the cell height must not exceed 16.
    std::uint8_t rows[16] = {};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (gfx.ReadPixel((c - 1) * 8 + x, (row - 1) * h + y) > 0)
          rows[y] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
    std::string cell = "?";
    // Blank first: a blank and character 0 look alike.
    for (int ch : {32, -1}) {
      // The first pass tries only 32, the second 0 to 255; the check on "?" keeps the first match.
      for (int k = ch < 0 ? 0 : ch; k < (ch < 0 ? 256 : ch + 1); ++k) {
        const auto glyph = pc::font::Glyph(h, static_cast<std::uint8_t>(k));
        if (cell == "?" && std::equal(glyph.begin(), glyph.end(), rows)) {
          cell = text::cp437::GlyphUtf8(static_cast<std::uint8_t>(k));
        }
      }
    }
    out += cell;
  }
  return out;
}

std::uint8_t Attribute(pc::Machine& machine, int row, int col) {
  return machine.memory().Raw(CellAddress(machine, row, col) + 1);
}

void Type(pc::Machine& machine, const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto ch = text::cp437::FromUnicode(text::cp437::DecodeUtf8(utf8, i));
    // Characters before the bad one are already in the ring when this throws.
    if (!ch) throw std::invalid_argument("not in code page 437: " + utf8);
    machine.keyboard().Push(host::CharacterKey(*ch));
  }
}

void Press(pc::Machine& machine, const std::string& name) {
  const auto key = host::NamedKey(name);
  if (!key) throw std::invalid_argument("no key named " + name);
  machine.keyboard().Push(*key);
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += text::cp437::GlyphUtf8(static_cast<std::uint8_t>(c));
  return out;
}

std::string Trim(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

int CountTones(pc::Machine& machine, double frequency) {
  int n = 0;
  for (const auto& tone : machine.speaker().tones()) {
    // The bound is strict: for 440, a tone of 440.9 counts and one of 441 does not.
    if (std::abs(tone.frequency() - frequency) < 1.0) ++n;
  }
  return n;
}

}  // namespace apps_test
