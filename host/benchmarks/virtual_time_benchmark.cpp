// How fast the machine runs headless: virtual seconds per wall-clock second for programs that
// poll the keyboard and the clock, and the time from the start of a session to its first screen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/session.h"
#include "lib/system/library.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "pc/machine.h"

namespace {

constexpr double kVirtualSeconds = 600;

// Waits for a key while watching the clock, as the programs' key readers do; with
// `show_clock` it writes the tick count whenever it changes, as a clock display does.
class PollingProgram : public pc::Program {
 public:
  explicit PollingProgram(bool show_clock) : show_clock_(show_clock) {}
  pc::ExitStatus Run(pc::Machine& m, const std::string&) override {
    sys::Library lib(m);
    const std::int32_t start = sys::GetTicks(lib);
    std::int32_t shown = -1;
    const auto end = static_cast<std::int32_t>(kVirtualSeconds * pc::VirtualClock::kTicksPerSecond);
    for (;;) {
      pc::Regs r;
      r.ax = 0x0100;
      m.Int(0x16, r);
      const std::int32_t now = sys::GetTicks(lib) - start;
      if (now >= end) return {};
      if (show_clock_ && now != shown) {
        shown = now;
        sys::PrintAt(lib, sys::LongToText(lib, now), 1, 1, 0x1F);
      }
    }
  }

 private:
  bool show_clock_;
};

class FirstScreen : public pc::Program {
 public:
  pc::ExitStatus Run(pc::Machine& m, const std::string&) override {
    sys::Library lib(m);
    sys::ClearArea(lib, 1, 1, 25, 80, 0x17);
    sys::DrawFrame(lib, 1, 1, 25, 80, 2, 0x1F);
    sys::PrintAt(lib, "TBX", 12, 38, 0x1E);
    return {};
  }
};

host::SessionResult Run(const std::string& name,
                        const std::function<std::unique_ptr<pc::Program>()>& make) {
  host::SessionOptions options;
  options.frontend = "headless";
  options.program = name;
  host::SessionHooks hooks;
  hooks.before_run = [&](pc::Machine& m) { m.programs().Add(name, make); };
  return host::RunSession(options, hooks);
}

void VirtualTime(benchmark::State& state, bool show_clock) {
  for (auto _ : state) {
    auto result =
        Run("poll", [show_clock] { return std::make_unique<PollingProgram>(show_clock); });
    benchmark::DoNotOptimize(result);
  }
  state.counters["virtual_s_per_s"] = benchmark::Counter(
      kVirtualSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_IdleKeyAndClockPolls(benchmark::State& state) {
  VirtualTime(state, false);
}
void BM_ClockDisplayWhilePolling(benchmark::State& state) {
  VirtualTime(state, true);
}

void BM_StartToFirstScreen(benchmark::State& state) {
  for (auto _ : state) {
    auto result = Run("first", [] { return std::make_unique<FirstScreen>(); });
    benchmark::DoNotOptimize(result);
  }
}

BENCHMARK(BM_IdleKeyAndClockPolls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockDisplayWhilePolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstScreen)->Unit(benchmark::kMillisecond);

}  // namespace
