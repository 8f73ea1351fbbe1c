// The installation disks the installer tests run from: disk 1 "TBX 1-1" with the installer,
// its catalogue and preset, LHA and the base programs' archive; disk 2 "MENU 2-2" with LHA and
// the menu system's archive (QV-TBX.EXE and its menu page 1).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "apps/tests/lzh_writer.h"

namespace apps_test {

struct InstallDisks {
  std::filesystem::path disk1, disk2;
  // The files each archive holds, by DOS name.
  std::vector<std::pair<std::string, Bytes>> base_files, menu_files;
};

inline const char* const kDisk1Label = "TBX 1-1";
inline const char* const kDisk2Label = "MENU 2-2";

// Writes both disks as folders under `root` (disk1, disk2).
InstallDisks WriteInstallDisks(const std::filesystem::path& root);

// Menu page 1 as the menu program stores it: 169 lines ended by CR LF.
std::vector<std::string> SamplePageLines();

}  // namespace apps_test
