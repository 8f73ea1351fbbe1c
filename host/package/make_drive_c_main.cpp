// Build step: lays out the installed package as a drive-C folder.
//   tbx-make-drive-c SOURCE_ROOT MANIFEST TARGET
#include <iostream>

#include "apps/registry.h"
#include "host/package/drive_c_layout.h"
#include "pc/program.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: tbx-make-drive-c SOURCE_ROOT MANIFEST TARGET\n";
    return 2;
  }
  pc::ProgramRegistry programs;
  apps::RegisterPrograms(programs);
  std::string err = host::BuildDriveC(argv[1], argv[2], argv[3], programs);
  if (!err.empty()) {
    std::cerr << "tbx-make-drive-c: " << err << "\n";
    return 1;
  }
  return 0;
}
