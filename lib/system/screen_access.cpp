/*
 * Moves bytes and words between the program and text memory one access at a time, and works out
 * where a text page begins. The four read and write functions pass their access through
 * RetraceSafe, which charges its cost and, with RetracePort set, lines it up with the retrace.
 * Copying and filling are loops over the word functions. PageLayout calls EnsureDisplayState
 * before it uses TextVideoSegment, and ActivePage gets its result through PageLayout.
 */
#include "lib/system/screen_access.h"

#include "lib/system/display_detection.h"
#include "lib/system/machine_access.h"
#include "pc/bios_data.h"
#include "pc/costs.h"
#include "pc/machine.h"

namespace sys {

namespace {

// A status port that never shows a retrace (a misconfigured machine) must not hang the
// program: give up after this many reads.
constexpr int kMaxRetraceReads = 0x10000;

// Brackets one text-memory access with the horizontal-retrace wait while RetracePort is set.
template <typename Access>
auto RetraceSafe(Library& lib, Access access) {
  pc::Machine& m = MachineAccess::Of(lib);
  m.Charge(pc::cost::kScreenCell);
  if (lib.RetracePort == 0) return access();
  const std::uint16_t port = lib.RetracePort;
  // Lets a retrace already under way run out, so that the second loop catches the start of a fresh
  // one and the access has its whole length.
  for (int i = 0; i < kMaxRetraceReads && (m.In(port) & 1); ++i) {
  }
  const bool was_enabled = m.interrupts_enabled();
  // An interrupt handler running between the sighting of the retrace and the access could use up
  // the retrace. Interrupts come back on only if they were on at entry.
  m.DisableInterrupts();
  for (int i = 0; i < kMaxRetraceReads && !(m.In(port) & 1); ++i) {
  }
  auto result = access();
  if (was_enabled) m.EnableInterrupts();
  return result;
}

}  // namespace

std::uint8_t ReadScreenByte(Library& lib, ScreenPosition& at) {
  const std::uint8_t v = RetraceSafe(
      lib, [&] { return MachineAccess::Of(lib).memory().Read8(at.segment, at.offset); });
  at.offset = static_cast<std::uint16_t>(at.offset + 1);
  return v;
}

std::uint16_t ReadScreenWord(Library& lib, ScreenPosition& at) {
  const std::uint16_t v = RetraceSafe(
      lib, [&] { return MachineAccess::Of(lib).memory().Read16(at.segment, at.offset); });
  at.offset = static_cast<std::uint16_t>(at.offset + 2);
  return v;
}

void WriteScreenByte(Library& lib, ScreenPosition& at, std::uint8_t value) {
  RetraceSafe(lib, [&] {
    MachineAccess::Of(lib).memory().Write8(at.segment, at.offset, value);
    return 0;
  });
  at.offset = static_cast<std::uint16_t>(at.offset + 1);
}

void WriteScreenWord(Library& lib, ScreenPosition& at, std::uint16_t value) {
  RetraceSafe(lib, [&] {
    MachineAccess::Of(lib).memory().Write16(at.segment, at.offset, value);
    return 0;
  });
  at.offset = static_cast<std::uint16_t>(at.offset + 2);
}

void CopyScreenWords(Library& lib, ScreenPosition from, ScreenPosition to, std::uint16_t count,
                     bool backwards) {
  if (count == 0) return;
  if (backwards) {
    // Offset of the last word: a count of 3 gives 4, so both positions start 4 bytes further on
    // and step down by 2.
    const auto last = static_cast<std::uint16_t>((count - 1) * 2);
    from.offset = static_cast<std::uint16_t>(from.offset + last);
    to.offset = static_cast<std::uint16_t>(to.offset + last);
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    // Works on copies because the word functions advance their position by 2, while this loop may
    // have to step downwards.
    ScreenPosition src = from, dst = to;
    WriteScreenWord(lib, dst, ReadScreenWord(lib, src));
    const int step = backwards ? -2 : 2;
    from.offset = static_cast<std::uint16_t>(from.offset + step);
    to.offset = static_cast<std::uint16_t>(to.offset + step);
  }
}

void FillScreenWords(Library& lib, ScreenPosition at, std::uint16_t value, std::uint16_t count) {
  for (std::uint16_t i = 0; i < count; ++i) WriteScreenWord(lib, at, value);
}

TextPage PageLayout(Library& lib, std::uint8_t page) {
  EnsureDisplayState(lib);
  pc::Regs r;
  r.ax = 0x0F00;
  MachineAccess::Of(lib).Int(0x10, r);
  TextPage p;
  p.columns = r.ah();
  p.row_bytes = static_cast<std::uint16_t>(p.columns * 2);
  p.page = page;
  const std::uint16_t regen =
      MachineAccess::Of(lib).memory().Read16(pc::bda::kSegment, pc::bda::kRegenLength);
  // A segment counts in 16-byte units: with a page length of 4096 bytes, page 1 of segment 0xB800
  // begins at 0xB900.
  p.segment = static_cast<std::uint16_t>(lib.TextVideoSegment + page * (regen / 16));
  return p;
}

TextPage ActivePage(Library& lib) {
  pc::Regs r;
  r.ax = 0x0F00;
  MachineAccess::Of(lib).Int(0x10, r);
  return PageLayout(lib, r.bh());
}

}  // namespace sys
