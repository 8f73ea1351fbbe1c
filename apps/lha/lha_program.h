// lha: the archiver the installer runs to unpack its disks. It understands the command
//   e ARCHIVE [DIRECTORY\]
// and extracts every file of the archive, without the paths stored in it, into the directory
// (the current one when none is given). Each file is written under a temporary name first and
// takes its real name only when it is whole, so a full or write-protected disk, a damaged
// member or a CRC error never leaves a broken file or destroys an older one. A member that the
// disk's free space cannot hold is refused before it is unpacked, and the unpacking stops at
// the first write that fails. Each file keeps the date stored with it.
// Exit code: 0 all extracted, 1 some member failed, 2 the command or the archive is unusable.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "apps/lha/lzh_archive.h"
#include "lib/system/library.h"
#include "runtime/runtime.h"

namespace apps::lha {

class Lha {
 public:
  explicit Lha(runtime::Runtime& run_time) : rt(run_time), lib(run_time) {}
  void Main();

 private:
  bool ReadArchive(const std::string& name, std::vector<std::uint8_t>& bytes);
  // Unpacks one member as `directory` + `name`, with its stored date; "" or why it failed.
  std::string ExtractMember(std::span<const std::uint8_t> archive, const Member& member,
                            const std::string& directory, const std::string& name);
  // Whether `size` bytes fit into the free space that DOS reports for the directory's drive
  // (true when DOS cannot tell: the writing will).
  bool Fits(const std::string& directory, std::uint32_t size);

  runtime::Runtime& rt;
  sys::Library lib;
};

}  // namespace apps::lha
