/*
 * Passes single-byte port writes and reads on to the machine that MachineAccess reaches through
 * the run time.
 */
#include "runtime/ports.h"

#include "pc/machine.h"
#include "runtime/machine_access.h"

namespace runtime {

void Out(Runtime& rt, std::uint16_t port, std::uint8_t value) {
  MachineAccess::Of(rt).Out(port, value);
}

std::uint8_t Inp(Runtime& rt, std::uint16_t port) {
  return MachineAccess::Of(rt).In(port);
}

}  // namespace runtime
