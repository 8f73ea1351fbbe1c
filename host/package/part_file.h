// A new file written beside its destination in an open folder, which takes its name only when it
// is complete and never replaces what has that name by then. Nobody can foresee where it lies
// while it is written: it has no name at all (O_TMPFILE) or a random one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace host {

// Marks the name of a part file: `.NAME.tbx-part-RANDOM` beside NAME, hidden from DOS.
inline constexpr std::string_view kPartMark = ".tbx-part-";

// How a part file is made and placed, best first; each later way is the fallback where the file
// system lacks the one before. A part file starts at the way asked for (tests ask for later ones).
enum class PartWay {
  kNameless,         // O_TMPFILE, named with linkat
  kHardLink,         // a random name, linked to the destination and removed
  kRenameNoReplace,  // a random name, renamed with RENAME_NOREPLACE
  kCheckThenRename,  // a random name, renamed when nothing has the destination's name
};

struct PartFileOptions {
  PartWay way = PartWay::kNameless;
  // The random part of a named part file's name; a new one is asked for after a clash.
  std::function<std::string()> random_name;
};

class PartFile {
 public:
  // Creates an empty part file for `name` in the folder `dir` (kept open by the caller).
  PartFile(int dir, const std::string& name, const PartFileOptions& options, std::error_code& ec);
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  // Closes a part file and removes it unless it has been placed.
  ~PartFile();

  int fd() const { return fd_; }
  // Gives the complete part file its name unless something has that name by now (another
  // start was quicker, or the user's own file, or a link): what is there stays. False, with `ec`
  // set, when the file system refuses.
  bool Place(std::error_code& ec);

 private:
  bool PlaceNamed(std::error_code& ec);
  void RemoveNamed();

  int dir_;
  std::string name_;
  std::string part_name_;  // "" for a nameless one
  PartWay way_;
  int fd_ = -1;
};

// A random text for part-file names: 16 hexadecimal digits.
std::string RandomPartText();

}  // namespace host
