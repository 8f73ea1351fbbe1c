// The title picture: a 640x350 sixteen-colour PCX picture shown on an EGA or VGA screen, held
// for about three seconds and then animated by cycling palette registers until a key or a
// click. The header and palette routines serve the graphics converter's viewer as well.
#pragma once

#include <cstdint>
#include <string>

#include "apps/shared/pcx_header.h"
#include "lib/dialog/toolkit.h"
#include "lib/system/library.h"

namespace apps::inhalt {

// Screen modes as codes: 1 EGA mono 640x350, 2 Hercules 720x348, 4 CGA 320x200, 5 EGA/VGA
// 640x350x16, 6 CGA 640x200, 7 VGA mono 640x480, 8 VGA 640x480x16, 9 MCGA/VGA 320x200x256.
struct GraphicsSettings {
  std::int16_t mode = 0;   // the adapter's mode code, 0 when none is found
  std::int16_t mouse = 0;  // MouseInit's answer
  bool hercules_without_driver = false;
};

// The adapter's graphics settings from the display capabilities.
GraphicsSettings PrepareGraphicsMode(sys::Library& lib);

enum class PictureOutcome { kShown, kNotFound, kNotShown };

// Shows the picture when adapter and picture suit each other; a name without "." gets ".PCX".
// The file is closed on every path.
PictureOutcome ShowPcxPicture(dialog::Toolkit& tk, std::string& name);

}  // namespace apps::inhalt
