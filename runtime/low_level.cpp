#include "runtime/low_level.h"

#include "pc/machine.h"

namespace runtime {

void CallInterrupt(pc::Machine& machine, std::uint8_t vector, pc::Regs& regs) {
  machine.Int(vector, regs);
}

void PokeBlock(pc::Machine& machine, std::uint16_t segment, std::uint16_t offset,
               std::span<const std::uint8_t> bytes) {
  machine.memory().WriteBlock(segment, offset, bytes);
}

void SpendTime(pc::Machine& machine, std::uint64_t cycles) {
  machine.Charge(cycles);
  machine.NoteOutput();
}

}  // namespace runtime
