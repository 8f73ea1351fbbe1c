/*
 * Keeps a fixed table of adapter configurations and serves it in two ways: a lookup by exact name
 * and a space-separated list of those names. Both walk the same table, so a new row appears in
 * each.
 */
#include "pc/video/adapter_model.h"

#include <vector>

namespace pc {

namespace {
// The table is built on the first call and then lives until exit, so the returned reference stays
// valid.
const std::vector<AdapterModel>& Models() {
  using K = AdapterKind;
  // name, code, kind, mono CRTC, 1A, active, EGA info, EGA mono, switches, cell, mode, colour
  static const std::vector<AdapterModel> kModels = {
      {"mda", 1, K::kMda, true, false, 0x01, false, false, 0, 14, 7, false},
      {"hercules", 2, K::kHercules, true, false, 0x01, false, false, 0, 14, 7, false},
      {"cga", 3, K::kCga, false, false, 0x02, false, false, 0, 8, 3, true},
      {"ega-mono", 4, K::kEga, true, false, 0x05, true, true, 0x0B, 14, 7, false},
      {"ega", 5, K::kEga, false, false, 0x04, true, false, 0x09, 14, 3, true},
      {"vga-mono", 6, K::kVga, true, true, 0x07, true, true, 0x0B, 16, 7, false},
      {"vga", 7, K::kVga, false, true, 0x08, true, false, 0x09, 16, 3, true},
      {"mcga-mono", 8, K::kMcga, false, true, 0x0B, false, false, 0, 16, 3, false},
      {"mcga", 9, K::kMcga, false, true, 0x0C, false, false, 0, 16, 3, true},
      {"ega200", 10, K::kEga, false, false, 0x04, true, false, 0x06, 8, 3, true},
      {"vga-mono-on-colour", 11, K::kVga, false, true, 0x07, true, false, 0x09, 16, 3, false},
  };
  return kModels;
}
}  // namespace

// The match is exact and case-sensitive; the caller gets its own copy of the row, or nullopt.
std::optional<AdapterModel> FindAdapterModel(const std::string& name) {
  for (const auto& m : Models()) {
    if (m.name == name) return m;
  }
  return std::nullopt;
}

std::string AdapterModelNames() {
  std::string out;
  // The separator is empty only while the result is, so no leading space appears.
  for (const auto& m : Models()) out += (out.empty() ? "" : " ") + m.name;
  return out;
}

}  // namespace pc
