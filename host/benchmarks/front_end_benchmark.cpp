// What an interactive front end costs: the CPU used while a program waits for a key (as
// `inhalt` does at its menu) with virtual time held to wall time, and how long a key takes
// from the host to the screen. The device here waits on a pipe the way the terminal waits on
// its input, and presents nothing but the moment; the display's own drawing is not counted.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "host/benchmarks/process_cpu.h"
#include "host/interactive/interactive_host.h"
#include "pc/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

using host_bench::ProcessCpuSeconds;

// A front end whose input is a pipe: each byte written is a key.
class PipeDevice : public host::FrontEndDevice {
 public:
  PipeDevice() {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~PipeDevice() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  int write_end() const { return fds_[1]; }

  bool Pump(pc::Machine& machine, Clock::duration timeout) override {
    if (stop_ || Clock::now() >= end_) {
      machine.RequestHalt("done");
      return true;
    }
    pollfd p{fds_[0], POLLIN, 0};
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    if (poll(&p, 1, static_cast<int>(std::min<long long>(ms, 1000))) <= 0) return false;
    char bytes[16];
    const ssize_t n = read(fds_[0], bytes, sizeof bytes);
    // Through the type-ahead queue, as the terminal does.
    for (ssize_t i = 0; i < n; ++i) keys().Push(static_cast<std::uint8_t>(bytes[i]));
    return n > 0;
  }
  void Present(pc::Machine& machine, const host::BlinkPhase&) override {
    ++presents_;
    // The program shows the last key in the first cell.
    const std::uint8_t shown = machine.memory().Raw(0xB8000);
    if (presents_ == 1) last_shown_ = shown;
    if (shown != last_shown_) {
      last_shown_ = shown;
      shown_at_.push_back(Clock::now());
    }
  }

  Clock::time_point end_ = Clock::time_point::max();
  std::atomic<bool> stop_{false};
  long presents_ = 0;
  std::uint8_t last_shown_ = 0;
  std::vector<Clock::time_point> shown_at_;

 private:
  int fds_[2];
};

// The program: polls the keyboard and shows each key in the top left cell.
void WaitForKeys(pc::Machine& m) {
  for (;;) {
    m.Poll(pc::PollKind::kKeyboard);
    auto key = m.keyboard().Pop();
    m.AfterPoll(!key);
    if (key) m.memory().Write8(0xB800, 0, static_cast<std::uint8_t>(*key & 0xFF));
  }
}

void Run(pc::Machine& machine, PipeDevice& device) {
  host::InteractiveHost host(device);
  machine.SetHost(&host);
  try {
    WaitForKeys(machine);
  } catch (const pc::MachineHalt&) {
  }
  machine.SetHost(nullptr);
}

// 30 s of waiting, measured over 3 s of wall time and scaled.
void BM_CpuWhileWaitingForAKey(benchmark::State& state) {
  constexpr double kMeasured = 3.0, kReported = 30.0;
  for (auto _ : state) {
    pc::Machine machine{pc::Settings()};
    PipeDevice device;
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = Clock::now();
    device.end_ = wall0 + std::chrono::milliseconds(static_cast<int>(kMeasured * 1000));
    Run(machine, device);
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    const double cpu = ProcessCpuSeconds() - cpu0;
    state.counters["cpu_ms_per_30s"] = cpu / wall * kReported * 1000.0;
    state.counters["cpu_percent"] = cpu / wall * 100.0;
    state.counters["virtual_s_per_wall_s"] = machine.clock().seconds_elapsed() / wall;
  }
}
BENCHMARK(BM_CpuWhileWaitingForAKey)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keys typed at uneven moments while the program waits; from the byte's arrival to the
// present that shows it.
void BM_KeyToScreenLatency(benchmark::State& state) {
  constexpr int kKeys = 20;
  for (auto _ : state) {
    pc::Machine machine{pc::Settings()};
    PipeDevice device;
    std::vector<Clock::time_point> typed;
    std::thread typist([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      for (int i = 0; i < kKeys; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(37 + 11 * (i % 5)));
        const char key = static_cast<char>('a' + i);
        typed.push_back(Clock::now());
        if (write(device.write_end(), &key, 1) != 1) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      device.stop_ = true;
      const char wake = 0;
      (void)!write(device.write_end(), &wake, 1);
    });
    Run(machine, device);
    typist.join();
    double sum = 0, worst = 0;
    const std::size_t n = std::min(typed.size(), device.shown_at_.size());
    for (std::size_t i = 0; i < n; ++i) {
      const double ms =
          std::chrono::duration<double, std::milli>(device.shown_at_[i] - typed[i]).count();
      sum += ms;
      worst = std::max(worst, ms);
    }
    state.counters["keys_shown"] = static_cast<double>(n);
    state.counters["mean_ms"] = n ? sum / n : 0;
    state.counters["max_ms"] = worst;
  }
}
BENCHMARK(BM_KeyToScreenLatency)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
