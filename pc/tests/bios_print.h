// Printing through the BIOS printer service, as a program does, for the printer tests.
#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"
#include "pc/regs.h"

namespace pc::testing {

// Sends the bytes to LPT1 (INT 17h service 0); returns the status of the last.
inline std::uint8_t PrintThroughBios(pc::Machine& m, const std::string& bytes) {
  std::uint8_t status = 0;
  for (char c : bytes) {
    pc::Regs r;
    r.set_ah(0x00);
    r.set_al(static_cast<std::uint8_t>(c));
    r.dx = 0;
    m.Int(0x17, r);
    status = r.ah();
  }
  return status;
}

}  // namespace pc::testing
