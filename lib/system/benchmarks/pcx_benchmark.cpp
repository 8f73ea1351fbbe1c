// Decoding a 640×350 four-plane picture through OpenPcx and ShowPcxEga, and encoding the
// screen through SavePcxEga, on the virtual PC with its DOS on a temporary folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "lib/system/library.h"
#include "lib/system/pcx.h"
#include "pc/machine.h"

namespace {

// Sets up a machine whose drive C is a host folder, draws a test picture and saves it as the
// decoder's input.
class PcxBench {
 public:
  PcxBench() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tbx-pcx-bench-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so pattern then holds the real
    // folder name.
    dir_ = ::mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
    pc::Settings s;
    s.Set("drive.C", dir_);
    machine_ = std::make_unique<pc::Machine>(s);
    lib_ = std::make_unique<sys::Library>(*machine_);
    pc::Regs r;
    // Video BIOS mode 0x10, 640×350 in 16 colours, has to be set before pixels are drawn.
    r.ax = 0x0010;
    machine_->Int(0x10, r);
    // A measurement graphic's look: a frame, a grid, curves and some text-like noise.
    std::mt19937 rng(1);
    auto& g = machine_->graphics();
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        // Later tests win: at x = 0, y = 175 the grid gives 7, then the curve makes it 14. The
        // fixed seed gives the same noise each time.
        int c = 1;
        if (x % 64 == 0 || y % 35 == 0) c = 7;
        if (y == 175 + static_cast<int>(100 * std::sin(x / 50.0))) c = 14;
        if (y > 320 && (rng() % 5 == 0)) c = 15;
        g.WritePixel(x, y, c);
      }
    }
    sys::SavePcxEga(*lib_, "BENCH.PCX");
  }
  ~PcxBench() { std::filesystem::remove_all(dir_); }
  sys::Library& lib() { return *lib_; }

 private:
  std::string dir_;
  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<sys::Library> lib_;
};

PcxBench& Bench() {
  // Built on first use and shared by both benchmarks, so drawing and saving stay outside the timed
  // loops.
  static PcxBench bench;
  return bench;
}

void BM_DecodeFourPlanePicture(benchmark::State& state) {
  sys::Library& lib = Bench().lib();
  std::string header(836, '\0');
  for (auto _ : state) {
    // Success is -1 here but 0 from SavePcxEga. Opening is part of the measured time.
    if (sys::OpenPcx(lib, "BENCH.PCX", header) != -1) state.SkipWithError("OpenPcx failed");
    sys::ShowPcxEga(lib, 0);
  }
}
BENCHMARK(BM_DecodeFourPlanePicture)->Unit(benchmark::kMillisecond);

void BM_EncodeFourPlanePicture(benchmark::State& state) {
  sys::Library& lib = Bench().lib();
  for (auto _ : state) {
    // Writes to a file of its own, which leaves the decoder's input as it was.
    if (sys::SavePcxEga(lib, "OUT.PCX") != 0) state.SkipWithError("SavePcxEga failed");
  }
}
BENCHMARK(BM_EncodeFourPlanePicture)->Unit(benchmark::kMillisecond);

}  // namespace
