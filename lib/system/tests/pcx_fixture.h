// A machine with drive C: on a temporary folder and the library on top, for the PCX tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lib/system/library.h"
#include "pc/machine.h"
#include "pc/tests/dos_test_util.h"

namespace pcx_test {

// The order of the fields matters: they are destroyed in reverse, so the library goes before the
// machine it refers to, and the temporary folder outlives both. The drive options are appended to
// the folder path as they stand, so a caller passes them with their leading comma, as in
// ",readonly".
struct PcxMachine {
  explicit PcxMachine(const std::string& adapter = "vga", const std::string& drive_options = "") {
    pc::Settings s;
    EXPECT_FALSE(s.Set("adapter", adapter));
    EXPECT_FALSE(s.Set("drive.C", dir.path() + drive_options));
    machine = std::make_unique<pc::Machine>(s);
    lib = std::make_unique<sys::Library>(*machine);
  }
  void SetMode(std::uint8_t mode) {
    pc::Regs r;
    r.ax = mode;
    machine->Int(0x10, r);
  }
  std::string HostPath(const std::string& name) const { return dir / name; }

  pc::testing::TempDir dir;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<sys::Library> lib;
};

// A PCX header with the fields the decoders use.
inline std::string PcxHeader(int bits, int planes, int bytes_per_line, int xmax, int ymax,
                             int ymin = 0, int encoding = 1) {
  std::string h(128, '\0');
  // Stores the low byte first: 349 (0x15D) becomes 5D 01. Only the low 16 bits are kept, so a
  // negative ymin goes in as two's complement.
  auto put16 = [&](int at, int v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = static_cast<char>(encoding);
  h[3] = static_cast<char>(bits);
  put16(6, ymin);
  put16(8, xmax);
  put16(10, ymax);
  put16(12, xmax + 1);
  put16(14, ymax + 1);
  h[65] = static_cast<char>(planes);
  put16(66, bytes_per_line);
  return h;
}

// The name goes into the shell command unquoted, so it must be a plain command name or path
// without spaces.
inline bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace pcx_test
