// The catalogue of the contents browser: thirteen chapters on the menu bar, each with up to
// fifteen entries, three description lines per entry and the action each entry performs.
// The data are constant; FillCatalogue puts them into the menu tables at every start.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/dialog/menu_tables.h"

namespace apps::inhalt {

inline constexpr int kChapters = 13;
inline constexpr int kMaxEntries = 15;
inline constexpr int kDescriptionWidth = 77;

enum class Action {
  kNone,  // a separator or an empty place
  kLaunch,
  kReadGroupText,
  kAdapterReport,
  kToggleMonochrome,
  kQuit,
  kReadManual,
  kPrintManual,
  kMenuHelp,
  kVersion,
};

struct CatalogueEntry {
  std::string_view title;  // "-" a separator
  int hot = 0;             // position of the hot letter in the title
  std::array<std::string_view, 3> description{};
  Action action = Action::kNone;
  std::string_view directory;  // below \TBX, for launches
  std::string_view command;
  bool outside = false;  // a program of the package that this system does not carry
};

struct Chapter {
  std::string_view bar_title;
  std::string_view name;
  std::vector<CatalogueEntry> entries;  // items 1..n
};

// Chapters 0..12.
const std::array<Chapter, kChapters>& CatalogueChapters();

// The four tables of the menu bar and the pull-down lists, indexed (item 0..15, chapter 0..12).
struct CatalogueTables {
  dialog::MenuTexts titles{kMaxEntries, kChapters - 1};
  dialog::MenuHotKeys hot_keys{kMaxEntries, kChapters - 1};
  std::vector<std::string> chapter_names = std::vector<std::string>(16);
  dialog::MenuTexts description1{kMaxEntries, kChapters - 1};
  dialog::MenuTexts description2{kMaxEntries, kChapters - 1};
  dialog::MenuTexts description3{kMaxEntries, kChapters - 1};
};

void FillCatalogue(CatalogueTables& tables);

// The entry at (chapter, item), or nullptr for a pair without one.
const CatalogueEntry* FindEntry(int chapter, int item);

}  // namespace apps::inhalt
