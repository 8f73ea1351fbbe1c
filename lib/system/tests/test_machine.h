// A machine with a library on top, for the library's tests.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "lib/system/library.h"
#include "pc/io_bus.h"
#include "pc/machine.h"

namespace sys::testing {

struct LibraryOnMachine {
  explicit LibraryOnMachine(
      std::initializer_list<std::pair<std::string, std::string>> settings = {}) {
    pc::Settings s;
    for (const auto& [key, value] : settings) s.Set(key, value);
    machine = std::make_unique<pc::Machine>(s);
    lib = std::make_unique<Library>(*machine);
  }
  std::uint8_t Char(int row, int col, std::uint16_t segment = 0xB800) {
    return machine->memory().Read8(segment,
                                   static_cast<std::uint16_t>(((row - 1) * 80 + col - 1) * 2));
  }
  std::uint8_t Attr(int row, int col, std::uint16_t segment = 0xB800) {
    return machine->memory().Read8(segment,
                                   static_cast<std::uint16_t>(((row - 1) * 80 + col - 1) * 2 + 1));
  }
  std::string Row(int row, int col, int n, std::uint16_t segment = 0xB800) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(Char(row, col + i, segment));
    return s;
  }
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<Library> lib;
};

// Counts the reads of one port and passes them on to the device that had it.
class PortSpy : public pc::PortDevice {
 public:
  PortSpy(pc::Machine& machine, std::uint16_t port, pc::PortDevice& device)
      : machine_(machine), port_(port), device_(device) {
    machine_.io().Map(port, port, this);
  }
  ~PortSpy() override { machine_.io().Map(port_, port_, &device_); }
  std::uint8_t In(std::uint16_t port) override {
    ++reads;
    return device_.In(port);
  }
  void Out(std::uint16_t port, std::uint8_t value) override { device_.Out(port, value); }
  int reads = 0;

 private:
  pc::Machine& machine_;
  std::uint16_t port_;
  pc::PortDevice& device_;
};

// Feeds input the way the headless driver does: one step at each keyboard or mouse poll, each
// once the program has taken the keys before it.
class ScriptedInput : public pc::HostLink {
 public:
  using Step = std::function<void(pc::Machine&)>;
  void Key(std::uint16_t word) {
    steps_.push_back([word](pc::Machine& m) { m.keyboard().Push(word); });
  }
  void Keys(const std::string& text) {
    for (char c : text) Key(static_cast<std::uint8_t>(c));
  }
  void Extended(std::uint8_t scan) { Key(static_cast<std::uint16_t>(scan << 8)); }
  void Do(Step step) { steps_.push_back(std::move(step)); }
  void OnPoll(pc::Machine& machine, pc::PollKind kind) override {
    if (kind == pc::PollKind::kClock || steps_.empty()) return;
    if (!machine.keyboard().Empty()) return;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step(machine);
  }
  std::uint64_t OnIdle(pc::Machine&, std::uint64_t until) override { return until; }
  bool done() const { return steps_.empty(); }

 private:
  std::deque<Step> steps_;
};

}  // namespace sys::testing
