// OpenPcx and the four decoders. The file is read in blocks of 513 bytes: 512 to use and one
// held back, so that a run's count byte and its data byte are never split across two reads.
#include <algorithm>
#include <cstring>

#include "lib/system/machine_access.h"
#include "lib/system/pcx.h"
#include "lib/system/pcx_dos.h"
#include "pc/machine.h"

namespace sys {

namespace {

constexpr std::size_t kHeaderText = 836;
constexpr std::size_t kHeaderBytesKept = 68;
constexpr std::size_t kPaletteBytes = 768;
constexpr std::size_t kBlock = 512;

std::int16_t Field16(const std::array<std::uint8_t, 513>& b, std::size_t at) {
  return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

void CloseIfOpen(Library& lib) {
  PcxReadState& st = lib.PcxState;
  if (st.FileOpen) {
    pcx_dos::Close(lib, st.FileHandle);
    st.FileOpen = false;
  }
}

std::int16_t FailOpen(Library& lib) {
  CloseIfOpen(lib);
  return 0;
}

enum class Target { kCga, kEga, kHercules, kVga256 };

// Where the decoded lines go: the page's start, how a line's row is found, and the memory
// the adapter has (writes outside it are dropped, and decoding ends once no row can fit).
struct Placement {
  Target target;
  std::uint32_t base;        // linear address of the page
  std::uint32_t memory_end;  // one past the adapter's memory
  std::uint32_t row_bytes;   // bytes of a screen row

  // Linear address of row `r`'s first byte, its limit inside the row's bank, or false when
  // the row lies beyond memory.
  bool Row(std::uint32_t r, std::uint32_t& start, std::uint32_t& limit) const {
    switch (target) {
      case Target::kCga:
      case Target::kHercules: {
        const std::uint32_t banks = target == Target::kCga ? 2 : 4;
        const std::uint32_t in_bank = (r / banks) * row_bytes;
        if (in_bank >= 8192) return false;
        start = base + (r % banks) * 8192 + in_bank;
        limit = base + (r % banks) * 8192 + 8192;
        break;
      }
      default:
        if (static_cast<std::uint64_t>(r) * row_bytes >= memory_end - base) return false;
        start = base + r * row_bytes;
        limit = memory_end;
        break;
    }
    limit = std::min({limit, memory_end, start + row_bytes});
    return start < memory_end;
  }
};

void Gc(Library& lib, std::uint8_t index, std::uint8_t value) {
  MachineAccess::Of(lib).Out16(0x3CE, static_cast<std::uint16_t>(index | (value << 8)));
}

void SelectPlane(Library& lib) {
  MachineAccess::Of(lib).Out16(0x3C4,
                               static_cast<std::uint16_t>(0x02 | (lib.PcxState.PlaneBit << 8)));
}

// Reads the next block into the buffer from `at`; bytes read, or -1 for a read error.
int ReadPcxBlock(Library& lib, std::size_t at, std::size_t count) {
  PcxReadState& st = lib.PcxState;
  return pcx_dos::Read(lib, st.FileHandle, std::span<std::uint8_t>(st.Buffer).subspan(at, count));
}

class LineWriter {
 public:
  LineWriter(Library& lib, const Placement& place)
      : lib_(lib), st_(lib.PcxState), place_(place), mem_(MachineAccess::Of(lib).memory()) {
    first_line_ = place.target == Target::kVga256 ? st_.YMin : 0;
    st_.LineNumber = static_cast<std::int16_t>(first_line_);
    line_ = first_line_;
    bytes_per_line_ = static_cast<std::uint16_t>(st_.BytesPerLine);
    planes_ = place.target == Target::kEga ? std::max<int>(1, st_.Planes) : 1;
    st_.PlaneBit = 1;
    if (place.target == Target::kEga) SelectPlane(lib_);
    FindRow();
  }

  bool done() const { return line_ > st_.YMax || beyond_memory_; }

  // Stores `count` copies of `value` from the current position on; runs continue across the
  // ends of lines and planes.
  void Store(std::uint8_t value, int count) {
    while (count > 0 && !done()) {
      const std::uint32_t n =
          bytes_per_line_ == 0 ? 1u : std::min<std::uint32_t>(count, bytes_per_line_ - column_);
      // The row's bytes are gathered and written to video memory as one block.
      const std::uint32_t room = row_limit_ > row_start_ ? row_limit_ - row_start_ : 0;
      for (std::uint32_t k = column_; k < column_ + n && k < room; ++k) row_[k] = value;
      filled_ = std::max(filled_, std::min(column_ + n, room));
      column_ += n;
      count -= static_cast<int>(n);
      if (column_ >= bytes_per_line_) NextLine();
    }
  }

  // Writes the gathered bytes of the current row.
  void Flush() {
    if (filled_ == 0) return;
    mem_.WriteBlock(static_cast<std::uint16_t>(row_start_ >> 4),
                    static_cast<std::uint16_t>(row_start_ & 0x0F),
                    std::span<const std::uint8_t>(row_.data(), filled_));
    filled_ = 0;
  }

 private:
  void NextLine() {
    Flush();
    column_ = 0;
    if (place_.target == Target::kEga && ++plane_index_ < planes_) {
      st_.PlaneBit = static_cast<std::uint8_t>(st_.PlaneBit << 1);
      SelectPlane(lib_);
      return;
    }
    plane_index_ = 0;
    ++line_;
    st_.LineNumber = static_cast<std::int16_t>(line_);
    if (place_.target == Target::kEga) {
      st_.PlaneBit = 1;
      SelectPlane(lib_);
    }
    FindRow();
  }

  void FindRow() {
    if (line_ > st_.YMax) return;
    if (!place_.Row(static_cast<std::uint32_t>(line_ - first_line_), row_start_, row_limit_)) {
      beyond_memory_ = true;
    }
  }

  Library& lib_;
  PcxReadState& st_;
  const Placement& place_;
  pc::Memory& mem_;
  int first_line_ = 0;
  int line_ = 0;
  std::uint32_t bytes_per_line_ = 0;
  int planes_ = 1;
  int plane_index_ = 0;
  std::uint32_t column_ = 0;
  std::uint32_t row_start_ = 0, row_limit_ = 0;
  std::array<std::uint8_t, 320> row_{};  // the widest screen row
  std::uint32_t filled_ = 0;
  bool beyond_memory_ = false;
};

void Decode(Library& lib, const Placement& place) {
  PcxReadState& st = lib.PcxState;
  if (!st.FileOpen) return;
  LineWriter out(lib, place);
  std::array<std::uint8_t, 513>& buf = st.Buffer;
  int valid = ReadPcxBlock(lib, 0, kBlock + 1);
  std::size_t pos = 0;
  while (valid >= 0 && !out.done()) {
    if (pos == kBlock && valid == static_cast<int>(kBlock + 1)) {
      // The usable bytes are used up: the look-ahead byte moves to the front.
      buf[0] = buf[kBlock];
      const int n = ReadPcxBlock(lib, 1, kBlock);
      if (n < 0) break;
      valid = 1 + n;
      pos = 0;
    }
    if (pos >= static_cast<std::size_t>(valid)) break;  // the file ends here
    const std::uint8_t b = buf[pos++];
    if (b < 0xC1) {
      out.Store(b, 1);
      continue;
    }
    const int count = b - 0xC0;
    if (pos == kBlock && valid == static_cast<int>(kBlock + 1)) {
      // The count byte was the last usable byte: its data byte is the look-ahead.
      out.Store(buf[kBlock], count);
      if (out.done()) break;
      valid = ReadPcxBlock(lib, 0, kBlock + 1);
      pos = 0;
      continue;
    }
    if (pos >= static_cast<std::size_t>(valid)) break;
    out.Store(buf[pos++], count);
  }
  out.Flush();
  CloseIfOpen(lib);
}

std::uint32_t PageBase(std::uint32_t segment, std::int16_t page, std::uint32_t page_paragraphs) {
  return (segment + static_cast<std::uint32_t>(static_cast<std::uint16_t>(page)) * page_paragraphs)
         << 4;
}

}  // namespace

std::int16_t OpenPcx(Library& lib, const std::string& file, std::string& header) {
  PcxReadState& st = lib.PcxState;
  CloseIfOpen(lib);  // a picture opened before and never shown
  if (file.empty() || file.size() > st.FileName.size() - 1) return 0;
  std::fill(st.FileName.begin(), st.FileName.end(), '\0');
  std::copy(file.begin(), file.end(), st.FileName.begin());
  const std::string name(st.FileName.data());

  if (!pcx_dos::Open(lib, name, st.FileHandle)) return 0;
  st.FileOpen = true;
  if (!pcx_dos::Seek(lib, st.FileHandle, 0)) return FailOpen(lib);
  if (ReadPcxBlock(lib, 0, 128) != 128) return FailOpen(lib);
  if (st.Buffer[2] != 1) return FailOpen(lib);

  st.BitsPerPixel = st.Buffer[3];
  st.XMin = Field16(st.Buffer, 4);
  st.YMin = Field16(st.Buffer, 6);
  st.XMax = Field16(st.Buffer, 8);
  st.YMax = Field16(st.Buffer, 10);
  st.HorizontalResolution = Field16(st.Buffer, 12);
  st.VerticalResolution = Field16(st.Buffer, 14);
  st.Planes = st.Buffer[65];
  st.BytesPerLine = Field16(st.Buffer, 66);
  st.BytesToRead = 513;

  if (header.size() < kHeaderText) return FailOpen(lib);
  std::copy_n(st.Buffer.begin(), kHeaderBytesKept, header.begin());

  if (st.BitsPerPixel == 8) {
    std::uint32_t size = 0;
    if (!pcx_dos::FileSize(lib, name, size) || size < kPaletteBytes) return FailOpen(lib);
    std::array<std::uint8_t, kPaletteBytes> palette{};
    if (!pcx_dos::Seek(lib, st.FileHandle, static_cast<std::int32_t>(size - kPaletteBytes)) ||
        pcx_dos::Read(lib, st.FileHandle, palette) != static_cast<int>(kPaletteBytes) ||
        !pcx_dos::Seek(lib, st.FileHandle, 128)) {
      return FailOpen(lib);
    }
    std::copy(palette.begin(), palette.end(), header.begin() + kHeaderBytesKept);
  }
  return -1;
}

void ShowPcxCga(Library& lib, std::int16_t page) {
  const std::uint32_t base = PageBase(0xB800, page, 0x400);
  Decode(lib, {Target::kCga, base, std::max<std::uint32_t>(base, 0xC0000), 80});
}

void ShowPcxHercules(Library& lib, std::int16_t page) {
  const std::uint32_t base = PageBase(0xB000, page, 0x800);
  Decode(lib, {Target::kHercules, base, std::max<std::uint32_t>(base, 0xC0000), 90});
}

void ShowPcxVga256(Library& lib, std::int16_t page) {
  const std::uint32_t base = PageBase(0xA000, page, 0x800);
  Decode(lib, {Target::kVga256, base, std::max<std::uint32_t>(base, 0xB0000), 320});
}

void ShowPcxEga(Library& lib, std::int16_t page) {
  // All planes, and the graphics controller in its plain state.
  MachineAccess::Of(lib).Out16(0x3C4, 0x0F02);
  Gc(lib, 1, 0);
  Gc(lib, 2, 0);
  Gc(lib, 3, 0);
  Gc(lib, 5, 0);
  Gc(lib, 8, 0xFF);
  Gc(lib, 7, 0x0F);
  const std::uint32_t base = PageBase(0xA000, page, 0x800);
  Decode(lib, {Target::kEga, base, std::max<std::uint32_t>(base, 0xB0000), 80});
  MachineAccess::Of(lib).Out16(0x3C4, 0x0F02);
  Gc(lib, 1, 0);
  Gc(lib, 3, 0);
  Gc(lib, 8, 0xFF);
}

}  // namespace sys
