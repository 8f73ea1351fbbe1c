// A machine with the headless front end for the run-time tests: keys come from a key script,
// the screen is read back row by row.
#pragma once

#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "host/headless/key_script.h"
#include "host/headless/screen_dump.h"
#include "pc/machine.h"

namespace runtime_test {

inline pc::Settings SettingsWith(const std::string& name = "", const std::string& value = "") {
  pc::Settings settings;
  if (!name.empty()) settings.Set(name, value);
  return settings;
}

struct Bench {
  explicit Bench(const pc::Settings& settings = pc::Settings()) : machine(settings) { Keys(""); }
  ~Bench() { machine.SetHost(nullptr); }

  void Keys(const std::string& script) {
    host::ParsedScript parsed = host::ParseKeyScript(script);
    host = std::make_unique<host::HeadlessHost>(parsed.steps);
    machine.SetHost(host.get());
  }
  // One row of the screen without its trailing blanks.
  std::string Row(int row) {
    std::string text = host::ScreenRow(machine, row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  std::uint8_t Attribute(int row, int col) {
    const auto& video = machine.video();
    return machine.memory().Read8(
        video.PageSegment(video.active_page()),
        static_cast<std::uint16_t>(((row - 1) * video.mode().columns + col - 1) * 2 + 1));
  }

  pc::Machine machine;
  std::unique_ptr<host::HeadlessHost> host;
};

}  // namespace runtime_test
