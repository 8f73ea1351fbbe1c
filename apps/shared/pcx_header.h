// What a PCX header says about the screen a picture was made for, and the palette it carries.
// The header is the 836-character string that sys::OpenPcx fills: header bytes 0..67, then the
// 256-colour palette of an 8-bit picture.
#pragma once

#include <cstdint>
#include <string>

#include "lib/system/library.h"

namespace apps {

// Picture and adapter codes: 1 EGA mono 640x350, 2 Hercules 720x348, 4 CGA 320x200x4,
// 5 640x350x16, 6 CGA 640x200x2, 7 VGA mono 640x480, 8 640x480x16, 9 320x200x256.
//
// Sets `mode` to the picture's code; leaves it as it is when no rule applies and it was not 0.
void ReadPcxHeader(const std::string& header, std::int16_t& mode);

// The 6-bit EGA palette value (low-intensity bits 32, 16, 8 and high bits 4, 2, 1 for red,
// green, blue) of an 8-bit red, green, blue triple.
std::int16_t EgaPaletteValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Sets the palette for a picture of `mode` shown while the adapter code is `adapter`; only
// headers of versions 2 and 5 carry a palette worth setting.
void SetPcxPalette(sys::Library& lib, const std::string& header, std::int16_t mode,
                   std::int16_t adapter);

}  // namespace apps
