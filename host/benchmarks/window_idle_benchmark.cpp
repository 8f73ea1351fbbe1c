// What an idle window costs: a program waiting for a key with the cursor blinking, shown by
// the window front end on the X display in DISPLAY for 5 s (run under `xvfb-run` for a
// display without a graphics card), with the processor time the process used and its memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "host/benchmarks/process_cpu.h"
#include "host/window/window_front_end.h"
#include "pc/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

using host_bench::ProcessCpuSeconds;

// A line of /proc/self/status in kB (VmRSS, VmHWM).
double StatusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string word; in >> word;)
    if (word == key + ":") {
      double kb = 0;
      in >> kb;
      return kb;
    }
  return 0;
}

void BM_WindowWaitingForAKey(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no X display: run under xvfb-run");
    return;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  constexpr double kSeconds = 5.0, kSettle = 1.0;
  for (auto _ : state) {
    pc::Machine machine{pc::Settings()};
    double cpu0 = 0, wall = 0, cpu = 0;
    const std::string err = host::RunWindowFrontEnd(machine, [&] {
      const Clock::time_point start = Clock::now();
      Clock::time_point measured;
      bool measuring = false;
      for (;;) {
        machine.Poll(pc::PollKind::kKeyboard);
        const auto key = machine.keyboard().Pop();
        machine.AfterPoll(!key);
        const Clock::time_point now = Clock::now();
        // The window's opening is not counted.
        if (!measuring && now - start >= std::chrono::duration<double>(kSettle)) {
          measuring = true;
          measured = now;
          cpu0 = ProcessCpuSeconds();
        }
        if (measuring && now - measured >= std::chrono::duration<double>(kSeconds)) {
          wall = std::chrono::duration<double>(now - measured).count();
          cpu = ProcessCpuSeconds() - cpu0;
          return;
        }
      }
    });
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    state.counters["cpu_percent"] = cpu / wall * 100.0;
    state.counters["rss_mb"] = StatusKb("VmRSS") / 1024.0;
    state.counters["peak_rss_mb"] = StatusKb("VmHWM") / 1024.0;
  }
}
BENCHMARK(BM_WindowWaitingForAKey)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
