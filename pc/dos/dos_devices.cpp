// DOS devices: the console, the printers and NUL, and the device names in every directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "pc/costs.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/names.h"
#include "pc/machine.h"

namespace pc {

using namespace dos;

// --- Devices -----------------------------------------------------------------------------------

void Dos::ConsoleWrite(std::string_view text) {
  // Through the video BIOS, so that a graphics mode's teletype draws it too.
  for (char c : text) {
    Regs r;
    r.set_ah(0x0E);
    r.set_al(static_cast<std::uint8_t>(c));
    r.set_bl(0x07);
    // Byte 62h of the BIOS data area holds the active display page, so text follows a program that
    // has switched pages.
    r.set_bh(machine_.memory().Read8(0x40, 0x62));
    machine_.Int(0x10, r);
  }
  machine_.NoteOutput();
}

// Printer bytes go out one at a time through INT 17h. A device that is neither console nor printer
// discards the data and still reports it all as written.
std::uint16_t Dos::DeviceWrite(int device, std::span<const std::uint8_t> data,
                               std::uint16_t& count) {
  count = 0;
  const std::size_t n = std::min<std::size_t>(data.size(), 0xFFFF);
  if (device == kDeviceCon) {
    ConsoleWrite(std::string_view(reinterpret_cast<const char*>(data.data()), n));
  } else if (device == kDevicePrn || (device >= kDeviceLpt1 && device < kDeviceLpt1 + 3)) {
    const std::uint16_t port =
        device == kDevicePrn ? 0 : static_cast<std::uint16_t>(device - kDeviceLpt1);
    for (std::size_t i = 0; i < n; ++i) {
      for (;;) {
        Regs r;
        r.set_ah(0x00);
        r.set_al(data[i]);
        r.dx = port;
        machine_.Int(0x17, r);
        const std::uint8_t status = r.ah();
        std::uint8_t code;
        // Paper out is tested first, so a status of 0x28, with the I/O error bit set too, counts
        // as out of paper and not as not ready.
        if (status & 0x20) {
          code = kCritOutOfPaper;
        } else if (status & 0x09) {
          code = kCritNotReady;
        } else {
          break;
        }
        std::uint16_t error;
        // The device goes in as a negative number (device 0 becomes -1) to keep it apart from
        // drive numbers. A retry sends the same byte again; on failure `count` holds the bytes
        // already printed.
        if (!CriticalError(-device - 1, code, true, 0, error)) return error;
      }
      retries_ = 0;
      count = static_cast<std::uint16_t>(i + 1);
    }
  }
  count = static_cast<std::uint16_t>(n);
  return Succeed();
}

std::uint16_t Dos::ReadLineFromConsole(std::uint16_t max, std::string& line) {
  line.clear();
  for (;;) {
    Regs k;
    k.set_ah(0x00);
    machine_.Int(0x16, k);
    const auto c = static_cast<char>(k.al());
    if (c == 3) {  // Ctrl+C
      ConsoleWrite("^C\r\n");
      RaiseBreak();
      line.clear();
      continue;
    }
    if (c == '\r') {
      ConsoleWrite("\r");
      return kOk;
    }
    if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        ConsoleWrite("\b \b");
      }
      continue;
    }
    if (k.al() == 0 || k.al() == 0xE0) continue;  // extended keys edit nothing here
    // One place is kept for the carriage return: a `max` of 128 takes 127 characters. Further keys
    // are dropped without echo, while backspace and Enter still work.
    if (line.size() + 1 < max) {
      line += c;
      ConsoleWrite(std::string(1, c));
    }
  }
}

// Console input is read by the line and handed out in pieces. "DIR" is kept as five bytes with CR
// LF, so a read of 3 gets "DIR" and the next read gets CR LF without waiting for a key.
std::uint16_t Dos::DeviceRead(int device, std::span<std::uint8_t> buffer, std::uint16_t& count) {
  count = 0;
  if (device != kDeviceCon) return Succeed();
  if (console_pending_.empty()) {
    std::string line;
    ReadLineFromConsole(128, line);
    ConsoleWrite("\n");
    console_pending_ = line + "\r\n";
  }
  const std::size_t n = std::min<std::size_t>({buffer.size(), console_pending_.size(), 0xFFFF});
  std::copy_n(console_pending_.begin(), n, buffer.begin());
  console_pending_.erase(0, n);
  count = static_cast<std::uint16_t>(n);
  return Succeed();
}

}  // namespace pc
