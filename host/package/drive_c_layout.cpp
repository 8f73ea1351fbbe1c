#include "host/package/drive_c_layout.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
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
  std::vector<std::string> links;
  const std::string copy_error = CopyMissingFiles(PackageTemplateFolder(), user, &links);
  for (const std::string& link : links)
    std::cerr << "tbx: " << link << " is a symbolic link; nothing of the package is copied there\n";
  if (!copy_error.empty()) return copy_error;
  if (auto err = settings.Set("drive.C", user + ",hard")) return *err;
  return "";
}

}  // namespace host
