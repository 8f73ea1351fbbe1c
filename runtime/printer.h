// LPRINT: lines to the first parallel printer through the BIOS printer service (INT 17h).
// A printer that is not ready raises 24 (time-out), 25 (device fault, off-line) or 27 (out of
// paper).
#pragma once

#include <string>

namespace pc {
class Machine;
}

namespace runtime {

class Printer {
 public:
  explicit Printer(pc::Machine& machine) : machine_(machine) {}

  // The text without a line end.
  void Print(const std::string& text);
  // The text and CR LF.
  void PrintLine(const std::string& text = "");
  // One byte as it is (form feeds, printer codes).
  void Send(unsigned char byte);

 private:
  pc::Machine& machine_;
};

}  // namespace runtime
