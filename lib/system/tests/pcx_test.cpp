#include "lib/system/pcx.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "lib/system/graphics.h"
#include "lib/system/tests/pcx_fixture.h"

namespace {

using pcx_test::PcxHeader;
using pcx_test::PcxMachine;

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

std::string Palette768() {
  std::string p(768, '\0');
  for (int i = 0; i < 768; ++i) p[i] = static_cast<char>(i * 7 + 3);
  return p;
}

// Decodes a 256-colour picture of one 320-byte line per row and returns the first bytes of
// video memory.
std::string DecodeVga256(PcxMachine& m, const std::string& data, int rows, std::size_t want) {
  m.dir.Write("P.PCX", PcxHeader(8, 1, 320, 319, rows - 1) + data + Palette768());
  m.SetMode(0x13);
  std::string header(836, '\0');
  EXPECT_EQ(sys::OpenPcx(*m.lib, "P.PCX", header), -1);
  sys::ShowPcxVga256(*m.lib, 0);
  std::string out;
  for (std::size_t i = 0; i < want; ++i) {
    out += static_cast<char>(m.machine->memory().Read8(0xA000, static_cast<std::uint16_t>(i)));
  }
  return out;
}

TEST(PcxRead, RunLengthCodes) {
  PcxMachine m;
  // 0xC3 0x55: three bytes 0x55; 0xC0: the data byte 0xC0; 0xC1 0xC7: one 0xC7; runs go on
  // across the end of a line.
  std::string data = Bytes({0xC3, 0x55, 0xC0, 0xC1, 0xC7, 0x01});
  data += std::string(312, '\x02');
  data += Bytes({0xC4, 0x33});  // two bytes end line 0, two begin line 1
  EXPECT_EQ(DecodeVga256(m, data, 2, 322), Bytes({0x55, 0x55, 0x55, 0xC0, 0xC7, 0x01}) +
                                               std::string(312, '\x02') +
                                               Bytes({0x33, 0x33, 0x33, 0x33}));
}

TEST(PcxRead, BlocksWithTheLookAheadByte) {
  // Random data and runs; the run pairs fall on every position of the 512-byte blocks, among
  // them a count byte as byte 512 of a block with its data byte as the look-ahead.
  for (int shift = 0; shift < 3; ++shift) {
    PcxMachine m;
    std::mt19937 rng(static_cast<unsigned>(shift));
    std::string data, expected;
    data.append(static_cast<std::size_t>(511 - shift), '\x07');
    expected.append(static_cast<std::size_t>(511 - shift), '\x07');
    data += Bytes({0xC5, 0xAB});
    expected += std::string(5, '\xAB');
    while (expected.size() < 320 * 40) {
      const int kind = static_cast<int>(rng() % 3);
      const auto v = static_cast<char>(rng() % 256);
      if (kind == 0 && static_cast<unsigned char>(v) < 0xC0) {
        data += v;
        expected += v;
      } else {
        const int n = 1 + static_cast<int>(rng() % 63);
        data += static_cast<char>(0xC0 + n);
        data += v;
        expected.append(static_cast<std::size_t>(n), v);
      }
    }
    expected.resize(320 * 40);
    EXPECT_EQ(DecodeVga256(m, data, 40, expected.size()), expected) << shift;
  }
}

TEST(PcxRead, OpenChecksTheHeaderAndKeepsItsFields) {
  PcxMachine m;
  std::string header(836, '\0');
  m.dir.Write("BAD.PCX", PcxHeader(1, 4, 80, 639, 349, 0, /*encoding=*/0));
  EXPECT_EQ(sys::OpenPcx(*m.lib, "BAD.PCX", header), 0);
  EXPECT_FALSE(m.lib->PcxState.FileOpen);
  EXPECT_EQ(sys::OpenPcx(*m.lib, "MISSING.PCX", header), 0);
  EXPECT_EQ(sys::OpenPcx(*m.lib, "", header), 0);
  m.dir.Write("SHORT.PCX", PcxHeader(1, 4, 80, 639, 349).substr(0, 100));
  EXPECT_EQ(sys::OpenPcx(*m.lib, "SHORT.PCX", header), 0);
  m.dir.Write("GOOD.PCX", PcxHeader(1, 4, 80, 639, 349, 10));
  std::string small(835, '\0');
  EXPECT_EQ(sys::OpenPcx(*m.lib, "GOOD.PCX", small), 0);
  EXPECT_FALSE(m.lib->PcxState.FileOpen);
  EXPECT_EQ(sys::OpenPcx(*m.lib, "good.pcx", header), -1);
  EXPECT_TRUE(m.lib->PcxState.FileOpen);
  EXPECT_EQ(header.substr(0, 68), PcxHeader(1, 4, 80, 639, 349, 10).substr(0, 68));
  EXPECT_EQ(header.substr(68), std::string(768, '\0'));
  const sys::PcxReadState& st = m.lib->PcxState;
  EXPECT_EQ(st.YMin, 10);
  EXPECT_EQ(st.YMax, 349);
  EXPECT_EQ(st.Planes, 4);
  EXPECT_EQ(st.BytesPerLine, 80);
  EXPECT_EQ(st.BitsPerPixel, 1);
  // A second open closes the first file (its handle is free again).
  const std::uint16_t first = st.FileHandle;
  EXPECT_EQ(sys::OpenPcx(*m.lib, "GOOD.PCX", header), -1);
  EXPECT_EQ(st.FileHandle, first);
  sys::ShowPcxEga(*m.lib, 0);
  EXPECT_FALSE(st.FileOpen);
}

TEST(PcxRead, TwoHundredFiftySixColourPaletteFromTheFileEnd) {
  PcxMachine m;
  const std::string palette = Palette768();
  std::string data = Bytes({0xC2, 0x09}) + std::string(318, '\x04');
  m.dir.Write("V.PCX", PcxHeader(8, 1, 320, 319, 5, 5) + data + palette);
  m.SetMode(0x13);
  std::string header(900, 'x');
  ASSERT_EQ(sys::OpenPcx(*m.lib, "V.PCX", header), -1);
  EXPECT_EQ(header.substr(68, 768), palette);
  EXPECT_EQ(header.substr(836), std::string(64, 'x'));
  sys::ShowPcxVga256(*m.lib, 0);  // line ymin (5) at the top, data from offset 128
  auto& mem = m.machine->memory();
  EXPECT_EQ(mem.Read8(0xA000, 0), 0x09);
  EXPECT_EQ(mem.Read8(0xA000, 1), 0x09);
  EXPECT_EQ(mem.Read8(0xA000, 2), 0x04);
  EXPECT_EQ(mem.Read8(0xA000, 320), 0x00);  // the file ends before a second line would
}

TEST(PcxRead, CgaAndHerculesLinePlacement) {
  {
    PcxMachine m("cga");
    std::string data;
    for (int y = 0; y < 4; ++y) data += Bytes({0xC0 + 63, y + 1, 0xC0 + 17, y + 1});
    m.dir.Write("C.PCX", PcxHeader(2, 1, 80, 319, 3) + data);
    m.SetMode(0x04);
    std::string header(836, '\0');
    ASSERT_EQ(sys::OpenPcx(*m.lib, "C.PCX", header), -1);
    sys::ShowPcxCga(*m.lib, 0);
    auto& mem = m.machine->memory();
    EXPECT_EQ(mem.Read8(0xB800, 0), 1);
    EXPECT_EQ(mem.Read8(0xB800, 8192), 2);
    EXPECT_EQ(mem.Read8(0xB800, 80 + 79), 3);
    EXPECT_EQ(mem.Read8(0xB800, 8192 + 80), 4);
    EXPECT_EQ(mem.Read8(0xB800, 160), 0);
  }
  {
    PcxMachine m("hercules");
    std::string data;
    for (int y = 0; y < 5; ++y) data += Bytes({0xC0 + 45, y + 1, 0xC0 + 45, y + 1});
    m.dir.Write("H.PCX", PcxHeader(1, 1, 90, 719, 4) + data);
    std::int16_t keep = 0;
    sys::SetHerculesGraphics(*m.lib, keep);
    std::string header(836, '\0');
    ASSERT_EQ(sys::OpenPcx(*m.lib, "H.PCX", header), -1);
    sys::ShowPcxHercules(*m.lib, 0);
    auto& mem = m.machine->memory();
    for (int y = 0; y < 5; ++y) {
      EXPECT_EQ(mem.Read8(0xB000, static_cast<std::uint16_t>((y % 4) * 8192 + (y / 4) * 90 + 89)),
                y + 1);
    }
    EXPECT_EQ(m.machine->graphics().ReadPixel(7, 4), 1);  // 0x05: bit 0 of byte 0 of row 4
  }
}

TEST(PcxRead, HostileHeadersStayInsideVideoMemory) {
  // Huge sizes, bytes per line beyond the screen and pages past the memory: what lands
  // outside the adapter's memory is dropped, and decoding ends.
  struct Case {
    int bits, planes, bytes_per_line, ymax, ymin;
    std::int16_t page;
  };
  const Case cases[] = {
      {1, 4, 0xFFFF, 0x7FFF, 0, 0},    {1, 255, 200, 2000, 0, 1}, {1, 0, 0, 0x7FFF, 0, 0},
      {8, 1, 5000, 0x7FFF, -32768, 0}, {1, 4, 80, 349, 0, 3},
  };
  for (const Case& c : cases) {
    for (int target = 0; target < 4; ++target) {
      PcxMachine m(target == 2 ? "hercules" : "vga");
      auto& mem = m.machine->memory();
      // Markers beyond each adapter's memory and in the BIOS data area's neighbour.
      mem.Write8(0xC000, 0, 0x5A);
      mem.Write8(0x9FFF, 0x000F, 0x5A);
      if (target != 2) mem.Write8(0xB000, 0, 0x5A);
      std::string data;
      for (int i = 0; i < 4000; ++i) data += Bytes({0xFF, 0x3C});
      m.dir.Write("X.PCX", PcxHeader(c.bits, c.planes, c.bytes_per_line, 639, c.ymax, c.ymin) +
                               data + Palette768());
      std::string header(836, '\0');
      ASSERT_EQ(sys::OpenPcx(*m.lib, "X.PCX", header), -1);
      switch (target) {
        case 0:
          sys::ShowPcxEga(*m.lib, c.page);
          break;
        case 1:
          sys::ShowPcxCga(*m.lib, c.page);
          break;
        case 2:
          sys::ShowPcxHercules(*m.lib, c.page);
          break;
        default:
          sys::ShowPcxVga256(*m.lib, c.page);
          break;
      }
      EXPECT_FALSE(m.lib->PcxState.FileOpen);
      EXPECT_EQ(mem.Read8(0xC000, 0), 0x5A) << target;
      EXPECT_EQ(mem.Read8(0x9FFF, 0x000F), 0x5A) << target;
      if (target == 0 || target == 3) {
        EXPECT_EQ(mem.Read8(0xB000, 0), 0x5A) << target;
      }
    }
  }
}

}  // namespace
