// The menu bar on screen row 2: built from the titles, polled for a title the user opens with
// a click, Alt and its hot letter, or a tap on Alt followed by the cursor keys.
#pragma once

#include <cstdint>
#include <string>

#include "lib/dialog/menu_tables.h"
#include "lib/dialog/toolkit.h"

namespace dialog {

// Title 0 from column 4, each next one len + 2 + (low byte of HotKeys(0, menu)) further on;
// sets MenuBarHotKeys (one scan code per title) and MenuBarLine, and prints the bar.
void BuildMenuBar(Toolkit& tk, const MenuTexts& Titles, const MenuHotKeys& HotKeys);
// One pass without waiting: the index of the title the user opened, or -1. The caller reads
// key before each call (a plain Alt tap that leaves bar mode puts Esc into it).
std::int16_t MenuBarSelect(Toolkit& tk, std::string& key, const MenuTexts& Titles,
                           const MenuHotKeys& HotKeys);

// Helpers the pull-down menu shares.
// The titles' columns, lengths and hot positions, MenuBarHotKeys and MenuBarLine, unprinted.
void LayOutMenuBar(Toolkit& tk, const MenuTexts& Titles, const MenuHotKeys& HotKeys);
// The scan code of the Alt key for a hot letter, 0 for a letter off the keyboard row strings.
char HotLetterScanCode(char letter);
// The letter for a scan code from Alt (codes 120..129: the digits), -1 when there is none.
int LetterOfScanCode(int scan);
// The title whose zone (a blank either side) holds the column, or -1.
std::int16_t TitleAtColumn(const Toolkit& tk, int column);
// a-z to capitals, as the menus compare hot letters.
char UpperLetter(char c);

}  // namespace dialog
