// The processor time this process has used, for the benchmarks that measure idle cost.
#pragma once

#include <time.h>

namespace host_bench {

inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace host_bench
