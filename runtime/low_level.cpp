/*
 * Hands interrupts, memory writes and clock charges over to the machine that MachineAccess finds
 * behind the run time, keeping no state and adding no checks of its own.
 */
#include "runtime/low_level.h"

#include "pc/machine.h"
#include "runtime/machine_access.h"

namespace runtime {

void CallInterrupt(Runtime& rt, std::uint8_t vector, pc::Regs& regs) {
  MachineAccess::Of(rt).Int(vector, regs);
}

void PokeBlock(Runtime& rt, std::uint16_t segment, std::uint16_t offset,
               std::span<const std::uint8_t> bytes) {
  MachineAccess::Of(rt).memory().WriteBlock(segment, offset, bytes);
}

void SpendTime(Runtime& rt, std::uint64_t cycles) {
  pc::Machine& machine = MachineAccess::Of(rt);
  machine.Charge(cycles);
  machine.NoteOutput();
}

}  // namespace runtime
