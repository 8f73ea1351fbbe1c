// The two simulation programs: discsimv (with the automatic measuring run and the help
// window) and the older discsim.
#pragma once

#include "apps/gas/gas_simulation.h"

namespace apps::gas {

class Discsimv : public GasSimulation {
 public:
  explicit Discsimv(runtime::Runtime& rt) : GasSimulation(rt, Variant::kWithAutoRun) {}
};

class Discsim : public GasSimulation {
 public:
  explicit Discsim(runtime::Runtime& rt) : GasSimulation(rt, Variant::kOlder) {}
};

}  // namespace apps::gas
