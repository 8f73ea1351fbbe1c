#include "pc/printer.h"

#include "pc/bios_data.h"
#include "pc/machine.h"
#include "text/cp437.h"

namespace pc {

bool ParsePrinterState(const std::string& text, PrinterState& state) {
  if (text == "ready")
    state = PrinterState::kReady;
  else if (text == "paper-out")
    state = PrinterState::kPaperOut;
  else if (text == "offline" || text == "off-line")
    state = PrinterState::kOffline;
  else if (text == "timeout" || text == "time-out")
    state = PrinterState::kTimeout;
  else
    return false;
  return true;
}

Printers::Printers(Machine& machine) : machine_(machine) {
  for (int i = 0; i < 3; ++i) {
    PrinterState s = PrinterState::kOffline;
    ParsePrinterState(machine.settings().Get("printer" + std::to_string(i + 1)), s);
    states_[i] = s;
  }
}

void Printers::SetState(int port, PrinterState state) {
  states_[port % 3] = state;
  machine_.Log("printer", "LPT" + std::to_string(port % 3 + 1) + " state " +
                              std::to_string(static_cast<int>(state)));
}

std::uint8_t Printers::Status(int port) const {
  switch (states_[port % 3]) {
    case PrinterState::kReady:
      return 0x90;  // not busy, selected
    case PrinterState::kPaperOut:
      return 0x38;  // paper out, selected, error
    case PrinterState::kOffline:
      return 0x08;  // not selected, error
    case PrinterState::kTimeout:
      return 0x11;  // selected, time-out
  }
  return 0;
}

void Printers::Take(int port, std::uint8_t byte) {
  printed_[port] += static_cast<char>(byte);
  if (byte == '\n' || byte == '\f') {
    Flush();
  } else if (byte != '\r') {
    line_[port] += static_cast<char>(byte);
  }
}

void Printers::Flush() {
  for (int p = 0; p < 3; ++p) {
    if (line_[p].empty() && printed_[p].empty()) continue;
    if (!line_[p].empty() || (!printed_[p].empty() && printed_[p].back() == '\n')) {
      machine_.Log("print", "LPT" + std::to_string(p + 1) + " \"" + cp437::ToUtf8(line_[p]) + "\"");
    }
    line_[p].clear();
  }
}

void Printers::Bios(Regs& r) {
  const int port = r.dx;
  if (port > 2 || machine_.memory().Read16(bda::kSegment, bda::kLptPorts + 2 * port) == 0) {
    r.set_ah(0x00);
    return;
  }
  switch (r.ah()) {
    case 0x00:
      if (states_[port] == PrinterState::kReady) {
        Take(port, r.al());
      } else if (states_[port] == PrinterState::kTimeout) {
        machine_.WaitTicks(18);  // the BIOS gives up after its time-out loop
      }
      r.set_ah(Status(port));
      return;
    case 0x01:
    case 0x02:
      r.set_ah(Status(port));
      return;
    default:
      return;
  }
}

}  // namespace pc
