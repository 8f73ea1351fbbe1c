// The machine behind a program's run time, for the run time's own statements and the routine
// library only: a program reaches the machine through what those offer, never by itself.
//
//   pc::Machine& machine = runtime::MachineAccess::Of(rt);
#pragma once

#include "runtime/runtime.h"

namespace runtime {

class MachineAccess {
 public:
  static pc::Machine& Of(Runtime& rt) { return rt.machine_; }
};

}  // namespace runtime
