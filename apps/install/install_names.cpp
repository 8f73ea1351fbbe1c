/*
 * Checks the catalogue's file names and target paths, taking a path apart at its backslashes and
 * testing each part as a DOS name.
 */
#include "apps/install/install_names.h"

#include "apps/lha/lzh_archive.h"

namespace apps::install {

bool IsDosFileName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return !name.empty() && lha::ExtractName(name) == upper;
}

bool IsTargetPath(const std::string& path) {
  if (path.size() < 4 || path[2] != '\\') return false;
  std::size_t from = 3;
  for (;;) {
    const std::size_t slash = path.find('\\', from);
    // After a trailing backslash this part is empty and the path is refused, as with C:\TBX\.
    const std::string part =
        path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (!IsDosFileName(part)) return false;
    if (slash == std::string::npos) return true;
    from = slash + 1;
  }
}

}  // namespace apps::install
