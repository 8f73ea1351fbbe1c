// Temporary host folders for the drive tests.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pc::testing {

// Owns one fresh host folder for the life of the object. The helpers take paths relative to that
// folder, and the destructor removes it with its contents. Copying is deleted because a second
// owner would remove the folder while the first still uses it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tbx-dos-XXXXXX").string();
    // mkdtemp replaces the six X's inside pattern's own buffer, so pattern already holds the real
    // folder name when it is copied.
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    std::error_code ec;
    // Read-only files inside must not stop the clean-up.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  void Write(const std::string& rel, const std::string& text) const {
    // An ofstream creates no folders, so missing parents come first; binary mode keeps "\r\n" byte
    // for byte.
    std::filesystem::create_directories(std::filesystem::path(path_ + "/" + rel).parent_path());
    std::ofstream(path_ + "/" + rel, std::ios::binary) << text;
  }
  void MakeDir(const std::string& rel) const {
    std::filesystem::create_directories(path_ + "/" + rel);
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(path_ + "/" + rel); }
  std::string Read(const std::string& rel) const {
    std::ifstream in(path_ + "/" + rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string path_;
};

}  // namespace pc::testing
