#include "runtime/ports.h"

#include "pc/machine.h"

namespace runtime {

void Out(pc::Machine& machine, std::uint16_t port, std::uint8_t value) {
  machine.Out(port, value);
}

std::uint8_t Inp(pc::Machine& machine, std::uint16_t port) {
  return machine.In(port);
}

}  // namespace runtime
