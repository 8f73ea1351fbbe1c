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
constexpr std::size_t kHeaderPalette = 16;  // the 16 triples in the header
constexpr std::size_t kFilePalette = 68;    // the 256 triples of an 8-bit picture

std::uint8_t Byte(const std::string& header, std::size_t at) {
  return at < header.size() ? static_cast<std::uint8_t>(header[at]) : 0;
}
int Word(const std::string& header, std::size_t at) {
  return static_cast<std::int16_t>(Byte(header, at) | (Byte(header, at + 1) << 8));
}

void ClosePcx(sys::Library& lib) {
  if (!lib.PcxState.FileOpen) return;
  sys::pcx_dos::Close(lib, lib.PcxState.FileHandle);
  lib.PcxState.FileOpen = false;
}
}  // namespace

GraphicsSettings PrepareGraphicsMode(sys::Library& lib) {
  GraphicsSettings s;
  const std::uint16_t caps = sys::GetDisplayCaps(lib);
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

void ReadPcxHeader(const std::string& header, std::int16_t& mode) {
  const int bits = Byte(header, 3);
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
  if (mode == 0) {
    mode = planes > 1 ? 8 : 6;
    if (bits == 2) mode = 4;
    if (bits == 8) mode = 9;
  }
}

std::int16_t EgaPaletteValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const int r = red / 64, g = green / 64, b = blue / 64;
  return static_cast<std::int16_t>((r & 1) * 32 + (r & 2) * 2 + (g & 1) * 16 + (g & 2) +
                                   (b & 1) * 8 + (b & 2) / 2);
}

void SetPcxPalette(sys::Library& lib, const std::string& header, std::int16_t mode,
                   std::int16_t screen_mode) {
  const int version = Byte(header, 1);
  if (version != 2 && version != 5) return;
  const std::size_t p = mode == 9 ? kFilePalette : kHeaderPalette;
  auto triple = [&](int i, int k) { return Byte(header, p + static_cast<std::size_t>(i) * 3 + k); };
  auto ega_registers = [&] {
    for (int i = 0; i < 16; ++i) {
      sys::SetPaletteReg(lib, static_cast<std::int16_t>(i),
                         EgaPaletteValue(triple(i, 0), triple(i, 1), triple(i, 2)));
    }
  };
  auto dac = [&](int count) {
    for (int i = 0; i < count; ++i) {
      sys::SetDacReg(lib, static_cast<std::int16_t>(i), static_cast<std::int16_t>(triple(i, 0) / 4),
                     static_cast<std::int16_t>(triple(i, 1) / 4),
                     static_cast<std::int16_t>(triple(i, 2) / 4));
    }
  };
  if (mode == 8) {
    if (screen_mode == 5) {
      ega_registers();
    } else {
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
  SetPcxPalette(lib, header, picture, settings.mode);
  sys::ShowPcxEga(lib, 0);
  ClosePcx(lib);

  std::string key;
  for (int hold = 0; hold < 3 && key.empty(); ++hold) {
    sys::WaitTicks(lib, 18);
    dialog::GetKeyOrClick(tk, key);
  }
  key.clear();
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
