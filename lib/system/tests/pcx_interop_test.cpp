// PCX files against independent tools: netpbm's pcxtoppm and ImageMagick read what
// SavePcxEga writes; netpbm's ppmtopcx writes the four-plane files ShowPcxEga shows.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <random>
#include <sstream>

#include "lib/system/pcx.h"
#include "lib/system/tests/pcx_fixture.h"

namespace {

using pcx_test::HaveTool;
using pcx_test::PcxMachine;

struct Ppm {
  int width = 0, height = 0;
  std::string rgb;
  // Packs a pixel as 0xRRGGBB, the form of the palette table below. The casts through unsigned
  // char keep a byte such as 0xAA from being sign-extended over the other components.
  std::uint32_t At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i])) << 16) |
           (static_cast<unsigned char>(rgb[i + 1]) << 8) | static_cast<unsigned char>(rgb[i + 2]);
  }
};

bool ReadPpm(const std::string& path, Ppm& ppm) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> ppm.width >> ppm.height >> maxval;
  // Takes exactly the one whitespace byte that ends the header. Skipping whitespace in general
  // would also swallow a first pixel byte of, say, 0x0A.
  in.get();
  std::stringstream rest;
  rest << in.rdbuf();
  ppm.rgb = rest.str();
  // The size check covers a truncated file and trailing bytes alike, and it keeps Ppm::At inside
  // the string for every pixel of the picture.
  return magic == "P6" && maxval == 255 &&
         ppm.rgb.size() == static_cast<std::size_t>(ppm.width) * ppm.height * 3;
}

void WritePpm(const std::string& path, const Ppm& ppm) {
  std::ofstream out(path, std::ios::binary);
  out << "P6 " << ppm.width << " " << ppm.height << " 255\n" << ppm.rgb;
}

// Indexed by colour number, as 0xRRGGBB. Entry 6 is 0xAA5500, not the 0xAAAA00 that the pattern of
// the other entries suggests.
constexpr std::array<std::uint32_t, 16> kDefaultPcxPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// A 640×350 picture with long runs, short runs, single bytes from 0xC0 up and noise.
int TestColour(int x, int y, std::mt19937& rng) {
  // Stripes 100 pixels wide give long runs. The next band changes colour at every pixel, the third
  // every 3 pixels, and the rest is noise. Only the noise draws from rng, so the picture depends
  // on the order of the calls.
  if (y < 60) return (x / 100 + y / 20) % 16;
  if (y < 120) return (x + y) % 16;
  if (y < 200) return ((x / 3) * 5 + y) % 16;
  return static_cast<int>(rng() % 16);
}

TEST(PcxInterop, SavedPictureReadsPixelForPixelInNetpbmAndImageMagick) {
  PcxMachine m;
  m.SetMode(0x10);
  std::mt19937 rng(42);
  std::vector<int> colours(640 * 350);
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      colours[y * 640 + x] = TestColour(x, y, rng);
      m.machine->graphics().WritePixel(x, y, colours[y * 640 + x]);
    }
  }
  ASSERT_EQ(sys::SavePcxEga(*m.lib, "SAVED.PCX"), 0);
  const std::string pcx = m.HostPath("SAVED.PCX");
  struct Tool {
    const char* name;
    std::string command;
  };
  // The number in each output name is the tool's place in this table counted from 1, and the loop
  // below rebuilds the name from it.
  const Tool tools[] = {
      {"pcxtoppm", "pcxtoppm '" + pcx + "' > '" + pcx + ".1.ppm' 2>/dev/null"},
      {"/usr/bin/convert", "/usr/bin/convert 'PCX:" + pcx + "' -depth 8 'PPM:" + pcx + ".2.ppm'"},
  };
  int index = 0;
  for (const Tool& tool : tools) {
    // Counted before the check for the tool, so a skipped first tool does not shift the number of
    // the second.
    ++index;
    if (!HaveTool(tool.name)) {
      std::printf("skipping %s: not installed\n", tool.name);
      continue;
    }
    SCOPED_TRACE(tool.name);
    ASSERT_EQ(std::system(tool.command.c_str()), 0);
    Ppm ppm;
    ASSERT_TRUE(ReadPpm(pcx + "." + std::to_string(index) + ".ppm", ppm));
    ASSERT_EQ(ppm.width, 640);
    ASSERT_EQ(ppm.height, 350);
    int wrong = 0;
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        // The right side of && runs only for a mismatch, so wrong counts all bad pixels while only
        // the first five are reported one by one.
        if (ppm.At(x, y) != kDefaultPcxPalette[colours[y * 640 + x]] && wrong++ < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PcxInterop, FourPlaneFileFromNetpbmShowsPixelForPixel) {
  if (!HaveTool("ppmtopcx")) GTEST_SKIP() << "ppmtopcx (netpbm) is not installed";
  PcxMachine m;
  Ppm source;
  source.width = 640;
  source.height = 350;
  std::mt19937 rng(7);
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The source holds RGB values rather than colour numbers. As it uses only these 16 colours,
      // a four-plane file can hold it without loss.
      const std::uint32_t c = kDefaultPcxPalette[static_cast<std::size_t>(TestColour(x, y, rng))];
      source.rgb += static_cast<char>(c >> 16);
      source.rgb += static_cast<char>((c >> 8) & 0xFF);
      source.rgb += static_cast<char>(c & 0xFF);
    }
  }
  const std::string ppm = m.HostPath("source.ppm");
  WritePpm(ppm, source);
  ASSERT_EQ(std::system(("ppmtopcx -planes=4 '" + ppm + "' > '" + m.HostPath("NETPBM.PCX") +
                         "' 2>/dev/null")
                            .c_str()),
            0);
  // The mode must be set before the picture is shown, since ShowPcxEga writes into the video
  // memory of the current mode.
  m.SetMode(0x10);
  std::string header(836, '\0');
  ASSERT_EQ(sys::OpenPcx(*m.lib, "NETPBM.PCX", header), -1);
  ASSERT_EQ(m.lib->PcxState.Planes, 4);
  // One bit per pixel in each plane: 640 / 8 = 80 bytes.
  ASSERT_EQ(m.lib->PcxState.BytesPerLine, 80);
  sys::ShowPcxEga(*m.lib, 0);
  int wrong = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int index = m.machine->graphics().ReadPixel(x, y);
      // Colours are compared through the palette in the file's own header, three bytes per entry
      // from offset 16, so colour 5 is at offset 31. The converter may number the colours in its
      // own order, and comparing plain numbers would then fail on a correct picture.
      const auto* p = reinterpret_cast<const unsigned char*>(header.data() + 16 + 3 * index);
      const std::uint32_t rgb = (p[0] << 16) | (p[1] << 8) | p[2];
      if (rgb != source.At(x, y) && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
