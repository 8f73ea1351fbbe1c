// The screen that describes the computer, and the two requirements the installer enforces.
#include "apps/inhalt/adapter_report.h"
#include "apps/install/installer.h"
#include "lib/system/mouse.h"
#include "lib/system/number_picture.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "runtime/numbers.h"
#include "runtime/ports.h"
#include "text/cp437.h"

namespace apps::install {

using namespace text::literals;

namespace {

// Decimal text without the leading blank.
std::string Bare(int value) {
  std::string t = runtime::NumberText(value);
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  return t;
}

std::string FloppyType(int nibble) {
  switch (nibble) {
    case 0:
      return "Nicht installiert";
    case 1:
      return std::string("5¼ Zoll 360 KB"_cp);
    case 2:
      return std::string("5¼ Zoll 1.2 MB"_cp);
    case 3:
      return std::string("3½ Zoll 720KB"_cp);
    case 4:
      return std::string("3½ Zoll 1.44 MB"_cp);
    default:
      return "Falscher Diskettentyp!";
  }
}

}  // namespace

// Port 0x70 selects the CMOS register and port 0x71 then delivers it. Interrupts stay off across
// the pair so that no handler can select another register in between.
std::uint8_t Installer::ReadCmos(std::uint8_t reg) {
  sys::DisableInterrupts(lib);
  runtime::Out(rt, 0x70, reg);
  const std::uint8_t value = runtime::Inp(rt, 0x71);
  sys::EnableInterrupts(lib);
  return value;
}

// The sum is cut to sixteen bits and read as signed: bytes 0x80 and 0x02 give 2 * 256 + 128 = 640,
// and a high byte of 128 or more gives a negative number.
std::int16_t Installer::BytesToWord(int low, int high) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(high * 256 + low));
}

// The screen is not cleared: rows 1 and 2 keep the menu's title, and row 3 is redrawn with side
// junctions so that the box runs on downwards. The frame comes first because each frame row
// overwrites all 80 columns.
void Installer::ShowConfiguration() {
  auto& con = rt.console;
  FrameRow(3, '\xC3', '\xC4', '\xB4');
  for (int row = 4; row <= 23; ++row) {
    if (row == 9 || row == 11 || row == 17 || row == 20 || row == 23) {
      FrameRow(row, '\xC3', '\xC4', '\xB4');
    } else {
      FrameRow(row, '\xB3', ' ', '\xB3');
    }
  }
  const std::int16_t wait_attr = mono ? 112 : 113;
  const std::int16_t edge_attr = mono ? 15 : 31;
  sys::PrintAt(
      lib, "\xB3    Moment Bitte -    das Programm ermittelt ihre Systemkonfiguration         \xB3",
      24, 1, wait_attr);
  sys::PrintAt(lib, "\xC0" + std::string(78, '\xC4') + "\xD9", 25, 1, edge_attr);

  const std::int16_t cpu = sys::CpuType(lib);
  // With 80 put before the number, 286 reads 80286 and 88 reads 8088.
  At(4, 2, " CPU- Typ                          : 80" + Bare(cpu));
  // No return follows End in these two checks, so the report below relies on End leaving the
  // program.
  if (cpu < 286) {
    con.Locate(24, 2);
    sys::PlayTune(lib, 1);
    con.Print("Diese Programm funktioniert nur mit 80286 oder besserem PC.");
    rt.End();
  }
  if (dos_version < 3.0f) {
    con.Locate(24, 2);
    sys::PlayTune(lib, 1);
    con.Print("Diese Programm funktioniert nur mit DOS 3.0 oder besser");
    rt.End();
  }
  con.Locate(5, 2);
  // 2000 loops per tick count as factor 1; 50000 give 25, and a fraction is dropped.
  con.Print(std::string(" Faktor gegen\x81"
                        "ber XT (4,77 MHz)    :"),
            static_cast<int>(loops_per_tick / 2000));
  // Registers 0x15 and 0x16 hold the base memory, 0x17 and 0x18 the extended memory, both in KB
  // with the low byte first. 640 and 3072 make a total of 3712.
  const std::int16_t low = BytesToWord(ReadCmos(0x15), ReadCmos(0x16));
  const std::int16_t high = BytesToWord(ReadCmos(0x17), ReadCmos(0x18));
  con.Locate(6, 2);
  con.Print(" Low Memory :", static_cast<int>(low), "K");
  con.Locate(6, 38);
  con.Print(" High Memory:", static_cast<int>(high), "K");
  con.Locate(7, 2);
  con.Print(" Total Memory                      :",
            static_cast<int>(static_cast<std::int16_t>(low + high)), "K");
  con.Locate(8, 2);
  con.Print(" Mathematik - Koprozessor          : ", (cmos14 & 2) ? "" : "nicht ", "installiert");
  con.Locate(10, 2);
  con.Print(" DOS- VERSION                      :",
            sys::FormatUsing(lib, runtime::NumberText(dos_version), "###.##"));

  const std::uint8_t floppy_types = ReadCmos(0x10);
  // The high nibble is the first drive and the low nibble the second: 0x42 means 1.44 MB and 1.2
  // MB.
  for (int k = 1; k <= 2; ++k) {
    con.Locate(11 + k, 2);
    con.Print(" Diskettenlaufwerk", k, "              : ",
              FloppyType(k == 1 ? floppy_types >> 4 : floppy_types & 15));
  }
  con.Locate(14, 2);
  con.Print(" Diskettenlaufwerke                :");
  if (cmos14 & 1) {
    // Bits 6 and 7 hold the number of drives less one: 0x41 has bit 0 set and gives 1 + 1 = 2.
    con.Print(((cmos14 & 0xC0) / 64) + 1);
  } else {
    con.Print(" nicht ");
  }
  con.Print("installiert");
  const std::uint8_t disk_types = ReadCmos(0x12);
  for (int k = 1; k <= 2; ++k) {
    const int type = k == 1 ? disk_types >> 4 : disk_types & 15;
    con.Locate(14 + k, 2);
    con.Print(" Festplatte", k, "                     : ");
    if (type == 0) {
      con.Print(k == 1 ? "nicht installiert oder PS/2" : "nicht installiert");
    } else if (type == 15) {
      // Nibble 15 means that the type number has a byte of its own, 0x19 for the first disk and
      // 0x1A for the second.
      con.Print("Extended Typ", static_cast<int>(ReadCmos(k == 1 ? 0x19 : 0x1A)));
    } else {
      con.Print("Type", type);
    }
  }
  static const char* const kMonitors[] = {
      "EGA/VGA/XGA mit eigenem BIOS", "CGA Adapter mit 40-Spalten Modus",
      "CGA adapter mit 80-Spalten Modus", "Schwarz/Wei\xE1 - Monitor"};
  con.Locate(18, 2);
  // Bits 4 and 5 choose the text, and the mask keeps the index within 0 to 3; 0x30 gives 3, the
  // monochrome monitor.
  con.Print(" Monitor-Typ                       : ", kMonitors[(cmos14 >> 4) & 3]);
  con.Locate(19, 2);
  con.Print(" Bildschirmtyp nach Morv           :", static_cast<int>(display_type), "(",
            inhalt::AdapterName(display_type), ")");

  con.Locate(21, 2);
  con.Print(" Parallele Schnittstellen          :", static_cast<int>(printers));
  for (int i = 1; i <= 3; ++i) {
    // The BIOS data area at segment 0x40 lists the printer ports from offset 8, two bytes each. A
    // zero entry has no port and its column stays blank. The address appears in decimal, 0x378 as
    // 888.
    const auto address = static_cast<std::uint16_t>(
        sys::PeekWord(lib, 0x40, static_cast<std::uint16_t>(8 + 2 * (i - 1))));
    if (address == 0) continue;
    const bool ready = sys::PrinterReady(lib, static_cast<std::int16_t>(i)) != 0;
    At(21, 9 * i + 32, "(" + Bare(address) + (ready ? " OK)" : " -)"));
  }
  int mouse_line = 0;
  std::int16_t present = 0;
  sys::MouseInit(lib, present);
  if (present) {
    // Function 0x24 of the mouse driver returns the interrupt line in the low byte of CX. Without
    // a mouse the line stays 0 and no port is marked.
    std::int16_t ax = 0x24, bx = 0, cx = 0, dx = 0;
    sys::MouseCall(lib, ax, bx, cx, dx);
    mouse_line = cx & 0xFF;
  }
  con.Locate(22, 2);
  con.Print(" Serielle Schnittstellen           :", static_cast<int>(serials));
  for (int i = 1; i <= 4; ++i) {
    const auto address = static_cast<std::uint16_t>(
        sys::PeekWord(lib, 0x40, static_cast<std::uint16_t>(2 * (i - 1))));
    if (address == 0) continue;
    // Interrupt 3 is matched to the second port. Interrupt 4 is shared by the first and third, so
    // both get the M if both exist.
    const bool mouse_here = (mouse_line == 3 && i == 2) || (mouse_line == 4 && (i == 1 || i == 3));
    At(22, 9 * i + 32, "(" + Bare(address) + (mouse_here ? "M)" : " )"));
  }
  sys::PlayTune(lib, 6);
  sys::PrintAt(lib,
               std::string("\xB3                Bitte irgend eine Taste Dr\x81"
                           "cken !                             \xB3"),
               24, 1, wait_attr);
  ChimeAndWaitKey();
}

}  // namespace apps::install
