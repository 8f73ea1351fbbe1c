// The display adapters the machine can have, and what each answers to the detection the
// library performs: CRTC base byte, status-port toggles, video BIOS services 0x1A, 0x12/0x10
// and 0xEF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

enum class AdapterKind { kMda, kHercules, kCga, kEga, kVga, kMcga };

struct AdapterModel {
  std::string name;
  int display_type_code;  // the code the full detection should find (1..11)
  AdapterKind kind;
  bool mono_crtc;               // CRTC at 0x3B4 (BIOS data byte 0x63 = 0xB4)
  bool display_combination;     // answers service 0x1A
  std::uint8_t active_display;  // service 0x1A's active display code
  bool ega_info;                // answers service 0x12 subfunction 0x10
  bool ega_mono_mode;           // 0x12/0x10 reports monochrome mode (BH = 1)
  std::uint8_t ega_switches;    // 0x12/0x10 switch setting (CL)
  std::uint8_t char_height;     // text character cell height
  std::uint8_t initial_mode;    // BIOS video mode at power-on
  bool colour;                  // shows colours (a colour or analogue colour display)
};

// The model by its setting name (mda, hercules, cga, ega-mono, ega, vga-mono, vga, mcga-mono,
// mcga, ega200, vga-mono-on-colour).
std::optional<AdapterModel> FindAdapterModel(const std::string& name);
std::string AdapterModelNames();

}  // namespace pc
