/*
 * Checks the PCX writer byte for byte, from the run-length code of a single row up to whole files
 * saved from the screen. The file tests set a 16-colour mode, put pixels or plane bytes into video
 * memory, call SavePcxEga and read the result back through the host folder. Expected sizes follow
 * from the layout: a 128-byte header, then for each screen row one coded row per plane. The writer
 * shares PcxState with the reader, so a picture opened earlier changes which rows are saved.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "lib/system/graphics.h"
#include "lib/system/pcx.h"
#include "lib/system/tests/pcx_fixture.h"

namespace {

using pcx_test::PcxMachine;

std::string Hex(const std::string& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Words are stored low byte first: 7F 02 is 639, 5D 01 is 349, and 80 02 and 5E 01 are 640 and
// 350. The 48 palette bytes start at offset 16, and the last line gives 4 planes and 80 bytes per
// line.
const char* kBlankHeader =
    "0A 05 01 01 00 00 00 00 7F 02 5D 01 80 02 5E 01 "
    "00 00 00 00 00 AA 00 AA 00 00 AA AA AA 00 00 AA 00 AA AA 55 00 AA AA AA "
    "55 55 55 00 00 FF 00 FF 00 00 FF FF FF 00 00 FF 00 FF FF FF 00 FF FF FF "
    "00 04 50 00";

TEST(PcxWrite, BlankScreenByteForByte) {
  PcxMachine m;
  m.SetMode(0x10);
  ASSERT_EQ(sys::SavePcxEga(*m.lib, "BLANK.PCX"), 0);
  const std::string file = m.dir.Read("BLANK.PCX");
  ASSERT_EQ(file.size(), 128u + 350 * 4 * 4);
  EXPECT_EQ(Hex(file.substr(0, 68)), kBlankHeader);
  EXPECT_EQ(file.substr(68, 60), std::string(60, '\0'));
  std::string rows;
  // A blank plane row is 80 zero bytes: FF 00 stands for 63 of them and D1 00 for the other 17.
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  for (int i = 0; i < 350 * 4; ++i) rows += std::string("\xFF\x00\xD1\x00", 4);
  EXPECT_EQ(file.substr(128), rows);
  EXPECT_EQ(m.lib->PcxState.XMax, 639);
  EXPECT_EQ(m.lib->PcxState.YMax, 349);
}

TEST(PcxWrite, RunRulesPerPlaneRow) {
  struct Case {
    std::vector<std::uint8_t> row;
    const char* code;
  };
  std::vector<std::uint8_t> alternating;
  for (int i = 0; i < 6; ++i) alternating.push_back(i % 2 ? 0xC8 : 0x12);
  // A run holds at most 63 bytes, so 64 equal ones become a full run and a single byte. A single
  // byte below 0xC0 is written as it is; from 0xC0 up it would read as a count, so it needs C1 in
  // front.
  const Case cases[] = {
      {std::vector<std::uint8_t>(80, 0xC5), "FF C5 D1 C5"},
      {alternating, "12 C1 C8 12 C1 C8 12 C1 C8"},
      {std::vector<std::uint8_t>(126, 0x00), "FF 00 FF 00"},
      {std::vector<std::uint8_t>(64, 0x07), "FF 07 07"},
      {{0xBF, 0xC0, 0xC0, 0xFF}, "BF C2 C0 C1 FF"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out;
    sys::EncodePcxRow(c.row, out);
    EXPECT_EQ(Hex(std::string(out.begin(), out.end())), c.code);
  }
}

TEST(PcxWrite, PlanesRowsAndTheKeptTopLine) {
  PcxMachine m;
  m.SetMode(0x12);
  auto& g = m.machine->graphics();
  for (int x = 0; x < 640; ++x) g.WritePixel(x, 479, 0x05);  // planes 0 and 2 all set
  // Sets one byte in an otherwise empty plane row, which then takes six bytes instead of four (1 +
  // 63 + 16 = 80). That is the 2 in the expected file sizes.
  g.set_plane_byte(1, 10 * 80, 0xC5);
  ASSERT_EQ(sys::SavePcxEga(*m.lib, "VGA.PCX"), 0);
  std::string file = m.dir.Read("VGA.PCX");
  EXPECT_EQ(Hex(file.substr(8, 8)), "7F 02 DF 01 80 02 E0 01");
  EXPECT_EQ(file.size(), 128u + 480 * 16 + 2);  // row 10, plane 1: C1 C5 FF 00 D0 00
  EXPECT_EQ(Hex(file.substr(file.size() - 16)), "FF FF D1 FF FF 00 D1 00 FF FF D1 FF FF 00 D1 00");
  // After a picture with ymin 10 was opened, the rows from 10 on are written.
  m.dir.Write("TOP.PCX", pcx_test::PcxHeader(1, 4, 80, 639, 479, 10));
  // The file is a header without picture data, so showing it leaves row 10 on the screen as it was
  // and closes the file. Its ymin stays in PcxState, where SavePcxEga picks it up: rows 10 to 479
  // make 470.
  std::string header(836, '\0');
  ASSERT_EQ(sys::OpenPcx(*m.lib, "TOP.PCX", header), -1);
  sys::ShowPcxEga(*m.lib, 0);
  ASSERT_EQ(sys::SavePcxEga(*m.lib, "TOP2.PCX"), 0);
  file = m.dir.Read("TOP2.PCX");
  EXPECT_EQ(Hex(file.substr(4, 4)), "00 00 0A 00");
  EXPECT_EQ(file.size(), 128u + 470 * 16 + 2);
  // Plane 0 of row 10 is blank and takes the first 4 bytes after the header, so plane 1 starts at
  // 128 + 4.
  EXPECT_EQ(Hex(file.substr(128 + 4, 5)), "C1 C5 FF 00 D0");
}

TEST(PcxWrite, FailuresReturnMinusOne) {
  {
    PcxMachine m("vga", ",readonly");
    m.SetMode(0x10);
    EXPECT_EQ(sys::SavePcxEga(*m.lib, "RO.PCX"), -1);
  }
  {
    // A disk with room for the header and a little more: the short write is a failure.
    PcxMachine m("vga", ",size=64,free=2");
    m.SetMode(0x10);
    // The pattern must code badly to fill the disk. Eight pixels on, x * 7 has grown by 56, which
    // flips bit 3 of the colour, so neighbouring bytes of plane 3 always differ. That plane alone
    // takes at least 80 bytes a row, 28000 for the picture.
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x) m.machine->graphics().WritePixel(x, y, (x * 7 + y) & 15);
    EXPECT_EQ(sys::SavePcxEga(*m.lib, "FULL.PCX"), -1);
    EXPECT_TRUE(m.dir.Exists("FULL.PCX"));  // created; the writing failed
  }
}

}  // namespace
