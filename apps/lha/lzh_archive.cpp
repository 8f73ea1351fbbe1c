#include "apps/lha/lzh_archive.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace apps::lha {

namespace {

std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | std::uint32_t(b[at + 1]) << 8;
}
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return Le16(b, at) | Le16(b, at + 2) << 16;
}

// Walks the extended headers from `at` (the first one `size` bytes long) up to `limit`,
// taking the names out of them and noting where the header's own CRC-16 stands (`crc_at`, 0
// for none); returns false when a header runs past the limit.
bool ReadExtendedHeaders(std::span<const std::uint8_t> b, std::size_t at, std::size_t size,
                         std::size_t limit, Member& m, std::size_t& end, std::size_t& crc_at) {
  std::string directory;
  int guard = 0;
  crc_at = 0;
  while (size != 0) {
    if (size < 3 || at + size > limit || ++guard > 256) return false;
    const std::uint8_t type = b[at];
    const auto data = b.subspan(at + 1, size - 3);
    if (type == 0x00) {
      if (data.size() < 2) return false;
      crc_at = at + 1;
    } else if (type == 0x01) {
      m.name.assign(data.begin(), data.end());
    } else if (type == 0x02) {
      directory.clear();
      for (std::uint8_t c : data) directory += c == 0xFF ? '\\' : static_cast<char>(c);
    }
    const std::size_t next = Le16(b, at + size - 2);
    at += size;
    size = next;
  }
  if (!directory.empty()) {
    if (directory.back() != '\\') directory += '\\';
    m.name = directory + m.name;
  }
  end = at;
  return true;
}

// The header's own CRC-16 (at `crc_at` of its `header` bytes) over all of them, the CRC field
// counted as zeros.
void CheckHeaderCrc(std::span<const std::uint8_t> header, std::size_t crc_at, Member& m) {
  if (crc_at == 0) return;
  const std::uint8_t zeros[2] = {0, 0};
  std::uint16_t crc = Crc16(header.first(crc_at));
  crc = Crc16(zeros, crc);
  crc = Crc16(header.subspan(crc_at + 2), crc);
  if (crc == Le16(header, crc_at)) {
    m.header_checked = true;
  } else {
    m.damage = "damaged header (CRC)";
  }
}

// A Unix time as DOS packs a date and time, read as UTC; DOS's range is 1980 to 2107.
void UnixTimeToDosStamp(std::uint32_t unix_time, std::uint16_t& time, std::uint16_t& date) {
  const std::time_t t = static_cast<std::time_t>(unix_time);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  const int year = tm.tm_year + 1900;
  if (year < 1980) {
    date = 1 << 5 | 1;
    time = 0;
  } else if (year > 2107) {
    date = 127 << 9 | 12 << 5 | 31;
    time = 23 << 11 | 59 << 5 | 29;
  } else {
    date = static_cast<std::uint16_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  }
}

// --- The Huffman methods ---------------------------------------------------------------------

class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}
  // Bits past the end read as 0 and mark the stream overrun.
  unsigned Bit() {
    if (pos_ >= data_.size() * 8) {
      overrun_ = true;
      return 0;
    }
    const unsigned bit = data_[pos_ / 8] >> (7 - pos_ % 8) & 1;
    ++pos_;
    return bit;
  }
  unsigned Bits(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | Bit();
    return v;
  }
  bool overrun() const { return overrun_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool overrun_ = false;
};

constexpr int kMaxCodeLength = 16;

// A canonical Huffman code: shorter codes first, equal lengths in symbol order. A table of one
// symbol with no bits stands for a tree whose only symbol is sent in 0 bits.
class Huffman {
 public:
  bool Build(const std::vector<std::uint8_t>& lengths) {
    single_ = -1;
    counts_.fill(0);
    symbols_.clear();
    std::uint32_t kraft = 0;  // in units of 2^-16
    for (std::uint8_t len : lengths) {
      if (len > kMaxCodeLength) return false;
      if (len) {
        ++counts_[len];
        kraft += 1u << (kMaxCodeLength - len);
      }
    }
    if (kraft > (1u << kMaxCodeLength)) return false;  // over-full: not a prefix code
    for (int len = 1; len <= kMaxCodeLength; ++len)
      for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] == len) symbols_.push_back(static_cast<int>(s));
    return !symbols_.empty();
  }
  void SetSingle(int symbol) {
    single_ = symbol;
    symbols_.clear();
  }
  // The next symbol, or -1 for a code that the tree does not have.
  int Decode(BitReader& in) const {
    if (single_ >= 0) return single_;
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      code |= static_cast<int>(in.Bit());
      const int count = counts_[static_cast<std::size_t>(len)];
      if (code - first < count) return symbols_[static_cast<std::size_t>(index + code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  int single_ = -1;
  std::array<int, kMaxCodeLength + 1> counts_{};
  std::vector<int> symbols_;
};

constexpr int kLiteralCodes = 256 + 256 - 2;  // literals and match lengths 3..256
constexpr int kLengthTreeSymbols = 19;
constexpr int kLengthTreeBits = 5;
constexpr int kCodeCountBits = 9;
constexpr int kMinMatch = 3;

struct MethodParameters {
  int dictionary_bits;
  int position_symbols;
  int position_bits;
};

// The tree of code lengths, or of positions: a count, then 3-bit lengths with a unary
// extension; after `special` entries a 2-bit count of zero lengths follows.
bool ReadShortTree(BitReader& in, int symbols, int count_bits, int special, Huffman& tree) {
  const int n = static_cast<int>(in.Bits(count_bits));
  if (n == 0) {
    const int c = static_cast<int>(in.Bits(count_bits));
    if (c >= symbols) return false;
    tree.SetSingle(c);
    return true;
  }
  if (n > symbols) return false;
  std::vector<std::uint8_t> lengths(static_cast<std::size_t>(symbols), 0);
  int i = 0;
  while (i < n) {
    int c = static_cast<int>(in.Bits(3));
    if (c == 7) {
      while (in.Bit()) {
        if (++c > kMaxCodeLength) return false;
      }
    }
    lengths[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(c);
    if (i == special) {
      int zeros = static_cast<int>(in.Bits(2));
      while (zeros-- > 0 && i < symbols) lengths[static_cast<std::size_t>(i++)] = 0;
    }
  }
  return tree.Build(lengths);
}

bool ReadLiteralTree(BitReader& in, const Huffman& length_tree, Huffman& tree) {
  const int n = static_cast<int>(in.Bits(kCodeCountBits));
  if (n == 0) {
    const int c = static_cast<int>(in.Bits(kCodeCountBits));
    if (c >= kLiteralCodes) return false;
    tree.SetSingle(c);
    return true;
  }
  if (n > kLiteralCodes) return false;
  std::vector<std::uint8_t> lengths(kLiteralCodes, 0);
  int i = 0;
  while (i < n) {
    int c = length_tree.Decode(in);
    if (c < 0) return false;
    if (c <= 2) {
      int zeros = c == 0   ? 1
                  : c == 1 ? static_cast<int>(in.Bits(4)) + 3
                           : static_cast<int>(in.Bits(kCodeCountBits)) + 20;
      if (i + zeros > kLiteralCodes) return false;
      while (zeros-- > 0) lengths[static_cast<std::size_t>(i++)] = 0;
    } else {
      lengths[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(c - 2);
    }
    if (in.overrun()) return false;
  }
  return tree.Build(lengths);
}

// A member's bytes on their way to the sink: gathered into pieces, counted into the CRC, and the
// last `window` of them kept for the copies of the Huffman methods.
class Output {
 public:
  Output(int window_bits, const PieceSink& sink)
      : history_(std::size_t{1} << window_bits), mask_(history_.size() - 1), sink_(sink) {
    piece_.reserve(kPieceSize);
  }
  void Put(std::uint8_t c) {
    history_[count_ & mask_] = c;
    ++count_;
    piece_.push_back(c);
    if (piece_.size() == kPieceSize) Flush();
  }
  // The byte `distance` back (1 to the last one); the caller checks that it is there.
  std::uint8_t Back(std::size_t distance) const { return history_[(count_ - distance) & mask_]; }
  void Flush() {
    if (piece_.empty() || stopped_) return;
    crc_ = Crc16(piece_, crc_);
    stopped_ = !sink_(piece_);
    piece_.clear();
  }
  std::size_t count() const { return count_; }
  std::size_t window() const { return history_.size(); }
  bool stopped() const { return stopped_; }
  std::uint16_t crc() const { return crc_; }

 private:
  std::vector<std::uint8_t> history_;
  std::size_t mask_;
  std::vector<std::uint8_t> piece_;
  const PieceSink& sink_;
  std::size_t count_ = 0;
  std::uint16_t crc_ = 0;
  bool stopped_ = false;
};

std::string UnpackHuffman(std::span<const std::uint8_t> packed, const MethodParameters& p,
                          Output& out, std::size_t size) {
  BitReader in(packed);
  Huffman lengths, literals, positions;
  unsigned block_left = 0;
  while (out.count() < size && !out.stopped()) {
    if (block_left == 0) {
      block_left = in.Bits(16);
      if (block_left == 0 || !ReadShortTree(in, kLengthTreeSymbols, kLengthTreeBits, 3, lengths) ||
          !ReadLiteralTree(in, lengths, literals) ||
          !ReadShortTree(in, p.position_symbols, p.position_bits, -1, positions) || in.overrun())
        return "damaged data (bad code tables)";
    }
    --block_left;
    const int c = literals.Decode(in);
    if (c < 0) return "damaged data (bad code)";
    if (c < 256) {
      out.Put(static_cast<std::uint8_t>(c));
    } else {
      const std::size_t length = static_cast<std::size_t>(c - 256 + kMinMatch);
      const int ps = positions.Decode(in);
      if (ps < 0) return "damaged data (bad position code)";
      std::size_t position = static_cast<std::size_t>(ps);
      if (ps > 1) position = (std::size_t{1} << (ps - 1)) + in.Bits(ps - 1);
      const std::size_t distance = position + 1;
      if (distance > out.count() || distance > out.window())
        return "damaged data (reference before the start)";
      for (std::size_t k = 0; k < length && out.count() < size; ++k) out.Put(out.Back(distance));
    }
    if (in.overrun()) return "damaged data (ends early)";
  }
  return "";
}

}  // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> data, std::uint16_t crc) {
  // A byte at a time: members run to megabytes.
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
      unsigned c = b;
      for (int i = 0; i < 8; ++i) c = (c & 1) ? (c >> 1 ^ 0xA001) : c >> 1;
      t[b] = static_cast<std::uint16_t>(c);
    }
    return t;
  }();
  for (std::uint8_t byte : data)
    crc = static_cast<std::uint16_t>(crc >> 8 ^ table[(crc ^ byte) & 0xFF]);
  return crc;
}

namespace {

// One member's header at the start of `h`: "" and the member with where its data starts, or
// why the header cannot be read at all.
std::string ReadHeader(std::span<const std::uint8_t> h, Member& m, std::size_t& data_start) {
  if (h.size() < 22) return "damaged header";
  m.method.assign(h.begin() + 2, h.begin() + 7);
  m.packed_size = Le32(h, 7);
  m.original_size = Le32(h, 11);
  m.level = h[20];
  std::size_t crc_at = 0;
  if (m.level == 0 || m.level == 1) {
    const std::size_t header_size = h[0];
    const std::size_t name_length = h[21];
    const std::size_t fixed = m.level == 0 ? 24 : 27;
    if (header_size + 2 > h.size() || 22 + name_length + (fixed - 22) > header_size + 2)
      return "damaged header";
    unsigned sum = 0;
    for (std::size_t i = 2; i < header_size + 2; ++i) sum += h[i];
    if ((sum & 0xFF) != h[1]) return "damaged header (checksum)";
    m.dos_time = static_cast<std::uint16_t>(Le16(h, 15));
    m.dos_date = static_cast<std::uint16_t>(Le16(h, 17));
    m.name.assign(h.begin() + 22, h.begin() + 22 + static_cast<std::ptrdiff_t>(name_length));
    m.crc = static_cast<std::uint16_t>(Le16(h, 22 + name_length));
    data_start = header_size + 2;
    if (m.level == 1) {
      const std::size_t first = Le16(h, header_size);
      std::size_t end = 0;
      if (!ReadExtendedHeaders(h, header_size + 2, first, h.size(), m, end, crc_at) ||
          end - data_start > m.packed_size)
        return "damaged header (extensions)";
      m.packed_size -= static_cast<std::uint32_t>(end - data_start);
      data_start = end;
    }
  } else if (m.level == 2) {
    const std::size_t total = Le16(h, 0);
    if (total < 26 || total > h.size()) return "damaged header";
    UnixTimeToDosStamp(Le32(h, 15), m.dos_time, m.dos_date);
    m.crc = static_cast<std::uint16_t>(Le16(h, 21));
    std::size_t end = 0;
    if (!ReadExtendedHeaders(h, 26, Le16(h, 24), total, m, end, crc_at))
      return "damaged header (extensions)";
    data_start = total;
  } else {
    return "unknown header level";
  }
  CheckHeaderCrc(h.first(data_start), crc_at, m);
  m.is_directory = m.method == "-lhd-";
  return "";
}

constexpr const char* kUntrusted = "cannot trust what follows a damaged header";

}  // namespace

Listing ReadListing(std::span<const std::uint8_t> b) {
  Listing listing;
  std::size_t pos = 0;
  bool after_damage = false;
  while (pos < b.size() && b[pos] != 0) {
    Member m;
    std::size_t data_start = 0;
    const std::string error = ReadHeader(b.subspan(pos), m, data_start);
    if (after_damage && (!error.empty() || !m.header_checked)) {
      listing.error = kUntrusted;
      return listing;
    }
    if (!error.empty()) {
      listing.error = error;
      return listing;
    }
    if (m.packed_size > b.size() - pos - data_start) {
      // A damaged header's sizes are no news: its damage is what the member is refused for.
      if (m.damage.empty()) {
        listing.error = "archive ends inside " + m.name;
      } else {
        listing.members.push_back(std::move(m));
        listing.error = kUntrusted;
      }
      return listing;
    }
    m.data_offset = pos + data_start;
    pos = m.data_offset + m.packed_size;
    after_damage = !m.damage.empty();
    listing.members.push_back(std::move(m));
  }
  // Behind a damaged header only the end of the data, or an end mark that ends it, is the end.
  if (after_damage && pos < b.size() && pos + 1 != b.size()) listing.error = kUntrusted;
  return listing;
}

std::string Unpack(std::span<const std::uint8_t> archive, const Member& m, const PieceSink& sink) {
  if (!m.damage.empty()) return m.damage;
  if (m.data_offset > archive.size() || m.packed_size > archive.size() - m.data_offset)
    return "archive ends inside the member";
  if (m.original_size > kMaxOriginalSize) return "member too large";
  const auto packed = archive.subspan(m.data_offset, m.packed_size);
  std::uint16_t crc = 0;
  std::string error;
  if (m.method == "-lh0-") {
    if (m.packed_size != m.original_size) return "damaged data (sizes differ)";
    for (std::size_t at = 0; at < packed.size(); at += kPieceSize) {
      const auto piece = packed.subspan(at, std::min(kPieceSize, packed.size() - at));
      crc = Crc16(piece, crc);
      if (!sink(piece)) return kStopped;
    }
  } else {
    MethodParameters p{};
    if (m.method == "-lh4-") {
      p = {12, 14, 4};
    } else if (m.method == "-lh5-") {
      p = {13, 14, 4};
    } else if (m.method == "-lh6-") {
      p = {15, 16, 5};
    } else if (m.method == "-lh7-") {
      p = {16, 17, 5};
    } else {
      return "unknown method " + m.method;
    }
    Output out(p.dictionary_bits, sink);
    error = UnpackHuffman(packed, p, out, m.original_size);
    if (error.empty()) out.Flush();
    if (out.stopped()) return kStopped;
    if (!error.empty()) return error;
    crc = out.crc();
  }
  if (crc != m.crc) return "CRC error";
  return "";
}

std::string Unpack(std::span<const std::uint8_t> archive, const Member& m,
                   std::vector<std::uint8_t>& out) {
  out.clear();
  const std::string error = Unpack(archive, m, [&out](std::span<const std::uint8_t> piece) {
    out.insert(out.end(), piece.begin(), piece.end());
    return true;
  });
  if (!error.empty()) out.clear();
  return error;
}

std::string ExtractName(const std::string& stored) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto c = static_cast<unsigned char>(stored[i]);
    if (c == '\\' || c == '/' || c == 0xFF || c == ':') from = i + 1;
  }
  std::string name = stored.substr(from);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos)
    return "";
  static const std::string kAllowed = "!#$%&'()-@^_`{}~";
  for (char ch : base + ext) {
    const auto c = static_cast<unsigned char>(ch);
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 128 ||
          kAllowed.find(ch) != std::string::npos))
      return "";
  }
  static const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                         "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (const char* device : kDevices)
    if (base == device) return "";
  return name;
}

}  // namespace apps::lha
