// The machine a program's library works on, for the library's own routines only: a program
// reaches the machine through the routines, never by itself.
//
//   MachineAccess::Of(lib).Int(0x21, r);
#pragma once

#include "lib/system/library.h"

namespace sys {

class MachineAccess {
 public:
  static pc::Machine& Of(const Library& lib) { return lib.machine_; }
};

}  // namespace sys
