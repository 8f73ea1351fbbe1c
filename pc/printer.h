// The parallel printers behind INT 17h: a status per port (ready, paper out, off-line, time-out)
// and every byte a ready printer receives.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pc {

class Machine;
struct Regs;

enum class PrinterState { kReady, kPaperOut, kOffline, kTimeout };

bool ParsePrinterState(const std::string& text, PrinterState& state);

class Printers {
 public:
  explicit Printers(Machine& machine);

  void SetState(int port, PrinterState state);  // port 0..2
  PrinterState state(int port) const { return states_[port % 3]; }
  const std::string& printed(int port) const { return printed_[port % 3]; }
  std::uint8_t Status(int port) const;

  void Bios(Regs& r);  // INT 17h
  void Flush();        // logs a line still being printed

 private:
  void Take(int port, std::uint8_t byte);

  Machine& machine_;
  std::array<PrinterState, 3> states_{};
  std::array<std::string, 3> printed_;
  std::array<std::string, 3> line_;
};

}  // namespace pc
