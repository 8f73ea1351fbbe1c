// qv-tbx: the editable program menu. Nine pages of 3 x 8 fields, each a title and six DOS
// command lines; a field is started through "TBX-lad.bat", whose last line starts the menu
// again with the field's number, so that it comes back with that field highlighted.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "apps/menu/menu_page_file.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/toolkit.h"
#include "lib/system/library.h"
#include "runtime/runtime.h"

namespace apps::menu {

inline constexpr int kFieldCells = 22;  // a field's highlight on the grid
inline constexpr std::int16_t kNormalAttr = 11;
inline constexpr std::int16_t kHighlightAttr = 112;
inline constexpr std::int16_t kKeyTextAttr = 14;

// 24 x (page - 1) + 3 x (row - 1) + (column - 1): a field's index over all nine pages.
int MenuFieldNumberOf(int page, int row, int column);

class QvTbx {
 public:
  explicit QvTbx(runtime::Runtime& run_time) : rt(run_time), lib(run_time), tk(lib, run_time) {}
  void Main() { RunProgramMenu(); }

 private:
  // Where the loop goes on after a key: a page load (step 5) or a redraw (step 6).
  enum class Next { kLoadPage, kRedraw };

  struct FieldCopy {
    std::string title;
    std::array<std::string, kCommandLines + 1> commands{};
    bool full = false;
  };

  [[noreturn]] void RunProgramMenu();
  void SetUpToolkitAndMouse();
  void PlaceStartField(float n);
  void LoadCurrentPage();
  void Redraw();
  Next RunPasses();
  void ShowTimeAndDate();
  // A left click on the page strip gives its digit in `key`; on a field it starts the field.
  void ReadClick(std::string& key, bool& clicked);
  void StepHighlight(const std::string& key);
  void MoveHighlight();
  void PaintField(int row, int column, std::int16_t attr);
  void CopyOrPasteField();
  [[noreturn]] void EndMenu();

  void DrawMenuFrame();
  void DrawMenuPage(int page);
  void GetMenuKey(std::string& key, std::int16_t& extFlag);

  void EditMenuField(int row, int column, int page);
  void ShowMenuHelp();
  [[noreturn]] void LaunchMenuField();

  runtime::Runtime& rt;
  sys::Library lib;
  dialog::Toolkit tk;

  MenuPageData page_data;
  int CurrentPage = 1;
  int CurrentRow = 1;
  int CurrentColumn = 1;
  int PreviousRow = 1;
  int PreviousColumn = 1;
  std::array<int, kRows + 1> FieldRowTable{};
  std::array<int, kColumns + 1> FieldColumnTable{};
  FieldCopy FieldCopyBuffer;
  float start_remainder = 0;  // what the corner shows: the start number within its page
  char start_drive = 'C';
  std::string start_directory = "\\";
  dialog::RightThenLeft right_then_left;
};

}  // namespace apps::menu
