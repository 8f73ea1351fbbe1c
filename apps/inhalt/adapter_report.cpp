/*
 * Names display adapters and shows a screen that reports the adapter, the parallel and serial
 * ports and the likely mouse port. The port addresses are read from the BIOS data area, where zero
 * means that no such port was found. Each parallel port found is also tested for a ready printer,
 * and the mouse driver's interrupt number is compared with the usual ones of the serial ports. The
 * screen stays until a key is pressed, then the menu background is painted again.
 */
#include "apps/inhalt/adapter_report.h"

#include <array>

#include "apps/inhalt/contents_browser.h"
#include "lib/dialog/display_setup.h"
#include "lib/system/display_detection.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "runtime/numbers.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::inhalt {

using namespace text::literals;

std::string AdapterName(int code) {
  static const std::array<const char*, 12> kAdapterNameTable = {"",
                                                                " MDA/CGA",
                                                                " Hercules",
                                                                " CGA",
                                                                " EGA- Mono",
                                                                " EGA- Farbe",
                                                                " VGA- Mono",
                                                                " VGA- Farbe",
                                                                " MCGA- Mono",
                                                                " MCGA- Farbe",
                                                                " EGA mit CGA- Farbe",
                                                                " IBM6514/A"};
  // The code is the table index, so this check must stay in step with the table's length. Code 2,
  // for instance, is the Hercules card that ContentsBrowser::StartUp tests for.
  if (code < 1 || code > 11) return "";
  return kAdapterNameTable[static_cast<std::size_t>(code)];
}

void ContentsBrowser::ShowAdapterAndPorts() {
  auto& con = rt_.console;
  auto at = [&](int row, int col, const std::string& text) {
    con.Locate(row, col);
    con.Print(text);
  };
  con.Cls();
  const std::int16_t code = sys::GetDisplayType(lib_);
  con.Cls();
  at(2, 12, "\xDA" + std::string(54, '\xC4') + "\xBF");
  at(3, 12, "\xB3 Unterprogramm zur Erkennung der Rechnerkonfiguration \xB3");
  at(4, 12, "\xC0" + std::string(54, '\xC4') + "\xD9");
  at(6, 5,
     "Die Graphikadapterkarte hat die MORV - Nr.:  " + runtime::NumberForm(code) + " = " +
         AdapterName(code));
  at(11, 5, "Adressen der parallelen Schnittstellen:");
  at(9, 5, "(Ein evtl. vorhandener Drucker sollte angeschaltet sein!)");
  for (int n = 1; n <= 3; ++n) {
    // The words for LPT1 to LPT3 lie at 0040:0008, 000A and 000C; n = 2 gives 8 + 2 = 0x0A. A port
    // that is absent leaves its row empty.
    const auto address = static_cast<std::uint16_t>(
        sys::PeekWord(lib_, 0x40, static_cast<std::uint16_t>(0x08 + 2 * (n - 1))));
    if (address == 0) continue;
    const int row = n + 10;
    at(row, 46, runtime::NumberForm(n));
    // Covers columns 44 to 46 and so overwrites the first character of the number printed at 46.
    // In the opposite order that character would replace the T.
    at(row, 44, "LPT");
    at(row, 52, runtime::NumberForm(static_cast<int>(address)));
    at(row, 60, "Moment Geduld!");
    const bool ready = sys::PrinterReady(lib_, static_cast<std::int16_t>(n)) == -1;
    // Both texts are 14 characters long, just like the waiting message, so nothing of it is left
    // behind.
    at(row, 60, ready ? "(Drucker OK)  " : std::string(14, ' '));
  }
  // Stays 0 without a mouse, which matches neither test below.
  int line = 0;
  if (tk_.MouseAvailable == 1) {
    // Mouse function 36 returns the mouse type in the high byte of CX and the interrupt number in
    // the low byte.
    std::int16_t ax = 36, bx = 0, cx = 0, dx = 0;
    sys::MouseCall(lib_, ax, bx, cx, dx);
    // Keeps the low byte: CX = 516 is type 2 on interrupt 4, as 516 - 256 * 2 = 4.
    line = cx - 256 * (cx / 256);
  }
  at(14, 5, "Adressen der seriellen Schnittstellen:");
  for (int n = 1; n <= 4; ++n) {
    const auto address = static_cast<std::uint16_t>(
        sys::PeekWord(lib_, 0x40, static_cast<std::uint16_t>(2 * (n - 1))));
    if (address == 0) continue;
    const int row = n + 13;
    at(row, 46, runtime::NumberForm(n));
    at(row, 44, "COM");
    at(row, 52, runtime::NumberForm(static_cast<int>(address)));
    // COM1 and COM3 usually share interrupt 4, so both get the mark if both exist; hence the text
    // says only "probably". Interrupt 3 marks COM2.
    if ((line == 3 && n == 2) || (line == 4 && (n == 1 || n == 3))) at(row, 60, "(wahrsch. Maus)");
  }
  at(20, 1, std::string("             Bitte drücken Sie irgendeine Taste!"_cp));
  while (con.KeyText().empty()) {
  }
  dialog::PaintBackground(tk_, 2, 25);
}

}  // namespace apps::inhalt
