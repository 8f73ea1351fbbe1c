// The converter's own variants of four toolkit routines: the pick list with its help page on
// F1, that page, the colour set-up that keeps the display mailbox in line, and the key reader
// with the longer pause after a click.
#include "apps/converter/morvkonv.h"
#include "lib/dialog/boxes.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/pick_list.h"
#include "lib/dialog/screen_save_stack.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "pc/bios_data.h"
#include "text/cp437.h"

namespace apps::converter {

using namespace text::literals;

void Morvkonv::SelectFromListWithHelp(std::int16_t top, std::int16_t left, std::int16_t width,
                                      std::int16_t rows, std::int16_t visibleRows,
                                      std::int16_t itemCount, std::int16_t dividerFlag,
                                      std::int16_t dividerWidth, const std::string& title,
                                      std::int16_t& sel, std::int16_t colour,
                                      const std::vector<std::string>& items, std::int16_t& rowOut,
                                      std::int16_t shadow, std::int16_t saveBackground) {
  // The pointer stays off while the frame is drawn; the list shows it before it reads keys and
  // hides it on return, and this list hands it back shown.
  sys::MouseHide(lib);
  dialog::SelectFromList(tk, top, left, width, rows, visibleRows, itemCount, dividerFlag,
                         dividerWidth, title, sel, colour, items, rowOut, shadow, saveBackground);
  sys::MouseShow(lib);
}

void Morvkonv::ShowListHelp(dialog::Toolkit& tk) {
  auto& con = tk.rt.console;
  const std::int16_t help = tk.ColourTable[3];
  dialog::SaveScreenRect(tk, 6, 2, 73, 24);
  dialog::DrawBox(tk, 6, 3, 70, 21, static_cast<std::int16_t>(help * 16), 4, 1);
  con.Color(help, 0);
  con.Locate(4, 11);
  con.Print("   Bedienungshinweise zum einfachen Aussuch - System   ");
  con.Color(0, help);
  con.Locate(5, 6);
  con.Print("\xC7" + std::string(68, '\xC4') + "\xB6");
  con.Locate(6, 8);
  con.Print(std::string("Es erscheinen untereinander die zu wählenden Begriffe."_cp));
  static constexpr std::string_view kLines[] = {
      "Man kann einen Wahlbegriff dieser waagerechten Leiste anzuwählen:"_cp,
      "  a) mit den sogenannten CURSOR- Tasten: [\x18] oder [\x19]"_cp,
      "  b) schneller mit den  Tasten: [Bild\x18 ] bzw.: [Bild\x19] "_cp,
      "  c) mit der  Taste: [Pos1] zum ersten Begriff"_cp,
      "     bzw. mit Taste: [Ende] zum letzten Begriff "_cp,
      "  d) Anwahl mit der Maus: (auf der rechten Randleiste)"_cp,
      "   1.Gedrückt-Halten der linken M-Taste auf den Feldern ' ' bzw.' '"_cp,
      "   2.Klicken mit linker M-Taste unterhalb bzw. oberhalb von ' '"_cp,
      "   3.Klicken auf ' ', gedrückt halten und ziehen"_cp,
      "Aktiviert wird ein Wahlbegiff: "_cp,
      "  a) durch Tippen der [Enter] - Taste"_cp,
      "  b) durch 'Anklicken' des Wahlbegriffs mit der linken Maustaste"_cp,
      "Abbrechen der Wahl: "_cp,
      "  a) durch Tippen der [Esc] - Taste"_cp,
      "  b) durch Mausklick in der linken oberen Ecke "_cp,
      "  c) durch Mausklick kurz hintereinander: rechts dann links "_cp,
  };
  std::int16_t row = 7;
  for (const auto& line : kLines) {
    con.Locate(row, 8);
    con.Print(std::string(line));
    ++row;
  }
  // The arrows and the thumb of the scroll bar, inside the quotes of the mouse lines.
  sys::FastPrint(tk.lib, 65, 13, "\x18", help);
  sys::FastPrint(tk.lib, 73, 13, "\x19", help);
  sys::FastPrint(tk.lib, 69, 14, "\x04", help);
  sys::FastPrint(tk.lib, 26, 15, "\x04", help);
  con.Color(help, 0);
  std::string key;
  std::int16_t ext = 0;
  dialog::WaitKey(tk, key, ext);
  dialog::RestoreScreenRect(tk, 6, 2, 73, 24);
}

void Morvkonv::SetMenuColoursAndMailbox(std::int16_t& keep) {
  const auto mailbox =
      static_cast<std::uint16_t>(sys::PeekWord(lib, pc::bda::kSegment, pc::bda::kDisplayMailbox));
  auto set_mailbox = [&](std::uint16_t value) {
    sys::PokeWord(lib, pc::bda::kSegment, pc::bda::kDisplayMailbox,
                  static_cast<std::int16_t>(value));
  };
  if (tk.MonoFlag != 0) {
    tk.ColourTable.fill(7);
    tk.ColourTable[0] = 0;
    tk.ColourTable[15] = 15;
    tk.MenuAttributes = {112, 7, 7, 7, 7};
    if (mailbox == 0x0202) set_mailbox(0x0303);
    if (mailbox == 0x0404) set_mailbox(0x0505);
    keep = 0;
  } else {
    for (std::size_t i = 0; i < tk.ColourTable.size(); ++i) {
      tk.ColourTable[i] = static_cast<std::int16_t>(i);
    }
    tk.MenuAttributes = {48, 120, 79, 52, 79};
    if (mailbox == 0x0303) set_mailbox(0x0202);
    if (mailbox == 0x0505) set_mailbox(0x0404);
  }
  sys::MouseSetTextCursor(lib, -2, -2);
  if (keep != 1) {
    static constexpr std::size_t kFrom[8] = {0, 2, 6, 3, 5, 1, 4, 4};
    for (std::size_t i = 1; i <= 7 && i < tk.BoxColours.size(); ++i) {
      tk.BoxColours[i] = tk.ColourTable[kFrom[i]];
    }
  }
  keep = 0;
}

void Morvkonv::GetKeyOrClickLongPause(std::string& key) {
  // tk.ClickEnterPauseTicks is 9 in this program, for WaitKey's reads as well.
  dialog::GetKeyOrClick(tk, key);
}

}  // namespace apps::converter
