/*
 * Finds the display adapter by probing from the most specific sign to the least: the Hercules
 * status port, the display combination service, the EGA information service and the CRTC port in
 * the BIOS data. Detect turns the answers into one code and also sets the text segment, while
 * ComputeCaps turns them into a bit mask. Each result is stored in the Library and probing stops
 * once it is non-zero. The remaining functions are single video BIOS queries and mode changes.
 */
#include "lib/system/display_detection.h"

#include "lib/system/machine_access.h"
#include "pc/bios_data.h"
#include "pc/machine.h"

namespace sys {

namespace {

// Low byte of the monochrome CRTC port 0x3B4; colour adapters use 0x3D4.
constexpr std::uint8_t kMonoCrtcByte = 0xB4;
constexpr int kToggleReads = 32768;

std::uint8_t CrtcByte(Library& lib) {
  return MachineAccess::Of(lib).memory().Read8(pc::bda::kSegment, pc::bda::kCrtcBase);
}

// Does bit 7 of the monochrome status port change within 32768 reads (a Hercules card)?
bool HerculesStatusToggles(Library& lib) {
  const std::uint8_t first = MachineAccess::Of(lib).In(0x3BA) & 0x80;
  for (int i = 0; i < kToggleReads; ++i) {
    if ((MachineAccess::Of(lib).In(0x3BA) & 0x80) != first) return true;
  }
  return false;
}

// Video BIOS service 0x1A/0x00: the active display code, or nothing when unsupported.
bool DisplayCombination(Library& lib, std::uint8_t& active) {
  pc::Regs r;
  r.ax = 0x1A00;
  MachineAccess::Of(lib).Int(0x10, r);
  // A BIOS that knows the service echoes 0x1A in AL; otherwise active is left untouched.
  if (r.al() != 0x1A) return false;
  active = r.bl();
  return true;
}

struct EgaInfo {
  bool mono_mode = false;
  std::uint8_t switches = 0;
};

// Video BIOS service 0x12/0x10: answers when the subfunction value comes back changed.
bool EgaInformation(Library& lib, EgaInfo& info) {
  pc::Regs r;
  r.ax = 0x1200;
  r.bx = 0x0010;
  MachineAccess::Of(lib).Int(0x10, r);
  // BL went in as 0x10. A BIOS that knows the service puts the memory size, 0 to 3, there.
  if (r.bl() == 0x10) return false;
  info.mono_mode = r.bh() != 0;
  info.switches = r.cl();
  return true;
}

std::int16_t Detect(Library& lib, bool full) {
  // Full and short detection share this code, so whichever runs first settles the answer for both.
  if (lib.DisplayTypeCode != 0) return lib.DisplayTypeCode;
  lib.TextVideoSegment = 0xB800;
  const bool mono_crtc = CrtcByte(lib) == kMonoCrtcByte;
  std::int16_t code = 0;
  if (mono_crtc) {
    lib.TextVideoSegment = 0xB000;
    if (HerculesStatusToggles(lib)) code = 2;
  }
  std::uint8_t active = 0;
  if (code == 0 && DisplayCombination(lib, active)) {
    // 7 and 8 are VGA with a monochrome and a colour display. Active 7 on a colour CRTC gives 11
    // in full detection but 6 in the short one. Other values leave code at 0, and the probing goes
    // on.
    if (active == 7) code = (!full || mono_crtc) ? 6 : 11;
    if (active == 8) code = (!full || !mono_crtc) ? 7 : 6;
  }
  if (code == 0) {
    EgaInfo ega;
    if (EgaInformation(lib, ega)) {
      // Switches of 9 give 9 & 6 = 0, so the code is 4 or 5; with 6 or 7 both bits are set, and
      // only full detection in a colour mode takes 10.
      const bool all_switch_bits = (ega.switches & 6) == 6;
      if (!all_switch_bits) {
        code = ega.mono_mode ? 4 : 5;
      } else if (full && !ega.mono_mode) {
        code = 10;
      }
    }
  }
  // A monochrome CRTC that no earlier probe explained.
  if (code == 0 && mono_crtc) code = 1;
  if (code == 0) {
    if (!full || !DisplayCombination(lib, active)) {
      code = 3;
      lib.RetracePort = 0x3DA;
    } else {
      lib.RetracePort = 0;
      code = active == 0x0B ? 8 : 9;
    }
  }
  lib.DisplayTypeCode = code;
  return code;
}

// Tests the Hercules port even on a colour CRTC, unlike Detect, so its bit can stand beside one
// other. A Hercules card with a colour VGA gives 0x01 | 0x20 = 0x21.
std::uint16_t ComputeCaps(Library& lib) {
  std::uint16_t mask = HerculesStatusToggles(lib) ? 0x0001 : 0;
  const bool mono_crtc = CrtcByte(lib) == kMonoCrtcByte;
  std::uint8_t active = 0;
  const bool combination = DisplayCombination(lib, active);
  if (combination && active == 7) return mask | (mono_crtc ? 0x10 : 0x200);
  if (combination && active == 8) return mask | (mono_crtc ? 0x10 : 0x20);
  EgaInfo ega;
  if (EgaInformation(lib, ega)) {
    const bool all_switch_bits = (ega.switches & 6) == 6;
    if (!all_switch_bits) return mask | (ega.mono_mode ? 0x04 : 0x08);
    if (!ega.mono_mode) return mask | 0x100;
  }
  // Without the Hercules bit this is 0, so the next GetDisplayCaps probes again.
  if (mono_crtc) return mask;
  if (!DisplayCombination(lib, active)) return mask | 0x02;
  return mask | (active == 0x0B ? 0x40 : 0x80);
}

}  // namespace

std::int16_t GetDisplayType(Library& lib) {
  return Detect(lib, true);
}

std::int16_t GetDisplayTypeShort(Library& lib) {
  return Detect(lib, false);
}

std::uint16_t GetDisplayCaps(Library& lib) {
  if (lib.DisplayCapsMask == 0) lib.DisplayCapsMask = ComputeCaps(lib);
  return lib.DisplayCapsMask;
}

void GetVideoState(Library& lib, std::int16_t& mode, std::int16_t& page, std::int16_t& pageSize,
                   std::int16_t& rows, std::int16_t& cols) {
  pc::Regs r;
  r.ax = 0x0F00;
  MachineAccess::Of(lib).Int(0x10, r);
  mode = r.al();
  cols = r.ah();
  page = r.bh();
  pc::Memory& m = MachineAccess::Of(lib).memory();
  pageSize = static_cast<std::int16_t>(m.Read16(pc::bda::kSegment, pc::bda::kRegenLength));
  EgaInfo ega;
  // The BIOS data holds the row count less one, 24 for 25 rows, and only EGA and later BIOSes
  // maintain it; otherwise 25 is assumed.
  if (CrtcByte(lib) == kMonoCrtcByte || !EgaInformation(lib, ega)) {
    rows = 25;
  } else {
    rows = static_cast<std::int16_t>(m.Read8(pc::bda::kSegment, pc::bda::kRows) + 1);
  }
}

std::int16_t HerculesBiosPresent(Library& lib) {
  pc::Regs r;
  r.ax = 0xEF00;
  r.dx = 0x00FF;
  MachineAccess::Of(lib).Int(0x10, r);
  // DL went in as 0xFF, so any other value means that something answered.
  return r.dl() != 0xFF ? -1 : 0;
}

void SetMonoTextMode(Library& lib) {
  pc::Regs r;
  r.ax = 0x0007;
  MachineAccess::Of(lib).Int(0x10, r);
}

void SetBwTextMode(Library& lib) {
  pc::Regs r;
  r.ax = 0x0002;
  MachineAccess::Of(lib).Int(0x10, r);
}

std::int16_t TextLength(Library&, const std::string& s) {
  return static_cast<std::int16_t>(s.size());
}

void EnsureDisplayState(Library& lib) {
  // Detect sets the segment only while DisplayTypeCode is 0, so whoever clears one must clear
  // both.
  if (lib.TextVideoSegment == 0) GetDisplayType(lib);
}

}  // namespace sys
