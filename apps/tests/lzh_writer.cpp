#include "apps/tests/lzh_writer.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "apps/lha/lzh_archive.h"

namespace apps_test {

namespace {

// Packs bits with the highest bit first: Put(5, 3) appends 1, 0, 1. acc_ holds the count_ pending
// bits, at most seven between calls, and Finish pads them with zeros to a full byte.
class BitWriter {
 public:
  void Put(unsigned value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      acc_ = static_cast<std::uint8_t>(acc_ << 1 | (value >> i & 1));
      if (++count_ == 8) {
        out_.push_back(acc_);
        acc_ = 0;
        count_ = 0;
      }
    }
  }
  Bytes Finish() {
    if (count_) Put(0, 8 - count_);
    return out_;
  }

 private:
  Bytes out_;
  std::uint8_t acc_ = 0;
  int count_ = 0;
};

// Canonical codes for the lengths: shorter first, equal lengths in symbol order.
std::vector<unsigned> CanonicalCodes(const std::vector<int>& lengths) {
  std::vector<unsigned> codes(lengths.size(), 0);
  unsigned code = 0;
  for (int len = 1; len <= 16; ++len) {
    for (std::size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] == len) codes[s] = code++;
    // Going to the next length appends a zero bit to the next free code. After the 3-bit codes 000
    // and 001 the first 4-bit code is 0100, so no shorter code is its prefix.
    code <<= 1;
  }
  return codes;
}

constexpr int kLiteralCodes = 510;
// A position symbol is a bit length: the largest distance, 8192, gives position 8191 with 13 bits,
// hence symbols 0 to 13.
constexpr int kPositionSymbols = 14;

struct Symbol {
  int code;           // literal or 256 + length - 3
  unsigned position;  // distance - 1 for matches
};

// Lengths from 7 up continue in unary: 7 in three bits, a 1 for each step above 7, then a 0.
// Length 9 becomes 111 11 0.
void PutLengthEntry(BitWriter& w, int len) {
  if (len < 7) {
    w.Put(static_cast<unsigned>(len), 3);
  } else {
    w.Put(7, 3);
    for (int i = 7; i < len; ++i) w.Put(1, 1);
    w.Put(0, 1);
  }
}

void PutBlock(BitWriter& w, const std::vector<Symbol>& symbols) {
  // Literal and length codes: two of 8 bits, the rest of 9 (a complete code).
  std::vector<int> c_len(kLiteralCodes, 9);
  c_len[0] = c_len[1] = 8;
  std::vector<int> p_len(kPositionSymbols, 4);
  p_len[0] = p_len[1] = 3;
  const auto c_code = CanonicalCodes(c_len);
  const auto p_code = CanonicalCodes(p_len);

  w.Put(static_cast<unsigned>(symbols.size()), 16);
  // The tree of code lengths: symbol 10 (length 8) and 11 (length 9), one bit each.
  w.Put(12, 5);
  for (int i = 0; i < 3; ++i) PutLengthEntry(w, 0);
  w.Put(3, 2);  // entries 3..5 are zero
  for (int i = 6; i < 12; ++i) PutLengthEntry(w, i >= 10 ? 1 : 0);
  w.Put(kLiteralCodes, 9);
  // In this tree the length n is symbol n + 2, and canonical order gives symbol 10 the bit 0 and
  // symbol 11 the bit 1.
  for (int len : c_len) w.Put(len == 8 ? 0 : 1, 1);
  w.Put(kPositionSymbols, 4);
  for (int len : p_len) PutLengthEntry(w, len);

  for (const Symbol& s : symbols) {
    w.Put(c_code[static_cast<std::size_t>(s.code)], c_len[static_cast<std::size_t>(s.code)]);
    if (s.code < 256) continue;
    int p = 0;
    while ((s.position >> p) != 0) ++p;  // bit length
    w.Put(p_code[static_cast<std::size_t>(p)], p_len[static_cast<std::size_t>(p)]);
    // The top bit of the position is known to be 1 and is left out: position 5 has p = 3, so 5 - 4
    // = 1 follows in two bits. Positions 0 and 1 need no extra bits.
    if (p > 1) w.Put(s.position - (1u << (p - 1)), p - 1);
  }
}

void PutLe16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutLe32(Bytes& b, std::uint32_t v) {
  PutLe16(b, v & 0xFFFF);
  PutLe16(b, v >> 16);
}

}  // namespace

// block_symbols must be 1 to 65535: the block loop advances by it, and PutBlock writes the symbol
// count in 16 bits. Empty data gives an empty stream.
Bytes CompressLh5(const Bytes& data, unsigned block_symbols) {
  constexpr std::size_t kWindow = 8192, kMaxMatch = 256, kMinMatch = 3;
  std::vector<Symbol> symbols;
  for (std::size_t i = 0; i < data.size();) {
    std::size_t best = 0, best_distance = 0;
    const std::size_t from = i > kWindow ? i - kWindow : 0;
    // A match may run into the bytes it produces: "aaaa" becomes a literal and a match of length 3
    // at distance 1. Among equal lengths the earliest start wins, so the largest distance.
    for (std::size_t j = from; j < i; ++j) {
      std::size_t n = 0;
      while (n < kMaxMatch && i + n < data.size() && data[j + n] == data[i + n]) ++n;
      if (n > best) {
        best = n;
        best_distance = i - j;
      }
    }
    if (best >= kMinMatch) {
      symbols.push_back(
          {static_cast<int>(256 + best - kMinMatch), static_cast<unsigned>(best_distance - 1)});
      i += best;
    } else {
      symbols.push_back({data[i], 0});
      ++i;
    }
  }
  BitWriter w;
  for (std::size_t at = 0; at < symbols.size(); at += block_symbols) {
    const auto end = std::min<std::size_t>(symbols.size(), at + block_symbols);
    PutBlock(w, std::vector<Symbol>(symbols.begin() + static_cast<std::ptrdiff_t>(at),
                                    symbols.begin() + static_cast<std::ptrdiff_t>(end)));
  }
  return w.Finish();
}

Bytes ZerosLh5(std::size_t size) {
  BitWriter w;
  // One block of `count` times the literal or length code `code`, at distance 1.
  auto block = [&w](unsigned count, unsigned code) {
    w.Put(count, 16);
    w.Put(0, 5);  // the tree of code lengths: one symbol, unused
    w.Put(0, 5);
    w.Put(0, 9);  // literal and length codes: only `code`
    w.Put(code, 9);
    w.Put(0, 4);  // positions: only 0, a distance of 1
    w.Put(0, 4);
  };
  if (size == 0) return {};
  block(1, 0);
  std::size_t left = size - 1;
  while (left >= 256) {
    const auto count = static_cast<unsigned>(std::min<std::size_t>(left / 256, 65535));
    block(count, 256 + 256 - 3);
    left -= std::size_t{count} * 256;
  }
  if (left >= 3) block(1, static_cast<unsigned>(256 + left - 3));
  if (left > 0 && left < 3) block(static_cast<unsigned>(left), 0);
  return w.Finish();
}

Bytes MakeLzh(const std::vector<LzhEntry>& entries, unsigned block_symbols) {
  Bytes out;
  for (const LzhEntry& e : entries) {
    const Bytes packed = !e.packed.empty()     ? e.packed
                         : e.method == "-lh5-" ? CompressLh5(e.data, block_symbols)
                                               : e.data;
    const std::uint16_t crc = apps::lha::Crc16(e.data);
    Bytes h;
    if (e.level == 0) {
      h.assign(2, 0);
      h.insert(h.end(), e.method.begin(), e.method.end());
      PutLe32(h, static_cast<std::uint32_t>(packed.size()));
      PutLe32(h, static_cast<std::uint32_t>(e.data.size()));
      PutLe16(h, 0x6000);  // 12:00:00
      PutLe16(h, 0x1C65);  // 1994-03-05
      h.push_back(0x20);
      h.push_back(0);
      h.push_back(static_cast<std::uint8_t>(e.name.size()));
      h.insert(h.end(), e.name.begin(), e.name.end());
      PutLe16(h, crc);
      h[0] = static_cast<std::uint8_t>(h.size() - 2);
      unsigned sum = 0;
      for (std::size_t i = 2; i < h.size(); ++i) sum += h[i];
      h[1] = static_cast<std::uint8_t>(sum);
    } else {
      h.assign(2, 0);
      h.insert(h.end(), e.method.begin(), e.method.end());
      PutLe32(h, static_cast<std::uint32_t>(packed.size()));
      PutLe32(h, static_cast<std::uint32_t>(e.data.size()));
      PutLe32(h, 763000000);  // a Unix time
      h.push_back(0x20);
      h.push_back(2);
      PutLe16(h, crc);
      h.push_back('M');  // MS-DOS
      // Extended headers: the file name, then the header CRC (filled in below), then the end.
      PutLe16(h, static_cast<unsigned>(e.name.size() + 3));
      h.push_back(0x01);
      h.insert(h.end(), e.name.begin(), e.name.end());
      PutLe16(h, 5);
      h.push_back(0x00);
      const std::size_t crc_at = h.size();
      PutLe16(h, 0);
      PutLe16(h, 0);
      if ((h.size() & 0xFF) == 0) h.push_back(0);  // a level 2 header never ends on a 0 low byte
      h[0] = static_cast<std::uint8_t>(h.size());
      h[1] = static_cast<std::uint8_t>(h.size() >> 8);
      const std::uint16_t header_crc = apps::lha::Crc16(h);
      h[crc_at] = static_cast<std::uint8_t>(header_crc);
      h[crc_at + 1] = static_cast<std::uint8_t>(header_crc >> 8);
    }
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), packed.begin(), packed.end());
  }
  out.push_back(0);
  return out;
}

Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// A file that cannot be opened gives an empty result, just like an empty file.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return ToBytes(s.str());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes SampleData(std::size_t size, std::uint32_t seed) {
  Bytes out;
  std::uint32_t x = seed * 2654435761u + 1;
  const std::string words[] = {"Molmasse ", "Element ", "Wasserstoff ", "\r\n", "Periodensystem "};
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    if ((x >> 16) % 3 == 0) {
      out.push_back(static_cast<std::uint8_t>(x >> 24));
    } else {
      const std::string& w = words[(x >> 20) % 5];
      out.insert(out.end(), w.begin(), w.end());
    }
  }
  // The last word may run past the requested size, so the surplus is cut off.
  out.resize(size);
  return out;
}

}  // namespace apps_test
