// OUT and INP: a byte to or from an I/O port of the machine.
#pragma once

#include <cstdint>

namespace runtime {

class Runtime;

void Out(Runtime& rt, std::uint16_t port, std::uint8_t value);
std::uint8_t Inp(Runtime& rt, std::uint16_t port);

}  // namespace runtime
