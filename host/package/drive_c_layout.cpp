#include "host/package/drive_c_layout.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "pc/program.h"
#include "pc/settings.h"

namespace host {

namespace fs = std::filesystem;

namespace {
std::string WriteText(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) return "cannot write " + path.string();
  return "";
}
}  // namespace

std::string BuildDriveC(const std::string& source_root, const std::string& manifest_path,
                        const std::string& target, const pc::ProgramRegistry& programs) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) return "cannot create " + target + ": " + ec.message();
  const fs::path tree = fs::path(manifest_path).parent_path() / "drive_c";
  if (fs::is_directory(tree)) {
    fs::copy(tree, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) return "cannot copy " + tree.string() + ": " + ec.message();
  }
  std::ifstream in(manifest_path);
  if (!in) return "cannot read " + manifest_path;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind, path, what;
    words >> kind >> path >> what;
    const std::string where = manifest_path + ":" + std::to_string(number) + ": ";
    if (path.empty() || what.empty()) return where + "expected KIND PATH SOURCE";
    const fs::path out = fs::path(target) / path;
    if (kind == "program") {
      if (!programs.Has(what)) continue;  // not built: the program is not installed
      if (std::string err = WriteText(out, pc::ProgramRegistry::ProgramFileText(what));
          !err.empty())
        return where + err;
    } else if (kind == "dir") {
      fs::create_directories(out, ec);
      if (ec) return where + "cannot create " + path + ": " + ec.message();
    } else if (kind == "copy") {
      fs::create_directories(out.parent_path(), ec);
      fs::copy_file(fs::path(source_root) / what, out, fs::copy_options::overwrite_existing, ec);
      if (ec) return where + "cannot copy " + what + ": " + ec.message();
    } else {
      return where + "unknown kind " + kind;
    }
  }
  return "";
}

bool CopyWholeFile(const std::string& from, const std::string& to, std::error_code& ec) {
  return fs::copy_file(from, to, ec);
}

namespace {

// A file being copied lies under a name of this kind beside its destination: DOS cannot see it
// (it starts with a dot), and no other start, here or in another process, uses the same one.
constexpr std::string_view kPartMark = ".tbx-part-";
// A part file this old was left by a start that was interrupted.
constexpr auto kPartLeftOver = std::chrono::hours(1);

fs::path PartName(const fs::path& dest) {
  static std::atomic<unsigned> counter{0};
  return dest.parent_path() / ("." + dest.filename().string() + std::string(kPartMark) +
                               std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

// Gives the complete file `part` the name `dest` unless something has that name by now (another
// start was quicker, or the user's own file): what is there is never replaced.
void PlaceUnlessPresent(const fs::path& part, const fs::path& dest, std::error_code& ec) {
  ec.clear();
  if (::link(part.c_str(), dest.c_str()) != 0 && errno != EEXIST) {
    // A file system without hard links: a rename, which would replace, only while none is there.
    if (!fs::exists(dest, ec) && !ec) fs::rename(part, dest, ec);
  }
  std::error_code ignored;
  fs::remove(part, ignored);
}

// Copies `from` to `dest` by way of a part file, so that an interruption leaves no partial file
// under the real name.
void CopyIntoPlace(const fs::path& from, const fs::path& dest, const FileCopy& copy,
                   std::error_code& ec) {
  const fs::path part = PartName(dest);
  if (copy(from.string(), part.string(), ec)) {
    PlaceUnlessPresent(part, dest, ec);
  } else {
    if (!ec) ec = std::make_error_code(std::errc::io_error);
    std::error_code ignored;
    fs::remove(part, ignored);
  }
}

// Removes the part files that interrupted starts left in `dir`.
void RemoveLeftOverParts(const fs::path& dir) {
  std::error_code ec;
  const auto old = fs::file_time_type::clock::now() - kPartLeftOver;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    if (name.starts_with(".") && name.find(kPartMark) != std::string::npos &&
        it->is_regular_file(ignored) && it->last_write_time(ignored) < old) {
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace

std::string CopyMissingFiles(const std::string& template_dir, const std::string& user_dir,
                             const FileCopy& copy) {
  std::error_code ec;
  if (!fs::is_directory(template_dir)) return "the package folder " + template_dir + " is missing";
  fs::create_directories(user_dir, ec);
  if (ec) return "cannot create " + user_dir + ": " + ec.message();
  RemoveLeftOverParts(user_dir);
  for (auto it = fs::recursive_directory_iterator(template_dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), template_dir, ec);
    const fs::path dest = fs::path(user_dir) / rel;
    if (it->is_directory()) {
      fs::create_directories(dest, ec);
      if (!ec) RemoveLeftOverParts(dest);
    } else if (!fs::exists(dest)) {
      CopyIntoPlace(it->path(), dest, copy, ec);
    }
    if (ec) return "cannot copy into " + dest.string() + ": " + ec.message();
  }
  if (ec) return "cannot read " + template_dir + ": " + ec.message();
  return "";
}

std::string UserDriveCFolder() {
  if (const char* home = std::getenv("TBX_HOME"); home && *home) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return (fs::path(data) / "tbx" / "C").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "tbx" / "C").string();
}

std::string UserPrintoutFolder() {
  fs::path drive_c = UserDriveCFolder();
  if (!drive_c.has_filename()) drive_c = drive_c.parent_path();  // "/x/C/"
  return (drive_c.parent_path() / "Ausdrucke").string();
}

std::string PackageTemplateFolder() {
  if (const char* dir = std::getenv("TBX_PACKAGE_DIR"); dir && *dir) return dir;
  std::error_code ec;
  const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
  return PackageFolderBeside(ec ? "." : binary.parent_path().string());
}

std::string PackageFolderBeside(const std::string& binary_dir) {
  const fs::path installed = (fs::path(binary_dir) / TBX_INSTALLED_PACKAGE_DIR).lexically_normal();
  const fs::path built = (fs::path(binary_dir) / TBX_BUILT_PACKAGE_DIR).lexically_normal();
  std::error_code ec;
  if (!fs::is_directory(installed, ec) && fs::is_directory(built, ec)) return built.string();
  return installed.string();
}

std::string PrepareUserDriveC(pc::Settings& settings) {
  const std::string user = UserDriveCFolder();
  if (std::string err = CopyMissingFiles(PackageTemplateFolder(), user); !err.empty()) return err;
  if (auto err = settings.Set("drive.C", user + ",hard")) return *err;
  return "";
}

}  // namespace host
