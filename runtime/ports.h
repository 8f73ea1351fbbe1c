// OUT and INP: a byte to or from an I/O port of the machine.
#pragma once

#include <cstdint>

namespace pc {
class Machine;
}

namespace runtime {

void Out(pc::Machine& machine, std::uint16_t port, std::uint8_t value);
std::uint8_t Inp(pc::Machine& machine, std::uint16_t port);

}  // namespace runtime
