// SavePcxEga: the 16-colour screen as a version 5, four-plane, run-length encoded PCX file.
#include <array>

#include "lib/system/machine_access.h"
#include "lib/system/pcx.h"
#include "lib/system/pcx_dos.h"
#include "pc/machine.h"

namespace sys {

namespace {

// Sixteen colours of three bytes, which fill header bytes 16 to 63 whatever colours the screen is
// using.
constexpr std::uint8_t kDefaultPcxPalette[48] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0x00, 0xAA, 0xAA, 0xAA, 0x00, 0x00, 0xAA,
    0x00, 0xAA, 0xAA, 0x55, 0x00, 0xAA, 0xAA, 0xAA, 0x55, 0x55, 0x55, 0x00, 0x00, 0xFF, 0x00, 0xFF,
    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF};

constexpr std::size_t kOutputBlock = 512;

// PCX stores 16-bit fields low byte first.
void Put16(std::array<std::uint8_t, 128>& h, std::size_t at, std::int16_t v) {
  h[at] = static_cast<std::uint8_t>(v & 0xFF);
  h[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// count must be 1 to 63, so that 0xC0 + count fits in a byte. A single value from 0xC0 up needs
// the two-byte form because a reader would otherwise take it for a count.
void EmitRun(std::uint8_t value, int count, std::vector<std::uint8_t>& out) {
  if (count == 1 && value < 0xC0) {
    out.push_back(value);
  } else {
    out.push_back(static_cast<std::uint8_t>(0xC0 + count));
    out.push_back(value);
  }
}

}  // namespace

void EncodePcxRow(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out) {
  if (row.empty()) return;
  std::uint8_t value = row[0];
  int count = 1;
  for (std::size_t i = 1; i < row.size(); ++i) {
    // A run also ends at 63, the largest count the code can hold: 80 equal bytes v become 0xFF v
    // (63) and 0xD1 v (17).
    if (row[i] != value || count == 63) {
      EmitRun(value, count, out);
      value = row[i];
      count = 1;
    } else {
      ++count;
    }
  }
  // The last run is still pending when the loop ends. Writing it here also means that no run
  // crosses into the next row or plane.
  EmitRun(value, count, out);
}

std::int16_t SavePcxEga(Library& lib, const std::string& file) {
  PcxReadState& st = lib.PcxState;
  pc::Regs r;
  // BIOS service 0Fh returns the current video mode in AL, which decides the number of rows.
  r.set_ah(0x0F);
  MachineAccess::Of(lib).Int(0x10, r);
  const std::int16_t xmax = 639;
  const std::int16_t ymax = static_cast<std::int8_t>(r.al()) <= 0x10 ? 349 : 479;
  // PcxState is shared with OpenPcx: the right and bottom limits are overwritten here, while XMin
  // and YMin are used as they stand, 0 unless a picture was opened before.
  st.XMax = xmax;
  st.YMax = ymax;

  std::uint16_t handle = 0;
  if (!pcx_dos::Create(lib, file, handle)) return -1;
  // From here on the file is open, so a failed write must go through this to release the handle.
  auto fail = [&] {
    pcx_dos::Close(lib, handle);
    return std::int16_t{-1};
  };

  std::array<std::uint8_t, 128> header{};
  header[0] = 0x0A;
  header[1] = 0x05;
  header[2] = 0x01;
  header[3] = 0x01;
  Put16(header, 4, st.XMin);
  Put16(header, 6, st.YMin);
  Put16(header, 8, xmax);
  Put16(header, 10, ymax);
  Put16(header, 12, static_cast<std::int16_t>(xmax + 1));
  Put16(header, 14, static_cast<std::int16_t>(ymax + 1));
  std::copy(std::begin(kDefaultPcxPalette), std::end(kDefaultPcxPalette), header.begin() + 16);
  header[64] = 0;
  header[65] = 4;
  // 640 pixels at one bit each make 80 bytes per plane row, which must agree with the row buffer
  // and the address step below.
  Put16(header, 66, static_cast<std::int16_t>((xmax + 1) / 8));
  if (!pcx_dos::Write(lib, handle, header)) return fail();

  pc::Memory& mem = MachineAccess::Of(lib).memory();
  std::vector<std::uint8_t> out;
  out.reserve(kOutputBlock + 2 * 80);
  std::array<std::uint8_t, 80> row{};
  for (int y = st.YMin; y <= ymax; ++y) {
    // A PCX line holds its planes one after another, so all four are read before moving down. The
    // register selects the plane that CPU reads return; plane 2 is sent as 0x0204.
    for (std::uint8_t p = 0; p < 4; ++p) {
      MachineAccess::Of(lib).Out16(0x3CE,
                                   static_cast<std::uint16_t>(0x04 | (p << 8)));  // read map select
      const auto start = static_cast<std::uint16_t>(y * 80 + st.XMin);
      mem.ReadBlock(0xA000, start, row);
      EncodePcxRow(row, out);
      // One block per pass is enough: fewer than 512 bytes were waiting and a row adds at most
      // 160, so fewer than 512 remain after the erase.
      if (out.size() >= kOutputBlock) {
        if (!pcx_dos::Write(lib, handle, std::span(out).first(kOutputBlock))) return fail();
        out.erase(out.begin(), out.begin() + kOutputBlock);
      }
    }
  }
  // Writes the remainder shorter than a block.
  if (!out.empty() && !pcx_dos::Write(lib, handle, out)) return fail();
  return pcx_dos::Close(lib, handle) ? 0 : -1;
}

}  // namespace sys
