// The graphics mode chosen for the adapter, the switch into it, and the picture viewer.
#include "apps/converter/morvkonv.h"
#include "apps/shared/pcx_header.h"
#include "lib/system/display_detection.h"
#include "lib/system/graphics.h"
#include "lib/system/mouse.h"
#include "lib/system/pcx.h"

namespace apps::converter {

namespace {
constexpr std::size_t kPcxHeaderSize = 836;
}  // namespace

void Morvkonv::PrepareGraphicsMode() {
  const std::uint16_t caps = sys::GetDisplayCaps(lib);
  std::int16_t code = 0;
  // Bits are tested from 0x200 down and the first one set decides, so 0x28 gives 8 and not 5. If
  // none of them is set the code stays 0, for which SetGraphicsMode switches nothing.
  if (caps & 0x200) {
    code = 8;
  } else if (caps & 0x20) {
    code = 8;
  } else if (caps & 0x10) {
    code = 7;
  } else if (caps & 0x08) {
    code = 5;
  } else if (caps & 0x04) {
    code = 1;
  } else if (caps & 0x02) {
    code = 6;
  } else if (caps & 0x01) {
    code = 2;
  }
  SettingsArray[kAdapterSetting] = code;
  if (code == 2 && sys::HerculesBiosPresent(lib) == 0) {
    auto& con = rt.console;
    con.Cls();
    con.PrintLine("This program draws its pictures through the Hercules graphics driver.");
    con.PrintLine("Please load the resident driver (HGCGRAPH.COM) and start the program again.");
    con.Print("Press any key to end.");
    con.WaitKey();
    rt.End();
  }
  // Stores in the settings whether a mouse was found; SetGraphicsMode initialises it again only if
  // this is not 0.
  sys::MouseInit(lib, SettingsArray[kMouseSetting]);
}

void Morvkonv::SetGraphicsMode() {
  std::int16_t& code = SettingsArray[kAdapterSetting];
  // Codes 1 and 7 are replaced after their first switch: 1 sets screen 10 and leaves 5, so the
  // next call sets screen 9. ShowPcxFile reads the same entry, so a 7 counts there as 8 once a
  // switch has been made.
  switch (code) {
    case 1:
      graphics.Screen(10);
      code = 5;
      break;
    case 5:
      graphics.Screen(9);
      break;
    case 7:
      graphics.Screen(11);
      code = 8;
      break;
    case 8:
      graphics.Screen(12);
      break;
    default:
      break;
  }
  rt.console.Resync();
  if (SettingsArray[kMouseSetting] != 0) sys::MouseInit(lib, SettingsArray[kMouseSetting]);
}

void Morvkonv::ShowPcxFile(std::string& name, std::int16_t page) {
  if (name.find('.') == std::string::npos) name += ".PCX";
  std::string pcx_header(kPcxHeaderSize, ' ');
  // A file that does not open returns here, before mode or palette change.
  if (sys::OpenPcx(lib, name, pcx_header) == 0) return;
  std::int16_t type = 0;
  ReadPcxHeader(pcx_header, type);
  const std::int16_t adapter = SettingsArray[kAdapterSetting];
  std::int16_t keep = 0;
  // Types 9 and 5 get their own mode only with adapter 8. Otherwise the current mode stays, and
  // what no drawing branch below claims goes to the EGA routine.
  if (type == 4) {
    sys::SetCga320Mode(lib, keep);
  } else if (type == 6) {
    sys::SetCga640Mode(lib, keep);
  } else if (type == 2) {
    sys::SetHerculesGraphics(lib, keep);
  } else if (type == 9 && adapter == 8) {
    sys::SetVga256Mode(lib, keep);
  } else if (type == 5 && adapter == 8) {
    sys::SetEga640Mode(lib, keep);
  }
  SetPcxPalette(lib, pcx_header, type, adapter);
  if (type == 4 || type == 6) {
    sys::ShowPcxCga(lib, page);
  } else if (type == 2) {
    sys::ShowPcxHercules(lib, page);
  } else if (type == 9 && adapter == 8) {
    sys::ShowPcxVga256(lib, page);
  } else {
    sys::ShowPcxEga(lib, page);
  }
  pcx_header.clear();
}

}  // namespace apps::converter
