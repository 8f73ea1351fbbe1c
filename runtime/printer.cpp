/*
 * Sends text byte by byte through INT 17h and checks the status after each one, so an error ends
 * the text at the byte that met it.
 */
#include "runtime/printer.h"

#include "pc/machine.h"
#include "runtime/errors.h"

namespace runtime {

void Printer::Send(unsigned char byte) {
  pc::Regs r;
  r.set_ah(0x00);
  r.set_al(byte);
  r.dx = 0;  // LPT1
  machine_.Int(0x17, r);
  const std::uint8_t status = r.ah();
  // The first match decides: with 0x20 and 0x08 both set, out of paper is raised.
  if (status & 0x01) Raise(err::kDeviceTimeout);
  if (status & 0x20) Raise(err::kOutOfPaper);
  if ((status & 0x08) || !(status & 0x10)) Raise(err::kDeviceFault);
}

void Printer::Print(const std::string& text) {
  for (char c : text) Send(static_cast<unsigned char>(c));
}

void Printer::PrintLine(const std::string& text) {
  Print(text);
  Send('\r');
  Send('\n');
}

}  // namespace runtime
