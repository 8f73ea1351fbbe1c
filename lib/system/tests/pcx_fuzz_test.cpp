// A bounded random-input run of OpenPcx and the four decoders: hostile headers, damaged and
// truncated data. Under the sanitizers any read or write outside a buffer fails the run; the
// markers around video memory show that nothing was written outside the adapter's memory.
#include <gtest/gtest.h>

#include <random>

#include "lib/system/graphics.h"
#include "lib/system/pcx.h"
#include "lib/system/tests/pcx_fixture.h"

namespace {

using pcx_test::PcxMachine;

// One draw in three is any 16-bit value. The others come from the table, which holds zero,
// negative values, both 16-bit limits and numbers at or next to screen sizes such as 80, 320 and
// 640.
std::int16_t Hostile16(std::mt19937& rng) {
  static const std::int16_t kValues[] = {0,   1,   2,   79,  80,   81,    90, 319, 320,
                                         321, 349, 479, 639, 4096, 32767, -1, -2,  -32768};
  if (rng() % 3 == 0) return static_cast<std::int16_t>(rng());
  return kValues[rng() % (sizeof kValues / sizeof kValues[0])];
}

std::string RandomFile(std::mt19937& rng) {
  std::string h(128, '\0');
  for (char& c : h) c = static_cast<char>(rng() % 4 == 0 ? rng() : 0);
  auto put16 = [&](int at, std::int16_t v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  h[0] = 0x0A;
  // An encoding of 0 makes OpenPcx refuse the file, so 15 files in 16 carry a 1 here and have a
  // chance to reach a decoder.
  h[2] = rng() % 16 == 0 ? static_cast<char>(rng()) : 1;
  h[3] = static_cast<char>(rng() % 2 ? 8 : rng() % 9);
  for (int at : {4, 6, 8, 10, 12, 14, 66}) put16(at, Hostile16(rng));
  h[65] = static_cast<char>(rng() % 2 ? rng() % 5 : rng());
  std::string data;
  const std::size_t length = rng() % 4 == 0 ? rng() % 20000 : rng() % 1500;
  while (data.size() < length) {
    switch (rng() % 4) {
      case 0:
        // A lone count byte from 0xC0 to 0xFF: whatever the next round of the loop appends becomes
        // its data byte, and at the end of the file it has none.
        data += static_cast<char>(0xC0 + rng() % 64);
        break;
      case 1:
        data += static_cast<char>(0xFF);
        data += static_cast<char>(rng());
        break;
      default:
        data += static_cast<char>(rng());
        break;
    }
  }
  std::string file = h + data;
  if (rng() % 5 == 0) file.resize(rng() % (file.size() + 1));  // truncated, even the header
  return file;
}

TEST(PcxFuzz, RandomFilesNeverWriteOutsideVideoMemory) {
  PcxMachine vga;
  PcxMachine hercules("hercules");
  // The fixed seed gives the same sequence in every run, so the round number printed by a failed
  // check is enough to find the case again.
  std::mt19937 rng(20261227);
  const std::uint8_t modes[] = {0x04, 0x10, 0x12, 0x13};
  for (int round = 0; round < 1500; ++round) {
    const int target = static_cast<int>(rng() % 4);
    // Both machines live through all rounds, so each file is opened on top of the library state
    // the earlier ones left.
    PcxMachine& m = target == 2 ? hercules : vga;
    auto& mem = m.machine->memory();
    if (target == 2) {
      std::int16_t keep = 0;
      sys::SetHerculesGraphics(*m.lib, keep);
    } else {
      m.SetMode(modes[rng() % 4]);
    }
    // These are the bytes next to the video area on both sides: 0x9FFF:0x000F is linear 0x9FFFF,
    // just below 0xA0000, and 0xC000:0 is linear 0xC0000, just above 0xBFFFF. They are written
    // after the mode is set, so only the open and the decoding lie between marker and check.
    mem.Write8(0x9FFF, 0x000F, 0x5A);
    mem.Write8(0xC000, 0x0000, 0xA5);
    const bool mono_memory_free = target != 2;  // the Hercules decoder owns 0xB000
    if (mono_memory_free) mem.Write8(0xB000, 0x0000, 0x3C);
    m.dir.Write("F.PCX", RandomFile(rng));
    // OpenPcx needs 836 bytes of header buffer, so one round in eight tries the refusal.
    std::string header(rng() % 8 == 0 ? 800 : 836, '\0');
    const std::int16_t page =
        rng() % 8 == 0 ? static_cast<std::int16_t>(rng()) : static_cast<std::int16_t>(rng() % 3);
    if (sys::OpenPcx(*m.lib, "F.PCX", header) == -1) {
      // Apart from the Hercules case the decoder is picked independently of the video mode, so
      // decoders also run in modes they do not match.
      switch (target) {
        case 0:
          sys::ShowPcxEga(*m.lib, page);
          break;
        case 1:
          sys::ShowPcxCga(*m.lib, page);
          break;
        case 2:
          sys::ShowPcxHercules(*m.lib, page);
          break;
        default:
          sys::ShowPcxVga256(*m.lib, page);
          break;
      }
    }
    // Holds on both paths: a refused open leaves no file open, and a decoder closes the file it
    // has read.
    ASSERT_FALSE(m.lib->PcxState.FileOpen) << round;
    ASSERT_EQ(mem.Read8(0x9FFF, 0x000F), 0x5A) << round;
    ASSERT_EQ(mem.Read8(0xC000, 0x0000), 0xA5) << round;
    if (mono_memory_free) {
      ASSERT_EQ(mem.Read8(0xB000, 0x0000), 0x3C) << round;
    }
  }
}

}  // namespace
