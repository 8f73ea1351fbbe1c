// Busy-waits on the seconds since midnight, as the small programs make them.
#pragma once

namespace runtime {
class Runtime;
}

namespace apps::shared {

// Polls the clock until it has moved on by `seconds` from its value at the call. A wait that
// spans midnight (the clock starts again at 0) ends there.
void WaitClockSeconds(runtime::Runtime& rt, float seconds);

}  // namespace apps::shared
