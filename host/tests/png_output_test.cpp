/*
 * Draws one pixel in a graphics mode, writes the screen as a PNG and has netpbm decode it, so the
 * file is judged by a reader independent of the writer. The test is skipped where pngtopnm is not
 * installed.
 */
#include "host/png_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pc/machine.h"

namespace {

// Reads a PNG back through netpbm as a binary PPM: width, height and RGB bytes.
bool ReadPngWithNetpbm(const std::string& png, int& w, int& h, std::string& rgb) {
  const std::string ppm = png + ".ppm";
  if (std::system(("pngtopnm '" + png + "' > '" + ppm + "' 2>/dev/null").c_str()) != 0)
    return false;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> w >> h >> maxval;
  // Exactly one whitespace byte separates the header from the pixels; left in, it would shift
  // every colour by one byte.
  in.get();
  std::stringstream rest;
  rest << in.rdbuf();
  rgb = rest.str();
  return magic == "P6" && maxval == 255;
}

TEST(PngOutput, WritesTheRenderedScreenReadableByNetpbm) {
  if (std::system("command -v pngtopnm > /dev/null") != 0) GTEST_SKIP() << "netpbm missing";
  pc::Settings s;
  pc::Machine m(s);
  pc::Regs r;
  // Mode 10h is 640 by 350 with 16 colours.
  r.ax = 0x0010;
  m.Int(0x10, r);
  m.graphics().WritePixel(639, 349, 14);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tbx_png_test_" + std::to_string(::getpid()) + ".png"))
                               .string();
  ASSERT_EQ(host::WriteScreenPng(m, path), "");
  int w = 0, h = 0;
  std::string rgb;
  ASSERT_TRUE(ReadPngWithNetpbm(path, w, h, rgb));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 350);
  ASSERT_EQ(rgb.size(), 640u * 350 * 3);
  // The bottom right pixel starts at (349*640+639)*3 = 671997, the last three of 672000 bytes.
  const std::size_t last = (349u * 640 + 639) * 3;
  // Colour 14 is yellow: 255, 255, 85. The cast matters where char is signed and 255 would read as
  // -1.
  EXPECT_EQ(static_cast<unsigned char>(rgb[last]), 255);
  EXPECT_EQ(static_cast<unsigned char>(rgb[last + 1]), 255);
  EXPECT_EQ(static_cast<unsigned char>(rgb[last + 2]), 85);
  EXPECT_EQ(rgb[0], 0);
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".ppm");
}

}  // namespace
