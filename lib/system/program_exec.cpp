#include "lib/system/program_exec.h"

#include <algorithm>

#include "lib/system/dos_call.h"
#include "lib/system/machine_access.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace sys {

std::int16_t RunProgram(Library& lib, const std::string& program, const std::string& tail) {
  DosFrame frame(lib);
  if (!MakeAsciizLong(lib, program)) return 19;
  const std::uint16_t seg = DosDataSegment(lib);
  pc::Memory& m = MachineAccess::Of(lib).memory();
  const std::size_t n = std::min<std::size_t>(tail.size(), 126);
  m.Write8(seg, dosbuf::kCommandTail, static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < n; ++i)
    m.Write8(seg, static_cast<std::uint16_t>(dosbuf::kCommandTail + 1 + i),
             static_cast<std::uint8_t>(tail[i]));
  m.Write8(seg, static_cast<std::uint16_t>(dosbuf::kCommandTail + 1 + n), 0x0D);
  // Environment 0 (a copy of the caller's), the tail, and default FCBs left unprepared.
  m.Write16(seg, dosbuf::kParameterBlock, 0);
  m.Write16(seg, dosbuf::kParameterBlock + 2, dosbuf::kCommandTail);
  m.Write16(seg, dosbuf::kParameterBlock + 4, seg);
  for (std::uint16_t i = 6; i < 14; i += 2) m.Write16(seg, dosbuf::kParameterBlock + i, 0);

  // Give back all memory but the program's own image: what DOS gave it at its start, and
  // what it takes back afterwards.
  // The memory-size service of the run time: the program's block is its PSP's.
  const std::uint16_t block = ProgramSegment(lib);
  const std::uint16_t held = pc::dos::kProgramImageParagraphs;
  pc::Regs r;
  r.ax = 0x4A00;
  r.es = block;
  r.bx = held;
  MachineAccess::Of(lib).Int(0x21, r);

  std::int16_t result = 0;
  r = pc::Regs{};
  r.ax = 0x4B00;
  r.ds = seg;
  r.dx = dosbuf::kPath;
  r.es = seg;
  r.bx = dosbuf::kParameterBlock;
  const DosOutcome outcome = DosCall(lib, r);
  if (outcome == DosOutcome::kFailure) {
    SetDosError(lib, r.ax);
    result = static_cast<std::int16_t>(r.ax);
  } else if (outcome == DosOutcome::kSuccess) {
    r = pc::Regs{};
    r.ax = 0x4D00;
    MachineAccess::Of(lib).Int(0x21, r);
    result = static_cast<std::int16_t>(r.ax);
  }

  // Take the memory back: as much as DOS can give, up to what the program held.
  r = pc::Regs{};
  r.ax = 0x4A00;
  r.es = block;
  r.bx = held;
  MachineAccess::Of(lib).Int(0x21, r);
  if (r.carry()) {
    const std::uint16_t largest = r.bx;
    r = pc::Regs{};
    r.ax = 0x4A00;
    r.es = block;
    r.bx = largest;
    MachineAccess::Of(lib).Int(0x21, r);
  }
  return result;
}

}  // namespace sys
