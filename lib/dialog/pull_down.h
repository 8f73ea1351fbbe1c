// The pull-down list under a menu bar title, with the status line on row 1 and the three
// description lines on rows 22-24 for the highlighted entry, and the menu system's help page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/dialog/menu_tables.h"
#include "lib/dialog/toolkit.h"

namespace dialog {

// Opens menu (0-based) with entry item (1-based; 0: the first) and runs until an enabled entry
// is chosen (Enter, its hot letter with Alt, a click, or Enter on a title without entries);
// Esc is ignored. Returns with menu and item set and the list's background restored.
void PullDownMenu(Toolkit& tk, const MenuTexts& Titles,
                  const std::vector<std::string>& chapterNames, const MenuTexts& desc1,
                  const MenuTexts& desc2, const MenuTexts& desc3, const MenuHotKeys& HotKeys,
                  std::int16_t& menu, std::int16_t& item, std::string& key, std::int16_t& state);
// The help page on the menu system (F1 in a list); waits for a key.
void ShowPullDownHelp(Toolkit& tk);

// The 49-character publisher line of row 1.
std::string PublisherBanner();

}  // namespace dialog
