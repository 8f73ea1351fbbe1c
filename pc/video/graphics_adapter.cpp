#include "pc/video/graphics_adapter.h"

#include <algorithm>

#include "pc/bios_data.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr std::uint32_t kCgaBase = 0xB8000;
constexpr std::uint32_t kPlanarBase = 0xA0000;
constexpr std::uint32_t kHerculesBase = 0xB0000;

// The 64 colours of a 200-line (CGA-compatible) display: bits 0-2 blue, green, red, bit 4
// intensity; dark yellow shows as brown.
std::array<std::uint8_t, 3> CgaCompatibleColour(int v) {
  return StandardColour((v & 7) | ((v >> 1) & 8));
}

// The VGA BIOS's 256 default colours: the 16 CGA colours, a grey ramp, then nine blocks of
// 24 hues at three brightnesses and three saturations.
void LoadVga256Palette(std::array<std::array<std::uint8_t, 3>, 256>& dac) {
  for (int i = 0; i < 16; ++i) dac[i] = StandardColour(i);
  static const std::uint8_t kGrey[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                         28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) dac[16 + i] = {kGrey[i], kGrey[i], kGrey[i]};
  struct Block {
    std::uint8_t lo, q1, q2, q3, hi;
  };
  static const Block kBlocks[9] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                   {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                   {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  int n = 32;
  for (const Block& b : kBlocks) {
    const std::uint8_t ramp[5] = {b.lo, b.q1, b.q2, b.q3, b.hi};
    // Blue to magenta to red to yellow to green to cyan and back towards blue.
    for (int k = 0; k < 24; ++k) {
      const int seg = k / 4, step = k % 4;
      std::uint8_t up = ramp[step], down = ramp[4 - step];
      std::array<std::uint8_t, 3> c{};
      switch (seg) {
        case 0:
          c = {up, b.lo, b.hi};
          break;
        case 1:
          c = {b.hi, b.lo, down};
          break;
        case 2:
          c = {b.hi, up, b.lo};
          break;
        case 3:
          c = {down, b.hi, b.lo};
          break;
        case 4:
          c = {b.lo, b.hi, up};
          break;
        default:
          c = {b.lo, down, b.hi};
          break;
      }
      dac[n++] = c;
    }
  }
  for (; n < 256; ++n) dac[n] = {0, 0, 0};
}

}  // namespace

GraphicsAdapter::GraphicsAdapter(Machine& machine)
    : machine_(machine), kind_(machine.video().model().kind), vram_(kPlaneSize, 0) {
  if (kind_ == AdapterKind::kEga || kind_ == AdapterKind::kVga) {
    machine_.memory().MapDevice(0xA, 0xA, this);
  }
  ResetRegisters();
}

bool GraphicsAdapter::IsEgaOrVga() const {
  return kind_ == AdapterKind::kEga || kind_ == AdapterKind::kVga;
}

void GraphicsAdapter::ResetRegisters() {
  seq_ = {0x03, 0x01, 0x0F, 0x00, 0x06, 0, 0, 0};
  gc_ = {};
  gc_[5] = 0x00;
  gc_[6] = 0x05;
  gc_[7] = 0x0F;
  gc_[8] = 0xFF;
  attr_ = {};
  attr_[0x10] = 0x01;
  attr_[0x12] = 0x0F;
  attr_expect_index_ = true;
  pel_mask_ = 0xFF;
  UpdateFastWrite();
}

void GraphicsAdapter::UpdateFastWrite() {
  map_mask_bits_ = 0;
  for (int p = 0; p < 4; ++p) {
    if ((seq_[2] >> p) & 1) map_mask_bits_ |= 0xFFu << (8 * p);
  }
  fast_write_ = (gc_[5] & 3) == 0 && (gc_[1] & 0x0F) == 0 && (gc_[3] & 0x1F) == 0 && gc_[8] == 0xFF;
}

std::uint32_t GraphicsAdapter::display_start() const {
  return machine_.memory().Raw(Memory::Linear(bda::kSegment, bda::kPageStart)) |
         (machine_.memory().Raw(Memory::Linear(bda::kSegment, bda::kPageStart + 1)) << 8);
}

// --- Mode sets ------------------------------------------------------------------------------

bool GraphicsAdapter::SetGraphicsMode(const ModeInfo& info, bool keep_memory) {
  mode_ = info;
  cell_height_ = info.height >= 480 ? 16 : info.height >= 350 ? 14 : 8;
  ResetRegisters();
  Memory& m = machine_.memory();
  switch (info.mode) {
    case 4:
    case 5:
      layout_ = GraphicsLayout::kCga2;
      break;
    case 6:
      layout_ = GraphicsLayout::kCga1;
      // The foreground of the two-colour mode is white.
      machine_.video().SetCgaColourSelect(0x3F);
      break;
    case 0x11:
      layout_ = kind_ == AdapterKind::kMcga ? GraphicsLayout::kLinear1 : GraphicsLayout::kPlanar;
      break;
    case 0x13:
      layout_ = GraphicsLayout::kLinear8;
      break;
    default:
      layout_ = GraphicsLayout::kPlanar;
      break;
  }
  if (!keep_memory) {
    if (layout_ == GraphicsLayout::kPlanar) {
      std::fill(vram_.begin(), vram_.end(), 0);
    } else if (layout_ == GraphicsLayout::kLinear8 || layout_ == GraphicsLayout::kLinear1) {
      for (std::uint32_t i = 0; i < 0x10000; ++i) *m.RawPointer(kPlanarBase + i) = 0;
    }
    m.NoteVideoChange();
    drawn_.clear();
  }
  herc_mode_ = 0x29;
  LoadModePalette(info);
  return true;
}

void GraphicsAdapter::SetTextMode(const ModeInfo& info) {
  mode_ = info;
  layout_ = GraphicsLayout::kNone;
  ResetRegisters();
  drawn_.clear();
  herc_mode_ = 0x29;  // the BIOS puts a Hercules card back into text
  LoadModePalette(info);
}

void GraphicsAdapter::RestoreModePalette() {
  machine_.video().ResetPalette();
  LoadModePalette(mode_);
  machine_.memory().NoteVideoChange();
}

void GraphicsAdapter::LoadModePalette(const ModeInfo& info) {
  Video& video = machine_.video();
  auto& pal = video.palette();
  auto& dac = video.dac();
  const AdapterModel& model = video.model();
  const bool two_hundred_lines =
      (!info.text && info.height == 200) || (info.text && model.char_height == 8);
  if (two_hundred_lines && IsEgaOrVga()) {
    static const std::uint8_t kCgaCompatible[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                                    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
    for (int i = 0; i < 16; ++i) pal[i] = kCgaCompatible[i];
    for (int i = 0; i < 64; ++i) dac[i] = CgaCompatibleColour(i);
  }
  if (info.text) return;
  switch (info.mode) {
    case 4:
      pal[1] = 0x13, pal[2] = 0x15, pal[3] = 0x17;  // light cyan, light magenta, white
      break;
    case 5:
      pal[1] = 0x13, pal[2] = 0x14, pal[3] = 0x17;  // light cyan, light red, white
      break;
    case 6:
      for (int i = 1; i < 16; ++i) pal[i] = 0x17;
      break;
    case 0x0F: {
      static const std::uint8_t kMono[16] = {0x00, 0x08, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00,
                                             0x00, 0x08, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00};
      for (int i = 0; i < 16; ++i) pal[i] = kMono[i];
      // The monochrome display: bit 3 video, bit 4 intensity.
      for (int i = 0; i < 64; ++i) {
        const std::uint8_t level = (i & 0x08) ? ((i & 0x10) ? 63 : 42) : ((i & 0x10) ? 21 : 0);
        dac[i] = {level, level, level};
      }
      attr_[0x12] = 0x05;
      break;
    }
    case 0x11:
      for (int i = 1; i < 16; ++i) pal[i] = 0x3F;
      attr_[0x12] = 0x01;
      break;
    case 0x13:
      for (int i = 0; i < 16; ++i) pal[i] = static_cast<std::uint8_t>(i);
      LoadVga256Palette(dac);
      break;
    default:
      break;
  }
}

// --- Ports ----------------------------------------------------------------------------------

std::uint8_t GraphicsAdapter::In(std::uint16_t port, bool& handled) {
  handled = false;
  const bool ega_vga = IsEgaOrVga();
  const bool dac_ports = kind_ == AdapterKind::kVga || kind_ == AdapterKind::kMcga;
  switch (port) {
    case 0x3BA:
    case 0x3DA:
      attr_expect_index_ = true;  // reading the status port resets the attribute flip-flop
      return 0;
    case 0x3C1:
      if (!ega_vga) return 0;
      handled = true;
      return attr_index_ < 16 ? machine_.video().palette()[attr_index_] : attr_[attr_index_ & 0x1F];
    case 0x3C4:
      if (!ega_vga) return 0;
      handled = true;
      return seq_index_;
    case 0x3C5:
      if (!ega_vga) return 0;
      handled = true;
      return seq_[seq_index_ & 7];
    case 0x3CE:
      if (!ega_vga) return 0;
      handled = true;
      return gc_index_;
    case 0x3CF:
      if (!ega_vga) return 0;
      handled = true;
      return gc_[gc_index_ & 0x0F];
    case 0x3C6:
      if (!dac_ports) return 0;
      handled = true;
      return pel_mask_;
    case 0x3C9: {
      if (!dac_ports) return 0;
      handled = true;
      const std::uint8_t v = machine_.video().dac()[dac_read_index_][dac_read_component_];
      if (++dac_read_component_ == 3) {
        dac_read_component_ = 0;
        ++dac_read_index_;
      }
      return v;
    }
    default:
      return 0;
  }
}

bool GraphicsAdapter::Out(std::uint16_t port, std::uint8_t value) {
  const bool ega_vga = IsEgaOrVga();
  const bool dac_ports = kind_ == AdapterKind::kVga || kind_ == AdapterKind::kMcga;
  switch (port) {
    case 0x3B8:
      if (kind_ != AdapterKind::kHercules) return false;
      herc_mode_ = value;
      machine_.memory().NoteVideoChange();
      return true;
    case 0x3BF:
      if (kind_ != AdapterKind::kHercules) return false;
      herc_config_ = value;
      return true;
    case 0x3C0:
      if (!ega_vga) return false;
      if (attr_expect_index_) {
        attr_index_ = value & 0x1F;
      } else if (attr_index_ < 16) {
        machine_.video().palette()[attr_index_] = value & 0x3F;
        machine_.memory().NoteVideoChange();
      } else {
        attr_[attr_index_] = value;
        if (attr_index_ == 0x11) machine_.video().palette()[16] = value;
        machine_.memory().NoteVideoChange();
      }
      attr_expect_index_ = !attr_expect_index_;
      return true;
    case 0x3C4:
      if (!ega_vga) return false;
      seq_index_ = value;
      return true;
    case 0x3C5:
      if (!ega_vga) return false;
      seq_[seq_index_ & 7] = value;
      UpdateFastWrite();
      return true;
    case 0x3CE:
      if (!ega_vga) return false;
      gc_index_ = value;
      return true;
    case 0x3CF:
      if (!ega_vga) return false;
      gc_[gc_index_ & 0x0F] = value;
      UpdateFastWrite();
      return true;
    case 0x3C6:
      if (!dac_ports) return false;
      pel_mask_ = value;
      machine_.memory().NoteVideoChange();
      return true;
    case 0x3C7:
      if (!dac_ports) return false;
      dac_read_index_ = value;
      dac_read_component_ = 0;
      return true;
    case 0x3C8:
      if (!dac_ports) return false;
      dac_write_index_ = value;
      dac_write_component_ = 0;
      return true;
    case 0x3C9:
      if (!dac_ports) return false;
      dac_pending_[dac_write_component_] = value & 0x3F;
      if (++dac_write_component_ == 3) {
        machine_.video().dac()[dac_write_index_] = dac_pending_;
        dac_write_component_ = 0;
        ++dac_write_index_;
        machine_.memory().NoteVideoChange();
      }
      return true;
    default:
      return false;
  }
}

// --- Planar memory --------------------------------------------------------------------------

bool GraphicsAdapter::Read(std::uint32_t linear, std::uint8_t& value) {
  if (layout_ != GraphicsLayout::kPlanar) return false;
  latch_ = vram_[linear & 0xFFFF];
  if (gc_[5] & 0x08) {
    // Read mode 1: a bit is set where the pixel's colour matches the colour compare register
    // in the planes that colour don't care selects.
    std::uint8_t result = 0xFF;
    for (int p = 0; p < 4; ++p) {
      if (!((gc_[7] >> p) & 1)) continue;
      const std::uint8_t want = ((gc_[2] >> p) & 1) ? 0xFF : 0x00;
      result &= static_cast<std::uint8_t>(~((latch_ >> (8 * p)) ^ want));
    }
    value = result;
  } else {
    value = static_cast<std::uint8_t>(latch_ >> (8 * (gc_[4] & 3)));
  }
  return true;
}

bool GraphicsAdapter::Write(std::uint32_t linear, std::uint8_t value) {
  if (layout_ != GraphicsLayout::kPlanar) return false;
  std::uint32_t& cell = vram_[linear & 0xFFFF];
  if (fast_write_) {
    cell = (cell & ~map_mask_bits_) | ((value * 0x01010101u) & map_mask_bits_);
    return true;
  }
  const int write_mode = gc_[5] & 3;
  const int rotate = gc_[3] & 7;
  const int function = (gc_[3] >> 3) & 3;
  const std::uint8_t rotated =
      static_cast<std::uint8_t>(rotate ? ((value >> rotate) | (value << (8 - rotate))) : value);
  if (write_mode == 1) {
    cell = (cell & ~map_mask_bits_) | (latch_ & map_mask_bits_);
    return true;
  }
  std::uint32_t data = 0;
  std::uint8_t bit_mask = gc_[8];
  for (int p = 0; p < 4; ++p) {
    const bool set_reset = (gc_[0] >> p) & 1;
    std::uint8_t d;
    switch (write_mode) {
      case 0:
        d = ((gc_[1] >> p) & 1) ? (set_reset ? 0xFF : 0x00) : rotated;
        break;
      case 2:
        d = ((value >> p) & 1) ? 0xFF : 0x00;
        break;
      default:
        d = set_reset ? 0xFF : 0x00;
        break;
    }
    data |= static_cast<std::uint32_t>(d) << (8 * p);
  }
  if (write_mode == 3) bit_mask &= rotated;
  switch (function) {
    case 1:
      data &= latch_;
      break;
    case 2:
      data |= latch_;
      break;
    case 3:
      data ^= latch_;
      break;
    default:
      break;
  }
  const std::uint32_t bits = bit_mask * 0x01010101u;
  const std::uint32_t result = (data & bits) | (latch_ & ~bits);
  cell = (cell & ~map_mask_bits_) | (result & map_mask_bits_);
  return true;
}

bool GraphicsAdapter::ReadBlock(std::uint32_t linear, std::span<std::uint8_t> out) {
  if (layout_ != GraphicsLayout::kPlanar) return false;
  if (gc_[5] & 0x08) {
    for (std::size_t i = 0; i < out.size(); ++i)
      Read(linear + static_cast<std::uint32_t>(i), out[i]);
    return true;
  }
  const int shift = 8 * (gc_[4] & 3);
  const std::uint32_t first = linear & 0xFFFF;
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(vram_[first + i] >> shift);
  }
  if (!out.empty()) latch_ = vram_[first + out.size() - 1];
  return true;
}

bool GraphicsAdapter::WriteBlock(std::uint32_t linear, std::span<const std::uint8_t> in) {
  if (layout_ != GraphicsLayout::kPlanar) return false;
  const std::uint32_t first = linear & 0xFFFF;
  if (fast_write_) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      std::uint32_t& cell = vram_[first + i];
      cell = (cell & ~map_mask_bits_) | ((in[i] * 0x01010101u) & map_mask_bits_);
    }
    return true;
  }
  for (std::size_t i = 0; i < in.size(); ++i) Write(linear + static_cast<std::uint32_t>(i), in[i]);
  return true;
}

void GraphicsAdapter::set_plane_byte(int p, std::uint32_t offset, std::uint8_t value) {
  const int shift = 8 * (p & 3);
  std::uint32_t& cell = vram_[offset & 0xFFFF];
  cell = (cell & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(value) << shift);
  machine_.memory().NoteVideoChange();
}

// --- Pixels ---------------------------------------------------------------------------------

int GraphicsAdapter::PagesInMode() const {
  switch (layout()) {
    case GraphicsLayout::kPlanar: {
      const std::uint32_t len = std::max<std::uint32_t>(mode_.regen_length, 1);
      return static_cast<int>(std::max<std::uint32_t>(kPlaneSize / len, 1));
    }
    case GraphicsLayout::kHercules:
      return 2;
    default:
      return 1;
  }
}

std::uint32_t GraphicsAdapter::PageBase(int page) const {
  if (page != 0 && (page < 0 || page >= PagesInMode())) page = 0;
  switch (layout()) {
    case GraphicsLayout::kPlanar:
      return static_cast<std::uint32_t>(page) * mode_.regen_length;
    case GraphicsLayout::kHercules:
      return kHerculesBase + static_cast<std::uint32_t>(page) * 0x8000;
    case GraphicsLayout::kCga1:
    case GraphicsLayout::kCga2:
      return kCgaBase;
    default:
      return kPlanarBase;
  }
}

int GraphicsAdapter::ReadPixel(int x, int y, int page) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return -1;
  const Memory& m = machine_.memory();
  const std::uint32_t base = PageBase(page);
  switch (layout()) {
    case GraphicsLayout::kCga2: {
      const std::uint8_t b = m.Raw(base + (y & 1) * 0x2000 + (y >> 1) * 80 + (x >> 2));
      return (b >> ((3 - (x & 3)) * 2)) & 3;
    }
    case GraphicsLayout::kCga1: {
      const std::uint8_t b = m.Raw(base + (y & 1) * 0x2000 + (y >> 1) * 80 + (x >> 3));
      return (b >> (7 - (x & 7))) & 1;
    }
    case GraphicsLayout::kPlanar: {
      const std::uint32_t off = (base + y * (mode_.width / 8) + (x >> 3)) & 0xFFFF;
      const int bit = 7 - (x & 7);
      int c = 0;
      const std::uint32_t cell = vram_[off];
      for (int p = 0; p < 4; ++p) c |= ((cell >> (8 * p + bit)) & 1) << p;
      return c;
    }
    case GraphicsLayout::kLinear8:
      return m.Raw(base + y * 320 + x);
    case GraphicsLayout::kLinear1:
      return (m.Raw(base + y * 80 + (x >> 3)) >> (7 - (x & 7))) & 1;
    case GraphicsLayout::kHercules:
      return (m.Raw(base + (y & 3) * 0x2000 + (y >> 2) * 90 + (x >> 3)) >> (7 - (x & 7))) & 1;
    default:
      return -1;
  }
}

void GraphicsAdapter::WritePixel(int x, int y, int colour, int page, bool xor_mode) {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  Memory& m = machine_.memory();
  const std::uint32_t base = PageBase(page);
  auto put_bits = [&](std::uint32_t linear, int shift, int bits_mask, int value) {
    std::uint8_t* b = m.RawPointer(linear);
    const std::uint8_t old = *b;
    const std::uint8_t mask = static_cast<std::uint8_t>(bits_mask << shift);
    const std::uint8_t bits = static_cast<std::uint8_t>((value & bits_mask) << shift);
    *b = xor_mode ? static_cast<std::uint8_t>(old ^ bits)
                  : static_cast<std::uint8_t>((old & ~mask) | bits);
    if (*b != old) m.NoteVideoChange();
  };
  switch (layout()) {
    case GraphicsLayout::kCga2:
      put_bits(base + (y & 1) * 0x2000 + (y >> 1) * 80 + (x >> 2), (3 - (x & 3)) * 2, 3, colour);
      return;
    case GraphicsLayout::kCga1:
      put_bits(base + (y & 1) * 0x2000 + (y >> 1) * 80 + (x >> 3), 7 - (x & 7), 1, colour);
      return;
    case GraphicsLayout::kPlanar: {
      const std::uint32_t off = (base + y * (mode_.width / 8) + (x >> 3)) & 0xFFFF;
      const std::uint32_t bits = (0x80u >> (x & 7)) * 0x01010101u;
      std::uint32_t ink = 0;
      for (int p = 0; p < 4; ++p) {
        if ((colour >> p) & 1) ink |= 0xFFu << (8 * p);
      }
      std::uint32_t& cell = vram_[off];
      cell = xor_mode ? cell ^ (ink & bits) : (cell & ~bits) | (ink & bits);
      m.NoteVideoChange();
      return;
    }
    case GraphicsLayout::kLinear8: {
      std::uint8_t* b = m.RawPointer(base + y * 320 + x);
      *b = static_cast<std::uint8_t>(xor_mode ? (*b ^ colour) : colour);
      m.NoteVideoChange();
      return;
    }
    case GraphicsLayout::kLinear1:
      put_bits(base + y * 80 + (x >> 3), 7 - (x & 7), 1, colour);
      return;
    case GraphicsLayout::kHercules:
      put_bits(base + (y & 3) * 0x2000 + (y >> 2) * 90 + (x >> 3), 7 - (x & 7), 1, colour);
      return;
    default:
      return;
  }
}

}  // namespace pc
