// lha: the archiver the installer runs to unpack its disks. It understands the command
//   e ARCHIVE [DIRECTORY\]
// and extracts every file of the archive, without the paths stored in it, into the directory
// (the current one when none is given). Each file is written under a temporary name first and
// takes its real name only when it is whole, so a full or write-protected disk, a damaged
// member or a CRC error never leaves a broken file or destroys an older one.
// Exit code: 0 all extracted, 1 some member failed, 2 the command or the archive is unusable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/system/library.h"
#include "runtime/runtime.h"

namespace apps::lha {

class Lha {
 public:
  explicit Lha(runtime::Runtime& run_time) : rt(run_time), lib(run_time) {}
  void Main();

 private:
  bool ReadArchive(const std::string& name, std::vector<std::uint8_t>& bytes);
  // Writes one member's bytes as `directory` + `name`; "" or why it failed.
  std::string WriteMember(const std::string& directory, const std::string& name,
                          const std::vector<std::uint8_t>& data);

  runtime::Runtime& rt;
  sys::Library lib;
};

}  // namespace apps::lha
