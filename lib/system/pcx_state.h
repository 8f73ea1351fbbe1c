// The state the PCX routines keep between OpenPcx, the decoders and SavePcxEga.
#pragma once

#include <array>
#include <cstdint>

namespace sys {

struct PcxReadState {
  std::uint16_t FileHandle = 0;
  bool FileOpen = false;
  std::array<char, 66> FileName{};         // up to 65 characters and a 0 byte
  std::array<std::uint8_t, 513> Buffer{};  // 512 bytes to use and one look-ahead byte
  std::int16_t BytesToRead = 0;            // the size of the next block read
  // The kept header fields.
  std::int16_t BitsPerPixel = 0;
  std::int16_t XMin = 0, YMin = 0, XMax = 639, YMax = 479;
  std::int16_t HorizontalResolution = 640, VerticalResolution = 480;
  std::int16_t Planes = 0;
  std::int16_t BytesPerLine = 0;
  // Decoding position.
  std::int16_t LineNumber = 0;
  std::uint8_t PlaneBit = 1;
};

}  // namespace sys
