/*
 * Picks a screen mode from the display capabilities, opens a PCX file and draws it only where
 * adapter and picture together resolve to mode 5. The open file is tracked in lib.PcxState, so
 * ClosePcx needs no handle, and ShowPcxPicture has to call it before each return that follows a
 * successful open. After drawing, it alternates timed waits with polls for a key or click, then
 * puts the screen back into 80-column text.
 */
#include "apps/inhalt/title_picture.h"

#include "lib/dialog/key_readers.h"
#include "lib/system/display_detection.h"
#include "lib/system/graphics.h"
#include "lib/system/mouse.h"
#include "lib/system/pcx.h"
#include "lib/system/pcx_dos.h"
#include "lib/system/system_helpers.h"
#include "runtime/runtime.h"

namespace apps::inhalt {

namespace {
constexpr std::size_t kHeaderSize = 836;
constexpr std::int16_t kEga640Mode = 0x10;

void ClosePcx(sys::Library& lib) {
  if (!lib.PcxState.FileOpen) return;
  sys::pcx_dos::Close(lib, lib.PcxState.FileHandle);
  lib.PcxState.FileOpen = false;
}

bool InEga640Mode(sys::Library& lib) {
  std::int16_t mode = 0, page = 0, page_size = 0, rows = 0, cols = 0;
  sys::GetVideoState(lib, mode, page, page_size, rows, cols);
  return mode == kEga640Mode;
}
}  // namespace

GraphicsSettings PrepareGraphicsMode(sys::Library& lib) {
  GraphicsSettings s;
  const std::uint16_t caps = sys::GetDisplayCaps(lib);
  // The first match wins, so the order of the tests is a ranking: caps of 0x18 give mode 7, not 5.
  if (caps & 0x220) {
    s.mode = 8;
  } else if (caps & 0x10) {
    s.mode = 7;
  } else if (caps & 0x08) {
    s.mode = 5;
  } else if (caps & 0x04) {
    s.mode = 1;
  } else if (caps & 0x02) {
    s.mode = 6;
  } else if (caps & 0x01) {
    s.mode = 2;
    s.hercules_without_driver = sys::HerculesBiosPresent(lib) == 0;
  }
  sys::MouseInit(lib, s.mouse);
  return s;
}

PictureOutcome ShowPcxPicture(dialog::Toolkit& tk, std::string& name) {
  sys::Library& lib = tk.lib;
  const GraphicsSettings settings = PrepareGraphicsMode(lib);
  // A Hercules card shows no picture of this kind: without its driver there is nothing to do
  // either, and the start goes on.
  if (settings.hercules_without_driver) return PictureOutcome::kNotShown;
  if (name.find('.') == std::string::npos) name += ".PCX";
  std::string header(kHeaderSize, ' ');
  if (sys::OpenPcx(lib, name, header) == 0) {
    tk.rt.console.Print("File Not Found");
    return PictureOutcome::kNotFound;
  }
  std::int16_t picture = 0;
  ReadPcxHeader(header, picture);
  std::int16_t adapter = settings.mode;
  // The picture's code replaces the adapter's except for the codes named in each case. Mode 8 with
  // a picture of code 5 becomes 5 and goes on; with a picture of code 9 it becomes 9 and is turned
  // away below.
  switch (adapter) {
    case 4:
      if (picture == 4 || picture == 6) adapter = picture;
      break;
    case 5:
    case 1:
      if (picture != 2 && picture != 9) adapter = picture;
      break;
    case 8:
    case 7:
      if (picture != 2) adapter = picture;
      break;
    default:
      break;
  }
  if (adapter != 5) {
    ClosePcx(lib);
    return PictureOutcome::kNotShown;
  }
  std::int16_t keep = 0;
  sys::SetEga640Mode(lib, keep);
  if (!InEga640Mode(lib)) {
    // An EGA with a monochrome display has no 16-colour screen: the start goes on at once.
    ClosePcx(lib);
    return PictureOutcome::kNotShown;
  }
  SetPcxPalette(lib, header, picture, settings.mode);
  sys::ShowPcxEga(lib, 0);
  ClosePcx(lib);

  std::string key;
  for (int hold = 0; hold < 3 && key.empty(); ++hold) {
    sys::WaitTicks(lib, 18);
    dialog::GetKeyOrClick(tk, key);
  }
  // Without this, a key that cut the hold short would skip the animation as well.
  key.clear();
  // The values 63, 9 and 36 rotate through registers 6, 13 and 10. Forty passes of six ticks end
  // the animation after about 13 seconds even without input.
  for (int pass = 0; pass < 40 && key.empty(); ++pass) {
    sys::SetPaletteReg(lib, 6, 63);
    sys::SetPaletteReg(lib, 13, 9);
    sys::SetPaletteReg(lib, 10, 36);
    sys::WaitTicks(lib, 2);
    sys::SetPaletteReg(lib, 6, 9);
    sys::SetPaletteReg(lib, 13, 36);
    sys::SetPaletteReg(lib, 10, 63);
    sys::WaitTicks(lib, 2);
    sys::SetPaletteReg(lib, 6, 36);
    sys::SetPaletteReg(lib, 13, 63);
    sys::SetPaletteReg(lib, 10, 9);
    sys::WaitTicks(lib, 2);
    sys::SetPaletteReg(lib, 8, pass % 2 == 0 ? 32 : 2);
    dialog::GetKeyOrClick(tk, key);
  }
  keep = 0;
  sys::SetTextMode80(lib, keep);
  return PictureOutcome::kShown;
}

}  // namespace apps::inhalt
