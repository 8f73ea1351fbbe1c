// A field's start: "TBX-lad.bat" runs the field's command lines, goes back to the menu's
// drive and directory and starts the menu again with the field's number.
#include "apps/menu/qv_tbx.h"
#include "lib/system/system_helpers.h"
#include "runtime/numbers.h"

namespace apps::menu {

namespace {
constexpr int kFile = 1;
const std::string kLaunchBatchFile = "TBX-lad.bat";
}  // namespace

void QvTbx::LaunchMenuField() {
  const int number = MenuFieldNumberOf(CurrentPage, CurrentRow, CurrentColumn);
  rt.files.Open(kLaunchBatchFile, runtime::FileMode::kOutput, kFile);
  rt.files.WriteItem(kFile, "ECHO OFF");
  rt.files.WriteItem(kFile, "CLS");
  for (int k = 1; k <= kCommandLines; ++k) {
    rt.files.WriteItem(kFile, page_data.FieldCommands[CurrentRow][CurrentColumn][k]);
  }
  rt.files.WriteItem(kFile, std::string(1, start_drive) + ":\\");
  rt.files.WriteItem(kFile, "CD" + start_directory);
  rt.files.WriteItem(kFile, "QV" + runtime::NumberText(number));
  rt.files.Close(kFile);

  sys::ClearKeyBuffer(lib);
  sys::StuffKeyBuffer(lib, kLaunchBatchFile + "\r");
  EndMenu();
}

}  // namespace apps::menu
