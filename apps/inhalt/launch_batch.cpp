/*
 * Turns the chosen menu entry into a batch file on file number 1, and leaves its name waiting in
 * the keyboard buffer when the program ends.
 */
#include "apps/inhalt/launch_batch.h"

#include "apps/inhalt/contents_browser.h"
#include "lib/system/system_helpers.h"
#include "runtime/runtime.h"

namespace apps::inhalt {

std::vector<std::string> BrowserLaunchLines(const std::string& directory,
                                            const std::string& command,
                                            const std::string& start_drive) {
  return {"ECHO OFF",          "CLS",     "CD\\",  "cd\\TBX" + directory, command,
          start_drive + ":\\", "CD\\tbx", "inhalt"};
}

void ContentsBrowser::LaunchCatalogueItem() {
  rt_.files.Open(kLaunchBatchName, runtime::FileMode::kOutput, 1);
  for (const std::string& line :
       BrowserLaunchLines(launch_directory_, launch_command_, start_drive_)) {
    rt_.files.WriteItem(1, line);
  }
  // The file must be closed, and so complete, before its name is typed; clearing the buffer first
  // drops leftover keys that would spoil the command.
  rt_.files.Close(1);
  sys::ClearKeyBuffer(lib_);
  sys::StuffKeyBuffer(lib_, std::string(kLaunchBatchName) + "\r");
  rt_.End();
}

}  // namespace apps::inhalt
