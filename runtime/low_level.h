// The low-level statements of the language: CALL INTERRUPT, a block of bytes poked into memory
// (DEF SEG with POKE or BLOAD), and the time a program's own computing takes.
#pragma once

#include <cstdint>
#include <span>

#include "pc/regs.h"

namespace runtime {

class Runtime;

// CALL INTERRUPT: a software interrupt with the registers given and returned.
void CallInterrupt(Runtime& rt, std::uint8_t vector, pc::Regs& regs);
// Bytes written into memory from segment:offset on, as POKE in a loop or BLOAD writes them.
void PokeBlock(Runtime& rt, std::uint16_t segment, std::uint16_t offset,
               std::span<const std::uint8_t> bytes);
// The program computes for `cycles` of the machine's clock (about 0.84 us each): work between
// polls that the machine would not otherwise see, so the next poll is not taken as idle.
void SpendTime(Runtime& rt, std::uint64_t cycles);

}  // namespace runtime
