// Makes LZH archives for the tests: members stored (-lh0-) or compressed (-lh5-, a greedy
// LZ77 with fixed code lengths per block), with level 0 or level 2 headers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace apps_test {

using Bytes = std::vector<std::uint8_t>;

struct LzhEntry {
  std::string name;
  Bytes data;
  std::string method = "-lh5-";  // or "-lh0-"
  int level = 0;                 // 0 or 2
  Bytes packed;                  // when not empty: the -lh5- stream of `data`, as given
};

// The -lh5- stream of `data`, with at most `block_symbols` symbols per block.
Bytes CompressLh5(const Bytes& data, unsigned block_symbols = 65535);
// The -lh5- stream of `size` zero bytes as LHA packs a run: a literal, then copies of 256 bytes
// from one back, in blocks whose code trees hold one symbol each, sent in no bits at all.
Bytes ZerosLh5(std::size_t size);
// The archive: every member, then the end mark.
Bytes MakeLzh(const std::vector<LzhEntry>& entries, unsigned block_symbols = 65535);

Bytes ToBytes(const std::string& text);
// A host file's bytes, and a host file written with them.
Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
// Deterministic bytes that mix repeats and noise, so that matches and literals both occur.
Bytes SampleData(std::size_t size, std::uint32_t seed);

}  // namespace apps_test
