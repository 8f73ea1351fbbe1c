/*
 * Spins on the clock without yielding, returning at the first reading that reaches the target or
 * falls below the start.
 */
#include "apps/small/shared/clock_wait.h"

#include "runtime/runtime.h"

namespace apps::shared {

void WaitClockSeconds(runtime::Runtime& rt, float seconds) {
  const float start = rt.clock.Timer();
  for (;;) {
    const float now = rt.clock.Timer();
    if (now >= start + seconds || now < start) return;
  }
}

}  // namespace apps::shared
