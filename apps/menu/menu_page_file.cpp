#include "apps/menu/menu_page_file.h"

#include "lib/dialog/text_case.h"
#include "lib/system/files.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace apps::menu {

namespace {

constexpr int kFile = 1;

// One whole line is one item: leading blanks go, commas and quotes stay. A file that ends early
// gives empty items, so a page edited by hand still loads.
std::string ReadLineItem(runtime::Runtime& rt) {
  if (rt.files.Eof(kFile)) return "";
  return runtime::LTrim(rt.files.LineInput(kFile));
}

// Padded with blanks to `width`; a longer text (a hand-edited file) is cut, so that no title
// runs over the grid and no header over its box.
std::string Fit(const std::string& text, int width) {
  return dialog::PadRight(text, static_cast<std::int16_t>(width))
      .substr(0, static_cast<std::size_t>(width));
}

}  // namespace

std::string MenuPageFileName(int page) {
  return "seite" + std::to_string(page) + ".dat";
}

void LoadMenuPage(runtime::Runtime& rt, sys::Library& lib, int page, MenuPageData& data) {
  const std::string name = MenuPageFileName(page);
  if (sys::FileExists(lib, name) == 0) {
    const std::string blank(kFieldWidth, ' ');
    data.PageHeader = blank;
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        data.FieldTitles[r][c] = blank;
        for (int k = 1; k <= kCommandLines; ++k) data.FieldCommands[r][c][k] = blank;
      }
    }
    return;
  }
  rt.files.Open(name, runtime::FileMode::kInput, kFile);
  data.PageHeader = runtime::Left(ReadLineItem(rt), kHeaderWidth);
  for (int c = 1; c <= kColumns; ++c) {
    for (int r = 1; r <= kRows; ++r) {
      data.FieldTitles[r][c] = Fit(ReadLineItem(rt), kFieldWidth);
      for (int k = 1; k <= kCommandLines; ++k) {
        data.FieldCommands[r][c][k] = Fit(ReadLineItem(rt), kFieldWidth);
      }
    }
  }
  rt.files.Close(kFile);
}

void SaveMenuPage(runtime::Runtime& rt, int page, MenuPageData& data) {
  rt.files.Open(MenuPageFileName(page), runtime::FileMode::kOutput, kFile);
  rt.files.WriteItem(kFile, data.PageHeader);
  for (int c = 1; c <= kColumns; ++c) {
    for (int r = 1; r <= kRows; ++r) {
      rt.files.WriteItem(kFile, data.FieldTitles[r][c]);
      for (int k = 1; k <= kCommandLines; ++k) {
        std::string& line = data.FieldCommands[r][c][k];
        line = dialog::PadRight(line, kFieldWidth);
        rt.files.WriteItem(kFile, line);
      }
    }
  }
  rt.files.Close(kFile);
}

}  // namespace apps::menu
