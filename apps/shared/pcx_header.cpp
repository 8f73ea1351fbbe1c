/*
 * Turns raw PCX header bytes into a screen mode code and then into palette register writes.
 * ReadPcxHeader comes first, because its mode tells SetPcxPalette where the colours lie and which
 * registers to load. Both read through Byte, which gives 0 past the end, so a short header yields
 * zeros and not an out-of-range access.
 */
#include "apps/shared/pcx_header.h"

#include "lib/system/graphics.h"

namespace apps {

namespace {
constexpr std::size_t kHeaderPalette = 16;  // the 16 triples in the header
constexpr std::size_t kFilePalette = 68;    // the 256 triples of an 8-bit picture

std::uint8_t Byte(const std::string& header, std::size_t at) {
  return at < header.size() ? static_cast<std::uint8_t>(header[at]) : 0;
}
// Low byte first and signed: hex bytes 40 01 give 320, FF FF gives -1.
int Word(const std::string& header, std::size_t at) {
  return static_cast<std::int16_t>(Byte(header, at) | (Byte(header, at + 1) << 8));
}
}  // namespace

void ReadPcxHeader(const std::string& header, std::int16_t& mode) {
  const int bits = Byte(header, 3);
  // Both edges belong to the picture, hence the + 1: columns 0 to 319 make 320.
  const int width = Word(header, 8) - Word(header, 4) + 1;
  const int height = Word(header, 10) - Word(header, 6) + 1;
  const int hres = Word(header, 12);
  const int vres = Word(header, 14);
  const int planes = Byte(header, 65);
  if (width == 320 || hres == 320) {
    mode = bits == 8 ? 9 : 4;
  } else if (hres == 720 || width == 720) {
    mode = 2;
  } else if (hres == 640 || width == 640) {
    if (vres == 200 || height == 200) {
      mode = 6;
    } else if (vres == 350 || height <= 350) {
      mode = 5;
    } else if (vres == 480 || height <= 480) {
      mode = 8;
    }
  }
  // Reached with 0 only when the caller passed 0 and no size rule matched. Later tests win: 8 bits
  // with 3 planes ends as 9.
  if (mode == 0) {
    mode = planes > 1 ? 8 : 6;
    if (bits == 2) mode = 4;
    if (bits == 8) mode = 9;
  }
}

std::int16_t EgaPaletteValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Dividing by 64 keeps the top two bits. The triple 170, 85, 0 gives 2, 1, 0 and so 4 + 16 = 20.
  const int r = red / 64, g = green / 64, b = blue / 64;
  return static_cast<std::int16_t>((r & 1) * 32 + (r & 2) * 2 + (g & 1) * 16 + (g & 2) +
                                   (b & 1) * 8 + (b & 2) / 2);
}

void SetPcxPalette(sys::Library& lib, const std::string& header, std::int16_t mode,
                   std::int16_t adapter) {
  const int version = Byte(header, 1);
  if (version != 2 && version != 5) return;
  const std::size_t p = mode == 9 ? kFilePalette : kHeaderPalette;
  auto level = [&](int i, int k) {
    return Byte(header, p + static_cast<std::size_t>(i) * 3 + static_cast<std::size_t>(k));
  };
  auto ega_registers = [&] {
    for (int i = 0; i < 16; ++i) {
      sys::SetPaletteReg(lib, static_cast<std::int16_t>(i),
                         EgaPaletteValue(level(i, 0), level(i, 1), level(i, 2)));
    }
  };
  auto dac = [&](int count) {
    for (int i = 0; i < count; ++i) {
      // A DAC register takes 6 bits per colour, so 255 becomes 63.
      sys::SetDacReg(lib, static_cast<std::int16_t>(i), static_cast<std::int16_t>(level(i, 0) / 4),
                     static_cast<std::int16_t>(level(i, 1) / 4),
                     static_cast<std::int16_t>(level(i, 2) / 4));
    }
  };
  if (mode == 8) {
    if (adapter == 5) {
      ega_registers();
    } else {
      // Here register i merely points at DAC entry i; the colours themselves go into the DAC.
      for (int i = 0; i < 16; ++i) {
        sys::SetPaletteReg(lib, static_cast<std::int16_t>(i), static_cast<std::int16_t>(i));
      }
      dac(16);
    }
  } else if (mode == 5) {
    ega_registers();
  } else if (mode == 9) {
    dac(256);
  }
}

}  // namespace apps
