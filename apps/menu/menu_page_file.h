// The menu page files "seite1.dat" ... "seite9.dat" in the current directory: 169 lines, each a
// whole item (a header, then for column 1..3 and row 1..8 a title and its six command lines).
#pragma once

#include <array>
#include <string>

namespace runtime {
class Runtime;
}
namespace sys {
class Library;
}

namespace apps::menu {

inline constexpr int kPages = 9;
inline constexpr int kRows = 8;
inline constexpr int kColumns = 3;
inline constexpr int kCommandLines = 6;
inline constexpr int kFieldWidth = 19;   // titles and command lines
inline constexpr int kHeaderWidth = 35;  // what the field editor lets a header grow to

// One page as the menu holds it; indexes are 1-based (row 1..8, column 1..3, line 1..6) and
// index 0 is unused.
struct MenuPageData {
  std::string PageHeader;
  std::array<std::array<std::string, kColumns + 1>, kRows + 1> FieldTitles{};
  std::array<std::array<std::array<std::string, kCommandLines + 1>, kColumns + 1>, kRows + 1>
      FieldCommands{};
};

// "seite3.dat" for page 3.
std::string MenuPageFileName(int page);

// Fills `data` from the page's file, or makes an empty page (every text 19 blanks) when there
// is none; nothing is written.
void LoadMenuPage(runtime::Runtime& rt, sys::Library& lib, int page, MenuPageData& data);
// Writes the page's file from `data`, replacing the whole file; the command lines are padded
// to 19 characters in `data` as they are written.
void SaveMenuPage(runtime::Runtime& rt, int page, MenuPageData& data);

}  // namespace apps::menu
