/*
 * Holds the adapter's mode, palette, DAC and CRTC state and serves the video BIOS calls and I/O
 * ports that act on it. SetMode asks LookupMode whether the adapter has the mode, then rewrites
 * the BIOS data area, resets the colours, clears memory and finally tells the extension. From then
 * on the cursor, active page and page size are read back from the BIOS data area, so a program
 * that writes there directly is obeyed. Text output and scrolling work on cells in emulated
 * memory, at addresses from PageSegment. The extension sees port accesses first and can take over
 * graphics services.
 */
#include "pc/video/video.h"

#include <cstdio>

#include "pc/bios_data.h"
#include "pc/machine.h"

namespace pc {

namespace {
// Clock cycles in one frame at 60 frames a second; In derives the retrace bit from the position
// within it.
constexpr std::uint64_t kFrameCycles = VirtualClock::kCyclesPerSecond / 60;

}  // namespace

// Gives 6-bit levels from the colour's intensity, red, green and blue bits, in bits 3 down to 0. A
// colour bit adds 42 and intensity adds 21 to all three: 12 becomes {63, 21, 21}.
std::array<std::uint8_t, 3> StandardColour(int colour) {
  const int intensity = (colour >> 3) & 1;
  const auto level = [&](int bit) {
    return static_cast<std::uint8_t>(((colour >> bit) & 1) * 42 + intensity * 21);
  };
  std::array<std::uint8_t, 3> c = {level(2), level(1), level(0)};
  if ((colour & 15) == 6) c[1] = 21;  // brown, not dark yellow
  return c;
}

namespace {

bool IsMonoKind(AdapterKind k) {
  return k == AdapterKind::kMda || k == AdapterKind::kHercules;
}
}  // namespace

// Decides whether the adapter has the mode and describes it. The description is reset before the
// checks, so on false info no longer holds its earlier contents; pass a scratch object, as SetMode
// does. Fields a case does not set keep the ModeInfo defaults.
bool LookupMode(std::uint8_t mode, const AdapterModel& model, ModeInfo& info) {
  const AdapterKind k = model.kind;
  const bool ega = k == AdapterKind::kEga, vga = k == AdapterKind::kVga,
             mcga = k == AdapterKind::kMcga, cga = k == AdapterKind::kCga;
  // An EGA set up with a monochrome CRTC address refuses the colour modes, while a VGA has them
  // whatever its mono_crtc setting.
  const bool colour_capable = cga || mcga || vga || (ega && !model.mono_crtc);
  info = ModeInfo{};
  info.mode = mode;
  switch (mode) {
    case 0:
    case 1:
      if (!colour_capable) return false;
      info.columns = 40;
      info.regen_length = 0x800;
      return true;
    case 2:
    case 3:
      if (!colour_capable) return false;
      return true;
    case 7:
      if (!(IsMonoKind(k) || ((ega || vga) && model.mono_crtc))) return false;
      info.segment = 0xB000;
      info.colours = 2;
      return true;
    default:
      break;
  }
  // Everything from here on is a graphics mode. rows and columns still matter there, because
  // characters are drawn into 8-pixel-wide cells: 40 columns for 320 pixels, 80 for 640.
  info.text = false;
  info.rows = 25;
  switch (mode) {
    case 4:
    case 5:
      if (!colour_capable) return false;
      info.columns = 40, info.width = 320, info.height = 200, info.colours = 4;
      info.regen_length = 0x4000;
      return true;
    case 6:
      if (!colour_capable) return false;
      info.columns = 80, info.width = 640, info.height = 200, info.colours = 2;
      info.regen_length = 0x4000;
      return true;
    case 0x0D:
    case 0x0E:
      if (!(vga || (ega && !model.mono_crtc))) return false;
      info.segment = 0xA000;
      info.width = mode == 0x0D ? 320 : 640;
      info.columns = mode == 0x0D ? 40 : 80;
      info.height = 200, info.colours = 16;
      info.regen_length = mode == 0x0D ? 0x2000 : 0x4000;
      return true;
    case 0x0F:
      if (!((ega || vga) && model.mono_crtc)) return false;
      info.segment = 0xA000, info.width = 640, info.height = 350, info.colours = 2;
      info.regen_length = 0x8000;
      return true;
    case 0x10:
      if (!(vga || (ega && !model.mono_crtc))) return false;
      info.segment = 0xA000, info.width = 640, info.height = 350, info.colours = 16;
      info.regen_length = 0x8000;
      return true;
    case 0x11:
    case 0x12:
      // An MCGA has the two-colour 0x11 but not the 16-colour 0x12. Thirty rows over 480 lines
      // make cells 16 lines high.
      if (!(vga || (mcga && mode == 0x11))) return false;
      info.segment = 0xA000, info.width = 640, info.height = 480, info.rows = 30;
      info.colours = mode == 0x11 ? 2 : 16;
      info.regen_length = 0xA000;
      return true;
    case 0x13:
      if (!(vga || mcga)) return false;
      info.segment = 0xA000, info.columns = 40, info.width = 320, info.height = 200;
      info.colours = 256, info.regen_length = 0xFA00;
      return true;
    default:
      return false;
  }
}

// The status bit that marks a Hercules is also wanted when such a card is the second adapter
// beside another one. All three port ranges go to this object whatever the model; In and Out sort
// out which ports respond.
Video::Video(Machine& machine, const AdapterModel& model, bool hercules_second)
    : machine_(machine),
      model_(model),
      hercules_status_(model.kind == AdapterKind::kHercules || hercules_second) {
  IoBus& io = machine_.io();
  io.Map(0x3B0, 0x3BF, this);
  io.Map(0x3C0, 0x3CF, this);
  io.Map(0x3D0, 0x3DF, this);
}

void Video::PowerOn() {
  // SetMode resets the palette too, but only after accepting the mode, so this call makes the
  // colours valid even if initial_mode is refused.
  ResetPalette();
  SetMode(model_.initial_mode);
}

// Restores the palette registers, overscan, DAC and border to their starting values. SetMode calls
// it for each accepted mode, so colours a program has loaded do not survive a mode change, even
// one that keeps video memory.
void Video::ResetPalette() {
  static const std::uint8_t kEgaDefault[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                               0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (int i = 0; i < 16; ++i) palette_[i] = kEgaDefault[i];
  palette_[16] = 0;
  // The DAC's first 64 entries are the EGA's 64 colours (2-bit rgbRGB to 6-bit levels).
  for (int i = 0; i < 256; ++i) {
    if (i < 64) {
      auto level = [&](int hi, int lo) {
        // Each channel has a strong bit worth 42 and a weak bit worth 21. Entry 20 has bits 4 and
        // 2 set, which gives strong red and weak green: {42, 21, 0}.
        return static_cast<std::uint8_t>(((i >> hi) & 1) * 42 + ((i >> lo) & 1) * 21);
      };
      dac_[i] = {level(2, 5), level(1, 4), level(0, 3)};
    } else {
      dac_[i] = {0, 0, 0};
    }
  }
  // An MCGA has no palette registers: its colour registers 0 to 15 hold the 16 colours.
  if (model_.kind == AdapterKind::kMcga) {
    // Has to follow the loop above, which has just filled these entries with other values. Entries
    // 16 to 63 keep what the loop gave them.
    for (int i = 0; i < 16; ++i) dac_[i] = StandardColour(i);
  }
  border_ = 0;
}

// Maps a pixel value to one of the 16 colours from the colour select register and the mode. With
// the register at 0x30 in mode 4, pixels 1, 2 and 3 become 3, 5 and 7 with 8 added: 11, 13 and 15.
int Video::CgaPixelColour(int pixel) const {
  const std::uint8_t sel = cga_colour_select_;
  // In mode 6 the register's low four bits colour the foreground and the background stays black,
  // the reverse of their role in the four-colour modes.
  if (mode_.mode == 6) return pixel ? (sel & 0x0F) : 0;
  if (pixel == 0) return sel & 0x0F;
  const int intensity = (sel & 0x10) ? 8 : 0;
  if (mode_.mode == 5) {
    // Mode 5 ignores the palette choice in bit 5 and follows only the intensity bit.
    static const int kMode5[4] = {0, 3, 4, 7};
    return kMode5[pixel & 3] | intensity;
  }
  // Palette 0: green red brown; palette 1: cyan magenta white.
  return (((sel & 0x20) ? 3 : 2) + 2 * ((pixel & 3) - 1)) | intensity;
}

// Bit 7 asks to keep video memory: 0x83 sets mode 3 without clearing the screen. A refused mode is
// logged and leaves all state as it was, because nothing is stored before LookupMode has agreed.
void Video::SetMode(std::uint8_t mode_byte) {
  const std::uint8_t mode = mode_byte & 0x7F;
  const bool keep = mode_byte & 0x80;
  ModeInfo info;
  if (!LookupMode(mode, model_, info)) {
    machine_.Log("mode", "refused " + std::to_string(mode));
    return;
  }
  Memory& m = machine_.memory();
  // Must come before the clearing below, since ClearText takes its segment from mode_.
  mode_ = info;
  m.Write8(bda::kSegment, bda::kVideoMode, mode);
  m.Write16(bda::kSegment, bda::kColumns, static_cast<std::uint16_t>(info.columns));
  m.Write16(bda::kSegment, bda::kRegenLength, info.regen_length);
  m.Write16(bda::kSegment, bda::kPageStart, 0);
  // All eight pages get their cursor back at row 0, column 0, not just the active one.
  for (int p = 0; p < 8; ++p) m.Write16(bda::kSegment, bda::kCursorPositions + 2 * p, 0);
  const bool mono = mode == 7 || mode == 0x0F;
  m.Write16(bda::kSegment, bda::kCursorShape, mono ? 0x0B0C : 0x0607);
  m.Write8(bda::kSegment, bda::kActivePage, 0);
  // A VGA moves its CRTC with the mode and, as its BIOS does, makes the equipment word's
  // display bits follow, so that programs reading either find the screen the mode shows.
  const bool vga = model_.kind == AdapterKind::kVga;
  const bool mono_crtc = vga ? (mode == 7 || mode == 0x0F) : (model_.mono_crtc || mode == 7);
  m.Write16(bda::kSegment, bda::kCrtcBase, mono_crtc ? 0x3B4 : 0x3D4);
  if (vga) {
    const std::uint16_t equipment = m.Read16(bda::kSegment, bda::kEquipment);
    // Only the two display bits change: both set for the monochrome address, 0x20 for the colour
    // one. The rest of the equipment word is put back as read.
    m.Write16(bda::kSegment, bda::kEquipment,
              static_cast<std::uint16_t>((equipment & ~0x0030) | (mono_crtc ? 0x0030 : 0x0020)));
  }
  // The BIOS data area holds the number of the last row, not the count: 24 for 25 rows.
  m.Write8(bda::kSegment, bda::kRows, static_cast<std::uint8_t>(info.rows - 1));
  m.Write16(bda::kSegment, bda::kCharHeight,
            info.text ? model_.char_height : (info.height >= 350 ? 14 : 8));
  m.Write8(bda::kSegment, bda::kModeControl, info.text ? 0x29 : 0x0A);
  m.Write8(bda::kSegment, bda::kPaletteRegister, info.text ? 0x30 : 0x30);
  cga_colour_select_ = info.text ? 0x00 : 0x30;
  blink_ = true;
  ResetPalette();
  if (info.text) {
    if (!keep) ClearText(0x07);
  } else if (info.segment != 0xA000) {
    // CGA graphics memory is plain memory at 0xB800.
    if (!keep) {
      for (std::uint32_t i = 0; i < 0x4000; ++i) m.WriteLinear(0xB8000 + i, 0);
    }
  }
  // Told last, when mode_, the BIOS data area and the palette already describe the new mode.
  // Memory at 0xA000 was not cleared above, so the keep flag is passed on with the graphics mode.
  if (extension_) {
    if (info.text) {
      extension_->SetTextMode(info);
    } else {
      extension_->SetGraphicsMode(info, keep);
    }
  }
  char detail[16];
  std::snprintf(detail, sizeof detail, "0x%02X", mode);
  machine_.Log("mode", detail);
}

// Fills the full text memory, 4K at 0xB000 and 16K elsewhere, so the hidden pages are cleared
// along with the visible one. Each cell is a space followed by the attribute.
void Video::ClearText(std::uint8_t attr) {
  Memory& m = machine_.memory();
  const std::uint32_t base = static_cast<std::uint32_t>(mode_.segment) << 4;
  const std::uint32_t size = mode_.segment == 0xB000 ? 0x1000 : 0x4000;
  for (std::uint32_t i = 0; i < size; i += 2) {
    m.WriteLinear(base + i, ' ');
    m.WriteLinear(base + i + 1, attr);
  }
}

int Video::active_page() const {
  return machine_.memory().Read8(bda::kSegment, bda::kActivePage) & 7;
}

// The page size in bytes is divided by 16 to get paragraphs. With mode segment 0xB800 and a size
// of 0x800, page 3 starts at 0xB800 + 3 * 0x80 = 0xB980.
std::uint16_t Video::PageSegment(int page) const {
  std::uint16_t regen = machine_.memory().Read16(bda::kSegment, bda::kRegenLength);
  return static_cast<std::uint16_t>(mode_.segment + (page & 7) * (regen / 16));
}

// One word for each page, row in the high byte: 0x0C05 is row 12, column 5. The position is
// returned as stored and may lie off the screen, so callers that index memory must check it.
void Video::CursorPosition(int page, int& row, int& col) const {
  std::uint16_t w = machine_.memory().Read16(bda::kSegment, bda::kCursorPositions + 2 * (page & 7));
  row = w >> 8;
  col = w & 0xFF;
}

void Video::SetCursorPosition(int page, int row, int col) {
  machine_.memory().Write16(bda::kSegment, bda::kCursorPositions + 2 * (page & 7),
                            static_cast<std::uint16_t>(((row & 0xFF) << 8) | (col & 0xFF)));
}

std::uint16_t Video::cursor_shape() const {
  return machine_.memory().Read16(bda::kSegment, bda::kCursorShape);
}

bool Video::cursor_hidden() const {
  std::uint16_t shape = cursor_shape();
  return (shape & 0x2000) != 0 || ((shape >> 8) & 0x1F) > 0x1F;
}

// Positions off the screen are ignored, which lets callers run past the last row. With keep set,
// the attribute already in the cell stays and attr is unused.
void Video::WriteCharAttr(int page, int row, int col, std::uint8_t ch, std::uint8_t attr,
                          bool keep) {
  if (row < 0 || col < 0 || row >= mode_.rows || col >= mode_.columns) return;
  Memory& m = machine_.memory();
  const std::uint16_t seg = PageSegment(page);
  const std::uint16_t off = static_cast<std::uint16_t>((row * mode_.columns + col) * 2);
  m.Write8(seg, off, ch);
  if (!keep) m.Write8(seg, static_cast<std::uint16_t>(off + 1), attr);
}

// Scrolls a window of text cells within one page. The window is trimmed at the bottom and right,
// and a line count of 0 or more than its height blanks it entirely.
void Video::ScrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t attr,
                     int page) {
  if (!mode_.text) return;
  bottom = std::min(bottom, mode_.rows - 1);
  right = std::min(right, mode_.columns - 1);
  if (top > bottom || left > right) return;
  Memory& m = machine_.memory();
  const std::uint16_t seg = PageSegment(page);
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  // Top to bottom, so that a row is copied before it is overwritten. Scrolling rows 0 to 24 by two
  // moves row 2 to row 0 and blanks rows 23 and 24.
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const std::uint16_t dst = static_cast<std::uint16_t>((r * mode_.columns + c) * 2);
      if (r + lines <= bottom) {
        const std::uint16_t src = static_cast<std::uint16_t>(((r + lines) * mode_.columns + c) * 2);
        m.Write16(seg, dst, m.Read16(seg, src));
      } else {
        // Character in the low byte, attribute in the high byte: attribute 0x07 gives 0x0720.
        m.Write16(seg, dst, static_cast<std::uint16_t>((attr << 8) | ' '));
      }
    }
  }
}

void Video::ScrollDown(int lines, int top, int left, int bottom, int right, std::uint8_t attr,
                       int page) {
  if (!mode_.text) return;
  bottom = std::min(bottom, mode_.rows - 1);
  right = std::min(right, mode_.columns - 1);
  if (top > bottom || left > right) return;
  Memory& m = machine_.memory();
  const std::uint16_t seg = PageSegment(page);
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  // Runs from the bottom up because each row takes its contents from one above it; the other
  // direction would repeat the top rows down the window.
  for (int r = bottom; r >= top; --r) {
    for (int c = left; c <= right; ++c) {
      const std::uint16_t dst = static_cast<std::uint16_t>((r * mode_.columns + c) * 2);
      if (r - lines >= top) {
        const std::uint16_t src = static_cast<std::uint16_t>(((r - lines) * mode_.columns + c) * 2);
        m.Write16(seg, dst, m.Read16(seg, src));
      } else {
        m.Write16(seg, dst, static_cast<std::uint16_t>((attr << 8) | ' '));
      }
    }
  }
}

// Writes one character at the active page's cursor and advances it. Backspace moves left without
// erasing and stops at column 0, line feed keeps the column, and the bell returns without touching
// the cursor.
void Video::Teletype(std::uint8_t ch, std::uint8_t attr_for_scroll) {
  const int page = active_page();
  int row, col;
  CursorPosition(page, row, col);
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
    default:
      // keep is true, so text takes on the colours already on the screen.
      WriteCharAttr(page, row, col, ch, 0, true);
      if (++col >= mode_.columns) {
        col = 0;
        ++row;
      }
      break;
  }
  if (row >= mode_.rows) {
    Memory& m = machine_.memory();
    const std::uint16_t seg = PageSegment(page);
    // The new bottom row takes its attribute from the old one, at the cursor's column after any
    // wrap or carriage return. Read it before ScrollUp, which moves that row.
    std::uint8_t attr =
        mode_.text
            ? m.Read8(seg,
                      static_cast<std::uint16_t>(((mode_.rows - 1) * mode_.columns + col) * 2 + 1))
            : attr_for_scroll;
    ScrollUp(1, 0, 0, mode_.rows - 1, mode_.columns - 1, attr, page);
    row = mode_.rows - 1;
  }
  SetCursorPosition(page, row, col);
}

// Dispatches on AH; results go back into the registers in r. A service the adapter does not have
// leaves them unchanged, which is how a program can tell that it is absent.
void Video::Bios(Regs& r) {
  Memory& m = machine_.memory();
  switch (r.ah()) {
    case 0x00:
      SetMode(r.al());
      return;
    case 0x01:
      m.Write16(bda::kSegment, bda::kCursorShape, r.cx);
      // The CRTC copies are kept in step for programs that read registers 0x0A and 0x0B through
      // the ports.
      crtc_[0x0A] = r.ch();
      crtc_[0x0B] = r.cl();
      return;
    case 0x02:
      SetCursorPosition(r.bh(), r.dh(), r.dl());
      return;
    case 0x03: {
      int row, col;
      CursorPosition(r.bh(), row, col);
      r.set_dh(static_cast<std::uint8_t>(row));
      r.set_dl(static_cast<std::uint8_t>(col));
      r.cx = cursor_shape();
      return;
    }
    case 0x05: {
      ModeInfo info = mode_;
      // The page count follows from the page size: 0x800 allows pages 0 to 7 and 0x1000 pages 0 to
      // 3. A page size above 0x4000 gives a count of 0, so each request is ignored.
      int pages = 0x4000 / info.regen_length;
      if (info.segment == 0xB000) pages = 1;
      if (r.al() < pages) {
        m.Write8(bda::kSegment, bda::kActivePage, r.al());
        m.Write16(bda::kSegment, bda::kPageStart,
                  static_cast<std::uint16_t>(r.al() * info.regen_length));
      }
      return;
    }
    case 0x06:
    case 0x07:
      if (!mode_.text) {
        if (extension_) extension_->Bios(r);
        return;
      }
      if (r.ah() == 0x07) {
        ScrollDown(r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh(), active_page());
        return;
      }
      ScrollUp(r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh(), active_page());
      return;
    case 0x08: {
      int row, col;
      CursorPosition(r.bh(), row, col);
      if (mode_.text && row < mode_.rows && col < mode_.columns) {
        // One word read returns both halves, the character in AL and the attribute in AH.
        r.ax = m.Read16(PageSegment(r.bh()),
                        static_cast<std::uint16_t>((row * mode_.columns + col) * 2));
      } else if (extension_) {
        extension_->Bios(r);
      }
      return;
    }
    case 0x09:
    case 0x0A: {
      if (!mode_.text) {
        if (extension_) extension_->Bios(r);
        return;
      }
      int row, col;
      CursorPosition(r.bh(), row, col);
      for (int i = 0; i < r.cx; ++i) {
        // Repeats run on into the next row: from column 78 of 80, the sixth character has c = 83
        // and lands one row down in column 3. The cursor itself does not move.
        int c = col + i, rr = row + c / mode_.columns;
        WriteCharAttr(r.bh(), rr, c % mode_.columns, r.al(), r.bl(), r.ah() == 0x0A);
      }
      return;
    }
    case 0x0B:
      if (r.bh() == 0) {
        border_ = r.bl() & 0x1F;
        // Bit 5, the palette choice, belongs to the BH = 1 call and is kept here; that call in
        // turn keeps bits 0 to 4.
        cga_colour_select_ = static_cast<std::uint8_t>((cga_colour_select_ & 0x20) | border_);
        palette_[16] = r.bl() & 0x0F;
        if (!mode_.text) palette_[0] = r.bl() & 0x0F;
      } else if (r.bh() == 1) {
        cga_colour_select_ =
            static_cast<std::uint8_t>((cga_colour_select_ & 0x1F) | ((r.bl() & 1) << 5));
      }
      // Runs after the registers above are set, so palette values the extension writes replace
      // these.
      if (extension_) extension_->Bios(r);
      return;
    case 0x0E:
      if (!mode_.text && extension_ && extension_->Bios(r)) return;
      Teletype(r.al(), r.bl());
      return;
    case 0x0F:
      r.set_al(m.Read8(bda::kSegment, bda::kVideoMode));
      r.set_ah(static_cast<std::uint8_t>(m.Read16(bda::kSegment, bda::kColumns)));
      r.set_bh(static_cast<std::uint8_t>(active_page()));
      return;
    case 0x10:
      // The extension goes first; true ends the call. False lets the single-register services
      // below run on adapters that have them.
      if (extension_ && extension_->Bios(r)) return;
      if (model_.kind != AdapterKind::kEga && model_.kind != AdapterKind::kVga &&
          model_.kind != AdapterKind::kMcga)
        return;
      switch (r.al()) {
        case 0x00:
          // Numbers 0 to 15 are colours and 16 is the overscan; higher ones are ignored.
          if (r.bl() < 17) palette_[r.bl()] = r.bh() & 0x3F;
          return;
        case 0x01:
          palette_[16] = r.bh();
          border_ = r.bh();
          return;
        case 0x03:
          blink_ = r.bl() & 1;
          return;
        case 0x07:
          if (r.bl() < 17) r.set_bh(palette_[r.bl()]);
          return;
        case 0x08:
          r.set_bh(palette_[16]);
          return;
        case 0x10:
          // DH, CH and CL hold red, green and blue, each cut to the DAC's 6 bits. AL = 0x15
          // returns them in the same registers.
          dac_[r.bl()] = {static_cast<std::uint8_t>(r.dh() & 0x3F),
                          static_cast<std::uint8_t>(r.ch() & 0x3F),
                          static_cast<std::uint8_t>(r.cl() & 0x3F)};
          return;
        case 0x15:
          r.set_dh(dac_[r.bl()][0]);
          r.set_ch(dac_[r.bl()][1]);
          r.set_cl(dac_[r.bl()][2]);
          return;
        default:
          return;
      }
    case 0x12:
      if (r.bl() == 0x10 && model_.ega_info) {
        r.set_bh(model_.ega_mono_mode ? 1 : 0);
        r.set_bl(3);
        r.set_ch(0);
        r.set_cl(model_.ega_switches);
      }
      return;
    case 0x1A:
      if (r.al() == 0x00 && model_.display_combination) {
        // AL = 0x1A in the reply tells the program that the service exists.
        r.set_al(0x1A);
        r.set_bl(model_.active_display);
        r.set_bh(hercules_status_ && model_.kind != AdapterKind::kHercules ? 0x01 : 0x00);
      }
      return;
    case 0xEF:
      if (model_.kind == AdapterKind::kHercules && machine_.settings().GetBool("hercules_driver")) {
        r.set_dl(0x00);
        r.set_dh(0x01);
      }
      return;
    default:
      if (extension_) extension_->Bios(r);
      return;
  }
}

// Offers the port to the extension first and uses its value if it sets handled. Ports with nothing
// behind them read 0xFF.
std::uint8_t Video::In(std::uint16_t port) {
  if (extension_) {
    bool handled = false;
    std::uint8_t v = extension_->In(port, handled);
    if (handled) return v;
  }
  const bool colour_card =
      model_.kind != AdapterKind::kMda && model_.kind != AdapterKind::kHercules;
  const std::uint64_t phase = machine_.clock().cycles() % kFrameCycles;
  // Retrace takes the first twentieth of each frame. It depends on the virtual clock alone, so a
  // program waiting for it needs the clock to advance between reads.
  const bool vretrace = phase < kFrameCycles / 20;
  switch (port) {
    case 0x3BA: {
      const bool mono_present = !colour_card || hercules_status_ || model_.mono_crtc;
      if (!mono_present) return 0xFF;
      ++status_reads_;
      std::uint8_t v = 0x70;
      // Bit 0 flips on each status read rather than following the clock, so loops that wait for
      // either state finish quickly. Both status ports share the counter.
      if (status_reads_ & 1) v |= 0x01;
      if (vretrace) v |= 0x08;
      if (hercules_status_) {
        if (!vretrace) v |= 0x80;  // the Hercules vertical-sync bit is low during retrace
      } else {
        v |= 0x80;
      }
      return v;
    }
    case 0x3DA: {
      if (!colour_card) return 0xFF;
      ++status_reads_;
      std::uint8_t v = 0x00;
      if (status_reads_ & 1) v |= 0x01;
      if (vretrace) v |= 0x08;
      return v;
    }
    case 0x3B5:
    case 0x3D5:
      // Both address pairs reach the same registers. The index is stored as written and masked on
      // use, so 0x2A selects register 0x0A.
      return crtc_[crtc_index_ & 0x1F];
    case 0x3B4:
    case 0x3D4:
      return crtc_index_;
    default:
      return 0xFF;
  }
}

// If the extension returns true, the write stops there and the state below is not updated.
void Video::Out(std::uint16_t port, std::uint8_t value) {
  if (extension_ && extension_->Out(port, value)) return;
  switch (port) {
    case 0x3B4:
    case 0x3D4:
      crtc_index_ = value;
      return;
    case 0x3B5:
    case 0x3D5:
      crtc_[crtc_index_ & 0x1F] = value;
      return;
    case 0x3D9:
      // A port write replaces the whole register, palette choice included, unlike the BIOS
      // service, which changes it in parts.
      cga_colour_select_ = value;
      border_ = value & 0x0F;
      return;
    default:
      return;
  }
}

}  // namespace pc
