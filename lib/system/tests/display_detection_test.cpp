/*
 * Checks display detection and the video state calls against emulated machines, each set up with a
 * named adapter. A table-driven test compares the full and short detection codes, the capability
 * bits, the text segment and the retrace port for eleven adapters. The other tests change BIOS
 * data bytes before or between calls, or compare clock cycles to see whether a call went back to
 * the machine. Detection results are kept in the Library, so a case that needs a first detection
 * builds a new LibraryOnMachine.
 */
#include "lib/system/display_detection.h"

#include <gtest/gtest.h>

#include "lib/system/tests/test_machine.h"
#include "pc/bios_data.h"

namespace sys {
namespace {

using testing::LibraryOnMachine;

// What one adapter must give: the results of the full and the short detection, the text segment
// both must set, and the capability bits.
struct AdapterCase {
  const char* adapter;
  std::int16_t full;
  std::int16_t short_code;
  std::uint16_t segment;
  std::uint16_t retrace_port;  // after the full detection
  std::uint16_t caps;
};

class DetectionOnEveryAdapter : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(DetectionOnEveryAdapter, FullShortAndCaps) {
  const AdapterCase& c = GetParam();
  {
    LibraryOnMachine pc({{"adapter", c.adapter}});
    EXPECT_EQ(GetDisplayType(*pc.lib), c.full);
    EXPECT_EQ(pc.lib->DisplayTypeCode, c.full);
    EXPECT_EQ(pc.lib->TextVideoSegment, c.segment);
    EXPECT_EQ(pc.lib->RetracePort, c.retrace_port);
    EXPECT_EQ(GetDisplayCaps(*pc.lib), c.caps);
  }
  {
    // Starts again with a new machine and library, because the full detection above has already
    // stored its result and the short one would return that.
    LibraryOnMachine pc({{"adapter", c.adapter}});
    EXPECT_EQ(GetDisplayTypeShort(*pc.lib), c.short_code);
    EXPECT_EQ(pc.lib->TextVideoSegment, c.segment);
    // The short detection reports 3 for "mcga-mono", "mcga" and "ega200" as well as for the CGA,
    // so the port is set for these too, where the full detection leaves it 0.
    EXPECT_EQ(pc.lib->RetracePort, c.short_code == 3 ? 0x3DA : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, DetectionOnEveryAdapter,
    ::testing::Values(
        AdapterCase{"mda", 1, 1, 0xB000, 0, 0x000}, AdapterCase{"hercules", 2, 2, 0xB000, 0, 0x001},
        AdapterCase{"cga", 3, 3, 0xB800, 0x3DA, 0x002},
        AdapterCase{"ega-mono", 4, 4, 0xB000, 0, 0x004}, AdapterCase{"ega", 5, 5, 0xB800, 0, 0x008},
        AdapterCase{"vga-mono", 6, 6, 0xB000, 0, 0x010}, AdapterCase{"vga", 7, 7, 0xB800, 0, 0x020},
        AdapterCase{"mcga-mono", 8, 3, 0xB800, 0, 0x040},
        AdapterCase{"mcga", 9, 3, 0xB800, 0, 0x080}, AdapterCase{"ega200", 10, 3, 0xB800, 0, 0x100},
        AdapterCase{"vga-mono-on-colour", 11, 6, 0xB800, 0, 0x200}),
    [](const auto& test_info) {
      std::string name = test_info.param.adapter;
      // Test names may hold letters, digits and underscores but no hyphens: "ega-mono" becomes
      // "ega_mono".
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

TEST(DisplayDetection, SecondCallTouchesNothing) {
  LibraryOnMachine pc({{"adapter", "mda"}});
  ASSERT_EQ(GetDisplayType(*pc.lib), 1);
  // Unchanged cycles are the evidence that the second call did no charged work on the machine.
  const auto cycles = pc.machine->clock().cycles();
  // Even a changed machine is not looked at again.
  pc.machine->memory().Write8(0x40, pc::bda::kCrtcBase, 0xD4);
  EXPECT_EQ(GetDisplayType(*pc.lib), 1);
  EXPECT_EQ(GetDisplayTypeShort(*pc.lib), 1);
  EXPECT_EQ(pc.machine->clock().cycles(), cycles);
}

TEST(DisplayDetection, VgaColourWithMonochromeCrtcReadsAsVgaMono) {
  LibraryOnMachine pc({{"adapter", "vga"}});
  // 0xB4 is the low byte of the monochrome CRTC port 0x3B4; the colour one is 0x3D4.
  pc.machine->memory().Write8(0x40, pc::bda::kCrtcBase, 0xB4);
  EXPECT_EQ(GetDisplayType(*pc.lib), 6);
  EXPECT_EQ(pc.lib->TextVideoSegment, 0xB000);
}

TEST(DisplayDetection, HerculesBesideVgaGivesBothCapsBits) {
  LibraryOnMachine pc({{"adapter", "vga"}, {"hercules_second", "1"}});
  // The VGA's bit 0x20 and the Hercules bit 0x01 together.
  EXPECT_EQ(GetDisplayCaps(*pc.lib), 0x21);
  EXPECT_EQ(GetDisplayType(*pc.lib), 7);  // the colour CRTC is active
}

// A result of 0 cannot be told from one not yet computed, so on the MDA the second call works
// again and the clock moves. On the VGA the stored 0x20 is returned with no cycles spent.
TEST(DisplayDetection, CapsAreRecomputedWhileEmptyOnly) {
  LibraryOnMachine mda({{"adapter", "mda"}});
  ASSERT_EQ(GetDisplayCaps(*mda.lib), 0);
  auto before = mda.machine->clock().cycles();
  GetDisplayCaps(*mda.lib);
  EXPECT_GT(mda.machine->clock().cycles(), before);

  LibraryOnMachine vga({{"adapter", "vga"}});
  ASSERT_EQ(GetDisplayCaps(*vga.lib), 0x20);
  before = vga.machine->clock().cycles();
  GetDisplayCaps(*vga.lib);
  EXPECT_EQ(vga.machine->clock().cycles(), before);
}

TEST(VideoState, RowsFromTheBiosOnlyWithAnEgaOrBetterAndColourCrtc) {
  struct Case {
    const char* adapter;
    std::int16_t rows;
  };
  for (const Case& c : {Case{"cga", 25}, Case{"mda", 25}, Case{"ega-mono", 25}, Case{"vga", 43}}) {
    LibraryOnMachine pc({{"adapter", c.adapter}});
    // The BIOS keeps the number of rows less one, so 42 stands for 43 rows. The adapters expected
    // to give 25 must ignore this byte.
    pc.machine->memory().Write8(0x40, pc::bda::kRows, 42);
    // None of the expected results is -1, so an output left unwritten would fail its check.
    std::int16_t mode = -1, page = -1, size = -1, rows = -1, cols = -1;
    GetVideoState(*pc.lib, mode, page, size, rows, cols);
    EXPECT_EQ(rows, c.rows) << c.adapter;
    EXPECT_EQ(cols, 80) << c.adapter;
    EXPECT_EQ(page, 0);
    EXPECT_EQ(size, pc.machine->memory().Read16(0x40, pc::bda::kRegenLength));
    EXPECT_EQ(mode, pc.machine->memory().Read8(0x40, pc::bda::kVideoMode));
  }
}

TEST(VideoState, TextModeSettersAndHerculesBios) {
  LibraryOnMachine vga({{"adapter", "vga"}});
  SetBwTextMode(*vga.lib);
  EXPECT_EQ(vga.machine->video().mode().mode, 2);
  EXPECT_EQ(HerculesBiosPresent(*vga.lib), 0);

  LibraryOnMachine herc({{"adapter", "hercules"}});
  SetMonoTextMode(*herc.lib);
  EXPECT_EQ(herc.machine->video().mode().mode, 7);
  EXPECT_EQ(HerculesBiosPresent(*herc.lib), -1);
  // The same card without its driver: the answer depends on the driver, not on the adapter.
  LibraryOnMachine bare({{"adapter", "hercules"}, {"hercules_driver", "0"}});
  EXPECT_EQ(HerculesBiosPresent(*bare.lib), 0);
}

}  // namespace
}  // namespace sys
