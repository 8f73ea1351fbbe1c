#include "host/terminal/terminal_picture.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/video/font.h"
#include "pc/video/graphics_adapter.h"
#include "pc/video/render.h"
#include "text/cp437.h"

namespace host {

namespace {
constexpr std::array<std::uint32_t, 16> kTextColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

int Distance(std::uint32_t a, std::uint32_t b) {
  const int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
  const int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
  const int db = int(a & 0xFF) - int(b & 0xFF);
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// A monochrome display shows an attribute as off, normal, bright or reverse, with underline
// for foreground 1 on the MDA's attribute rules.
TerminalCell MonoCell(std::uint8_t attr, bool blink_enabled) {
  TerminalCell cell;
  cell.blink = blink_enabled && (attr & 0x80);
  const std::uint8_t fg = attr & 0x07, bg = (attr >> 4) & 0x07;
  const bool bright = attr & 0x08;
  if (fg == 0 && bg == 7) {
    cell.fg = 0;
    cell.bg = 7;
  } else if (fg == 0 && bg == 0) {
    cell.fg = 0;
    cell.bg = 0;
  } else {
    cell.fg = bright ? 15 : 7;
    cell.bg = 0;
    cell.underline = fg == 1;
  }
  if (!blink_enabled && (attr & 0x80) && cell.bg == 0) cell.bg = 8;
  return cell;
}
}  // namespace

std::uint32_t TextColourRgb(std::uint8_t colour) {
  return kTextColours[colour & 15];
}

std::uint8_t NearestTextColour(std::uint32_t rgb) {
  std::uint8_t best = 0;
  int best_distance = Distance(rgb, kTextColours[0]);
  for (std::uint8_t c = 1; c < 16; ++c) {
    const int d = Distance(rgb, kTextColours[c]);
    if (d < best_distance) {
      best = c;
      best_distance = d;
    }
  }
  return best;
}

TerminalPicture TextPicture(pc::Machine& machine) {
  const pc::Video& video = machine.video();
  const pc::ModeInfo& mode = video.mode();
  TerminalPicture pic;
  pic.columns = mode.columns;
  pic.rows = mode.rows;
  pic.cells.resize(static_cast<std::size_t>(pic.columns * pic.rows));
  const int page = video.active_page();
  const std::uint16_t seg = video.PageSegment(page);
  const bool mono = mode.mode == 7 || !video.model().colour;
  const bool blink_enabled = video.blink_enabled();
  const pc::MouseDriver* mouse = pc::MouseDriver::Of(machine);
  const pc::PointerView pointer = mouse ? mouse->View() : pc::PointerView{};
  for (int r = 0; r < pic.rows; ++r) {
    for (int c = 0; c < pic.columns; ++c) {
      const auto off = static_cast<std::uint16_t>((r * pic.columns + c) * 2);
      std::uint8_t ch = machine.memory().Raw(pc::Memory::Linear(seg, off));
      std::uint8_t attr =
          machine.memory().Raw(pc::Memory::Linear(seg, static_cast<std::uint16_t>(off + 1)));
      if (pointer.visible && pointer.text_mode && pointer.row == r && pointer.col == c) {
        const std::uint16_t shown =
            pointer.hardware_text_cursor
                ? static_cast<std::uint16_t>((attr ^ 0x77) << 8 | ch)
                : mouse->OverlayCell(static_cast<std::uint16_t>(attr << 8 | ch));
        ch = static_cast<std::uint8_t>(shown & 0xFF);
        attr = static_cast<std::uint8_t>(shown >> 8);
      }
      TerminalCell cell;
      if (mono) {
        cell = MonoCell(attr, blink_enabled);
      } else {
        cell.fg = attr & 0x0F;
        cell.bg = blink_enabled ? (attr >> 4) & 0x07 : attr >> 4;
        cell.blink = blink_enabled && (attr & 0x80);
      }
      cell.glyph = text::cp437::kGlyphs[ch];
      pic.cells[static_cast<std::size_t>(r * pic.columns + c)] = cell;
    }
  }
  int row = 0, col = 0;
  video.CursorPosition(page, row, col);
  const std::uint16_t shape = video.cursor_shape();
  const int start = shape >> 8 & 0x1F, end = shape & 0x1F;
  pic.cursor_visible = !video.cursor_hidden() && (shape & 0x2000) == 0 && start <= end &&
                       row >= 0 && row < pic.rows && col >= 0 && col < pic.columns;
  pic.cursor_row = row;
  pic.cursor_col = col;
  pic.cursor_block = end - start + 1 > video.model().char_height / 2;
  return pic;
}

DrawnText DrawnTextOf(const pc::Machine& machine) {
  DrawnText text;
  const pc::GraphicsAdapter& g = machine.graphics();
  const int page = g.displayed_page();
  if (g.width() <= 0 || page < 0) return text;
  text.cell_height = g.cell_height();
  text.columns = g.width() / 8;
  text.rows = (g.height() + text.cell_height - 1) / text.cell_height;
  text.characters.resize(static_cast<std::size_t>(text.columns * text.rows));
  for (int r = 0; r < text.rows; ++r)
    for (int c = 0; c < text.columns; ++c)
      text.characters[static_cast<std::size_t>(r * text.columns + c)] =
          g.DrawnCharacter(page, r, c);
  machine.video().CursorPosition(machine.video().active_page(), text.cursor_row, text.cursor_col);
  return text;
}

namespace {
// The colours of a character cell that still shows the glyph drawn into it: one colour where
// the glyph has ink, one where it has none.
bool ShowsGlyph(const pc::Frame& image, const DrawnText& text, int row, int col,
                TerminalCell& cell) {
  const int ch = text.characters[static_cast<std::size_t>(row * text.columns + col)];
  const int h = text.cell_height, x0 = col * 8, y0 = row * h;
  if (ch < 0 || x0 + 8 > image.width || y0 + h > image.height) return false;
  const auto glyph = pc::font::Glyph(h, static_cast<std::uint8_t>(ch));
  std::optional<std::uint32_t> ink, paper;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool on = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
      std::optional<std::uint32_t>& expected = on ? ink : paper;
      const std::uint32_t rgb = image.At(x0 + x, y0 + y);
      if (!expected) expected = rgb;
      if (*expected != rgb) return false;
    }
  cell.glyph = text::cp437::kGlyphs[ch];
  cell.fg = ink ? NearestTextColour(*ink) : 7;
  cell.bg = paper ? NearestTextColour(*paper) : cell.fg;
  return true;
}
}  // namespace

TerminalPicture GraphicsPicture(const pc::Frame& image, int columns, int rows,
                                const DrawnText& text) {
  TerminalPicture pic;
  if (image.width <= 0 || image.height <= 0 || columns <= 0 || rows <= 0) return pic;
  // The characters that still stand in the picture.
  std::vector<std::optional<TerminalCell>> characters;
  bool any_character = false;
  if (text.columns * 8 == image.width && text.rows > 0 &&
      text.characters.size() == static_cast<std::size_t>(text.columns * text.rows)) {
    characters.resize(text.characters.size());
    for (int r = 0; r < text.rows; ++r)
      for (int c = 0; c < text.columns; ++c) {
        TerminalCell cell;
        if (!ShowsGlyph(image, text, r, c, cell)) continue;
        any_character |= cell.glyph != U' ' && cell.fg != cell.bg;
        characters[static_cast<std::size_t>(r * text.columns + c)] = cell;
      }
  }
  // The picture's size in terminal pixels (two a cell) and the screen pixels of each.
  int w = 0, h = 0;
  std::function<void(int, int, int&, int&, int&, int&)> box;
  if (any_character) {
    pic.on_character_cells = true;
    w = text.columns;
    h = 2 * text.rows;
    const int half = text.cell_height / 2;
    box = [&image, half](int x, int y, int& x0, int& x1, int& y0, int& y1) {
      x0 = 8 * x, x1 = x0 + 8;
      y0 = std::min(y * half, image.height - 1),
      y1 = std::clamp((y + 1) * half, y0 + 1, image.height);
    };
    pic.cursor_row = text.cursor_row;
    pic.cursor_col = text.cursor_col;
  } else {
    // Half blocks are about square: the picture is 4:3 in columns × (2 × rows).
    w = columns, h = (columns * 3 + 2) / 4;
    if (h > rows * 2) {
      h = rows * 2;
      w = std::min(columns, (h * 4 + 1) / 3);
    }
    h -= h % 2;
    if (w <= 0 || h <= 0) return pic;
    box = [&image, w, h](int x, int y, int& x0, int& x1, int& y0, int& y1) {
      x0 = x * image.width / w, x1 = std::max(x0 + 1, (x + 1) * image.width / w);
      y0 = y * image.height / h, y1 = std::max(y0 + 1, (y + 1) * image.height / h);
    };
  }
  pic.columns = w;
  pic.rows = h / 2;
  pic.cells.resize(static_cast<std::size_t>(pic.columns * pic.rows));

  // Line drawings must stay visible when shrunk, so of the colours that cover a fair part of
  // a terminal pixel's box the one rarest in the whole picture wins (a thin line over a filled
  // area, not the area). A line across the box covers as many pixels as the box is wide or
  // tall, however it runs, and at least half of that in one of two boxes it runs through.
  std::array<long, 16> overall{};
  std::vector<std::uint8_t> colours(static_cast<std::size_t>(image.width * image.height));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = NearestTextColour(
        image.At(static_cast<int>(i) % image.width, static_cast<int>(i) / image.width));
    ++overall[colours[i]];
  }
  auto box_colour = [&](int x, int y) {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    box(x, y, x0, x1, y0, y1);
    std::array<int, 16> count{};
    for (int yy = y0; yy < y1; ++yy)
      for (int xx = x0; xx < x1; ++xx)
        ++count[colours[static_cast<std::size_t>(yy * image.width + xx)]];
    const int total = (x1 - x0) * (y1 - y0);
    const int fair = std::max(1, std::min(total / 6, std::min(x1 - x0, y1 - y0) / 2));
    const int majority =
        static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
    int best = majority;
    for (int c = 0; c < 16; ++c) {
      if (count[c] == 0 || (c != majority && count[c] < fair)) continue;
      if (static_cast<double>(count[c]) / double(overall[c]) >
          static_cast<double>(count[best]) / double(overall[best]))
        best = c;
    }
    return static_cast<std::uint8_t>(best);
  };
  for (int r = 0; r < pic.rows; ++r) {
    for (int c = 0; c < pic.columns; ++c) {
      TerminalCell& cell = pic.cells[static_cast<std::size_t>(r * pic.columns + c)];
      if (any_character && characters[static_cast<std::size_t>(r * pic.columns + c)]) {
        cell = *characters[static_cast<std::size_t>(r * pic.columns + c)];
        continue;
      }
      cell.glyph = U'\u2580';  // upper half block: foreground above, background below
      cell.fg = box_colour(c, 2 * r);
      cell.bg = box_colour(c, 2 * r + 1);
    }
  }
  return pic;
}

}  // namespace host
