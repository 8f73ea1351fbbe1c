/*
 * Prepares the toolkit's display state and draws with it. DetectDisplay has to run before
 * SetMenuColours, which reads MonoFlag and AdapterCode, and PaintBackground needs the ColourTable
 * filled there.
 */
#include "lib/dialog/display_setup.h"

#include <string>

#include "lib/system/display_detection.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "pc/bios_data.h"

namespace dialog {

namespace {
constexpr std::uint16_t kMailboxColourShown = 0x0202;
constexpr std::uint16_t kMailboxMonoShown = 0x0303;
constexpr std::uint16_t kMailboxMono = 0x0505;
}  // namespace

void DetectDisplay(Toolkit& tk) {
  tk.MonoFlag = 0;
  tk.AdapterCode = sys::GetDisplayType(tk.lib);
  switch (tk.AdapterCode) {
    case 2:
    case 4:
    case 6:
    case 8:
      tk.MonoFlag = 1;
      break;
    default:
      break;
  }
  const auto mailbox = static_cast<std::uint16_t>(
      sys::PeekWord(tk.lib, pc::bda::kSegment, pc::bda::kDisplayMailbox));
  // The mailbox can add monochrome to what the adapter reported but never clears it. 0x0303 sets
  // MonoFlag and StartKind 2; 0x0505 sets MonoFlag and leaves StartKind 4.
  if (mailbox == kMailboxMonoShown || mailbox == kMailboxMono) tk.MonoFlag = 1;
  tk.StartKind = 4;
  if (mailbox == kMailboxColourShown || mailbox == kMailboxMonoShown) tk.StartKind = 2;
}

void SetMenuColours(Toolkit& tk, std::int16_t& keep) {
  if (tk.MonoFlag != 0) {
    // In monochrome every colour index collapses to 7 except 0 and 15, so code can index
    // ColourTable without asking for the display kind.
    tk.ColourTable.fill(7);
    tk.ColourTable[0] = 0;
    tk.ColourTable[15] = 15;
    if (tk.AdapterCode == 2) {
      tk.MenuAttributes = {112, 7, 7, 7, 7};
    } else {
      tk.MenuAttributes = {127, 7, 15, 7, 112};
    }
    sys::MouseSetTextCursor(tk.lib, -2, 0);
  } else {
    for (std::size_t i = 0; i < tk.ColourTable.size(); ++i) {
      tk.ColourTable[i] = static_cast<std::int16_t>(i);
    }
    tk.MenuAttributes = {48, 120, 79, 52, 79};
    sys::MouseSetTextCursor(tk.lib, -2, tk.ColourTable[4]);
  }
  // A caller that has chosen its own box colours passes 1 to protect them for this one call; entry
  // 0 is never touched here.
  if (keep != 1) {
    for (std::size_t i = 1; i <= 13 && i < tk.BoxColours.size(); ++i) {
      tk.BoxColours[i] = tk.ColourTable[3];
    }
  }
  keep = 0;
}

void PaintBackground(Toolkit& tk, std::int16_t firstRow, std::int16_t lastRow, std::int16_t) {
  const std::string pattern(80, '\xB1');
  for (std::int16_t row = firstRow; row <= lastRow; ++row) {
    // The pattern covers all 80 columns first, then the edge characters replace columns 1 and 80.
    sys::FastPrint(tk.lib, 1, row, pattern, 7);
    sys::FastPrint(tk.lib, 1, row, "\xB3", tk.ColourTable[3]);
    sys::FastPrint(tk.lib, 80, row, "\xB3", tk.ColourTable[3]);
  }
  // Limited to columns 2..79 so the edges keep their own colour.
  if (firstRow <= lastRow) sys::SetAreaAttr(tk.lib, firstRow, 2, lastRow, 79, 7);
}

void Beep(Toolkit& tk, std::int16_t kind) {
  if (tk.SoundFlag != 1) return;
  if (kind == 0) {
    sys::Tone(tk.lib, 880, 1);
  } else if (kind == 1) {
    sys::Tone(tk.lib, 60, 8);
  }
}

}  // namespace dialog
