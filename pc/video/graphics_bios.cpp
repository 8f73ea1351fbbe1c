// The video BIOS services that act differently in graphics modes: characters drawn into the
// pixel cells, pixels, scrolling, the CGA palette select and the EGA/VGA palette and DAC
// block services.
#include <algorithm>

#include "pc/bios_data.h"
#include "pc/machine.h"
#include "pc/video/font.h"
#include "pc/video/graphics_adapter.h"

namespace pc {

bool GraphicsAdapter::Bios(Regs& r) {
  Memory& m = machine_.memory();
  const bool graphics = layout_ != GraphicsLayout::kNone;
  switch (r.ah()) {
    case 0x06:
    case 0x07:
      if (!graphics) return false;
      ScrollGraphics(r.ah() == 0x06, r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh(),
                     m.Read8(bda::kSegment, bda::kActivePage));
      return true;
    case 0x08: {
      if (!graphics) return false;
      int row, col;
      machine_.video().CursorPosition(r.bh(), row, col);
      std::uint8_t ch = 0;
      ReadCharCell(row, col, r.bh(), ch);
      r.ax = ch;
      return true;
    }
    case 0x09:
    case 0x0A: {
      if (!graphics) return false;
      int row, col;
      machine_.video().CursorPosition(r.bh(), row, col);
      // In 256-colour mode BL is the whole colour; elsewhere bit 7 asks for exclusive-or.
      const bool xor_mode = layout_ != GraphicsLayout::kLinear8 && (r.bl() & 0x80);
      const int colour = layout_ == GraphicsLayout::kLinear8 ? r.bl() : (r.bl() & 0x7F);
      for (int i = 0; i < r.cx && col + i < mode_.columns; ++i) {
        WriteCharCell(row, col + i, r.al(), colour, r.bh(), xor_mode);
      }
      return true;
    }
    case 0x0B:
      if (graphics && IsEgaOrVga()) SelectCgaPalette(r);
      return true;
    case 0x0C:
      if (!graphics) return false;
      WritePixel(r.cx, r.dx, layout_ == GraphicsLayout::kLinear8 ? r.al() : (r.al() & 0x7F), r.bh(),
                 layout_ != GraphicsLayout::kLinear8 && (r.al() & 0x80));
      return true;
    case 0x0D: {
      if (!graphics) return false;
      const int c = ReadPixel(r.cx, r.dx, r.bh());
      r.set_al(static_cast<std::uint8_t>(c < 0 ? 0 : c));
      return true;
    }
    case 0x0E:
      if (!graphics) return false;
      Teletype(r.al(), r.bl());
      return true;
    case 0x10:
      return PaletteBios(r);
    default:
      return false;
  }
}

void GraphicsAdapter::SelectCgaPalette(Regs& r) {
  // The EGA and VGA BIOS keep the CGA colour select in the palette registers.
  auto& pal = machine_.video().palette();
  auto ega200 = [](int c) { return static_cast<std::uint8_t>((c & 7) | ((c & 8) << 1)); };
  if (r.bh() == 0) {
    pal[0] = ega200(r.bl() & 0x0F);
    pal[16] = pal[0];
    if (layout_ == GraphicsLayout::kCga2) {
      const std::uint8_t intensity = (r.bl() & 0x10) ? 0x10 : 0x00;
      for (int i = 1; i < 4; ++i) pal[i] = static_cast<std::uint8_t>((pal[i] & 0x0F) | intensity);
    }
  } else if (r.bh() == 1 && layout_ == GraphicsLayout::kCga2) {
    const std::uint8_t intensity = pal[1] & 0x10;
    const int first = (r.bl() & 1) ? 3 : 2;
    for (int i = 1; i < 4; ++i) {
      pal[i] = static_cast<std::uint8_t>((first + 2 * (i - 1)) | intensity);
    }
  }
  machine_.memory().NoteVideoChange();
}

bool GraphicsAdapter::PaletteBios(Regs& r) {
  Memory& m = machine_.memory();
  Video& video = machine_.video();
  if (kind_ == AdapterKind::kEga) {
    // The EGA has no colour registers; the DAC services do nothing there.
    switch (r.al()) {
      case 0x10:
      case 0x12:
      case 0x15:
      case 0x17:
        return true;
      default:
        break;
    }
  }
  if (!IsEgaOrVga() && kind_ != AdapterKind::kMcga) return false;
  switch (r.al()) {
    case 0x00:
    case 0x10:
      m.NoteVideoChange();
      return false;  // the text part sets the register
    case 0x02:
      if (!IsEgaOrVga()) return true;
      for (int i = 0; i < 17; ++i) {
        video.palette()[i] =
            m.Read8(r.es, static_cast<std::uint16_t>(r.dx + i)) & (i < 16 ? 0x3F : 0xFF);
      }
      m.NoteVideoChange();
      return true;
    case 0x09:
      if (!IsEgaOrVga()) return true;
      for (int i = 0; i < 17; ++i) {
        m.Write8(r.es, static_cast<std::uint16_t>(r.dx + i), video.palette()[i]);
      }
      return true;
    case 0x12:
      for (int i = 0; i < r.cx; ++i) {
        const int reg = (r.bx + i) & 0xFF;
        for (int c = 0; c < 3; ++c) {
          video.dac()[reg][c] = m.Read8(r.es, static_cast<std::uint16_t>(r.dx + 3 * i + c)) & 0x3F;
        }
      }
      m.NoteVideoChange();
      return true;
    case 0x17:
      for (int i = 0; i < r.cx; ++i) {
        const int reg = (r.bx + i) & 0xFF;
        for (int c = 0; c < 3; ++c) {
          m.Write8(r.es, static_cast<std::uint16_t>(r.dx + 3 * i + c), video.dac()[reg][c]);
        }
      }
      return true;
    default:
      return false;
  }
}

void GraphicsAdapter::WriteCharCell(int row, int col, std::uint8_t ch, int colour, int page,
                                    bool xor_mode) {
  if (layout() == GraphicsLayout::kNone || row < 0 || col < 0) return;
  const int h = cell_height_;
  const int x0 = col * 8, y0 = row * h;
  if (x0 + 8 > width() || y0 + h > height()) return;
  const auto glyph = font::Glyph(h, ch);
  if (std::int16_t* drawn = DrawnCell(page, row, col)) *drawn = ch;
  if (layout() == GraphicsLayout::kPlanar) {
    // Byte-aligned cells: one byte per plane and row.
    const std::uint32_t base = PageBase(page);
    const int stride = mode_.width / 8;
    for (int y = 0; y < h; ++y) {
      const std::uint32_t off = (base + (y0 + y) * stride + col) & 0xFFFF;
      const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
      std::uint32_t ink = 0;
      for (int p = 0; p < 4; ++p) {
        if ((colour >> p) & 1) ink |= static_cast<std::uint32_t>(bits) << (8 * p);
      }
      vram_[off] = xor_mode ? vram_[off] ^ ink : ink;
    }
    machine_.memory().NoteVideoChange();
    return;
  }
  for (int y = 0; y < h; ++y) {
    const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
    for (int x = 0; x < 8; ++x) {
      const bool on = (bits >> (7 - x)) & 1;
      if (xor_mode) {
        if (on) WritePixel(x0 + x, y0 + y, colour, page, true);
      } else {
        WritePixel(x0 + x, y0 + y, on ? colour : 0, page, false);
      }
    }
  }
}

std::int16_t* GraphicsAdapter::DrawnCell(int page, int row, int col) {
  const int pages = PagesInMode(), rows = height() / cell_height_, cols = width() / 8;
  if (page < 0 || page >= pages) page = 0;  // as PageBase does
  if (row < 0 || row >= rows || col < 0 || col >= cols) return nullptr;
  const auto size = static_cast<std::size_t>(pages * rows * cols);
  if (drawn_.size() != size) drawn_.assign(size, -1);
  return &drawn_[static_cast<std::size_t>((page * rows + row) * cols + col)];
}

int GraphicsAdapter::DrawnCharacter(int page, int row, int col) const {
  const int pages = PagesInMode(), rows = height() / cell_height_, cols = width() / 8;
  if (page < 0 || page >= pages || row < 0 || row >= rows || col < 0 || col >= cols ||
      drawn_.size() != static_cast<std::size_t>(pages * rows * cols))
    return -1;
  return drawn_[static_cast<std::size_t>((page * rows + row) * cols + col)];
}

int GraphicsAdapter::displayed_page() const {
  switch (layout()) {
    case GraphicsLayout::kNone:
      return -1;
    case GraphicsLayout::kPlanar: {
      const std::uint32_t start = display_start(),
                          length = std::max<std::uint16_t>(mode_.regen_length, 1);
      const auto page = static_cast<int>(start / length);
      return start % length == 0 && page < PagesInMode() ? page : -1;
    }
    case GraphicsLayout::kHercules:
      return hercules_display_page();
    default:
      return 0;
  }
}

bool GraphicsAdapter::ReadCharCell(int row, int col, int page, std::uint8_t& ch) const {
  const int h = cell_height_;
  std::array<std::uint8_t, 16> rows{};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (ReadPixel(col * 8 + x, row * h + y, page) > 0)
        rows[y] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  }
  for (int c = 0; c < 256; ++c) {
    const auto glyph = font::Glyph(h, static_cast<std::uint8_t>(c));
    if (std::equal(glyph.begin(), glyph.end(), rows.begin())) {
      ch = static_cast<std::uint8_t>(c);
      return true;
    }
  }
  ch = 0;
  return false;
}

void GraphicsAdapter::ScrollGraphics(bool up, int lines, int top, int left, int bottom, int right,
                                     std::uint8_t fill, int page) {
  const int rows = height() / cell_height_, cols = width() / 8;
  bottom = std::min(bottom, rows - 1);
  right = std::min(right, cols - 1);
  if (top > bottom || left > right) return;
  const int height_rows = bottom - top + 1;
  if (lines <= 0 || lines > height_rows) lines = height_rows;
  const int h = cell_height_;
  const int x0 = left * 8, x1 = (right + 1) * 8;
  const int shift = lines * h;
  const int first = top * h, last = (bottom + 1) * h - 1;
  auto copy_row = [&](int dst, int src) {
    for (int x = x0; x < x1; ++x) {
      const int c = (src >= first && src <= last) ? ReadPixel(x, src, page) : fill;
      WritePixel(x, dst, c < 0 ? 0 : c, page, false);
    }
  };
  if (up) {
    for (int y = first; y <= last; ++y) copy_row(y, y + shift <= last ? y + shift : -1);
  } else {
    for (int y = last; y >= first; --y) copy_row(y, y - shift >= first ? y - shift : -1);
  }
  // The characters drawn there go with their pixels.
  for (int i = 0; i < height_rows; ++i) {
    const int row = up ? top + i : bottom - i;
    const int from = up ? row + lines : row - lines;
    const bool inside = from >= top && from <= bottom;
    for (int col = left; col <= right; ++col) {
      std::int16_t* to = DrawnCell(page, row, col);
      std::int16_t* source = inside ? DrawnCell(page, from, col) : nullptr;
      if (to) *to = source ? *source : -1;
    }
  }
}

void GraphicsAdapter::Teletype(std::uint8_t ch, std::uint8_t colour) {
  Video& video = machine_.video();
  const int page = video.active_page();
  int row, col;
  video.CursorPosition(page, row, col);
  const int rows = height() / cell_height_, cols = width() / 8;
  switch (ch) {
    case 7:
      machine_.speaker().Bell();
      return;
    case 8:
      if (col > 0) --col;
      break;
    case 10:
      ++row;
      break;
    case 13:
      col = 0;
      break;
    default: {
      const bool xor_mode = layout_ != GraphicsLayout::kLinear8 && (colour & 0x80);
      WriteCharCell(row, col, ch, layout_ == GraphicsLayout::kLinear8 ? colour : (colour & 0x7F),
                    page, xor_mode);
      if (++col >= cols) {
        col = 0;
        ++row;
      }
      break;
    }
  }
  if (row >= rows) {
    ScrollGraphics(true, 1, 0, 0, rows - 1, cols - 1, 0, page);
    row = rows - 1;
  }
  video.SetCursorPosition(page, row, col);
}

}  // namespace pc
