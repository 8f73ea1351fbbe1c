// DOS paths on the drives' host folders: resolving names, drives and directories, attributes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "pc/costs.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/names.h"
#include "pc/machine.h"

namespace pc {

using namespace dos;

namespace {

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

}  // namespace

// --- Paths -------------------------------------------------------------------------------------

std::uint16_t Dos::Resolve(std::string_view path, Resolved& out, bool for_search) {
  out = Resolved{};
  if (path.empty() || path.size() > 127) return Fail(kPathNotFound);
  int d = current_drive_;
  if (path.size() >= 2 && path[1] == ':') {
    d = UpperChar(path[0]) - 'A';
    if (d < 0 || d >= DriveCount()) return Fail(kInvalidDrive);
    path.remove_prefix(2);
  }
  out.drive = d;
  std::vector<std::string> parts = SplitPath(path);
  const bool absolute = parts.size() > 1 && parts[0].empty();
  // A device name is a device wherever it stands; it never reaches a host file.
  if (!parts.back().empty() && DeviceIndex(parts.back()) >= 0) {
    for (std::size_t i = absolute ? 1 : 0; i + 1 < parts.size(); ++i) {
      if (DeviceIndex(parts[i]) >= 0) return Fail(kPathNotFound);
    }
    if (for_search) return Fail(kFileNotFound);
    out.device = DeviceIndex(parts.back());
    return kOk;
  }
  if (auto err = CheckReady(d, false)) return err;
  Drive* drv = drive(d);

  std::vector<std::string> dirs;  // DOS names of the directory, from the root
  if (!absolute && !drv->current_dir().empty()) {
    for (auto& p : SplitPath(drv->current_dir())) dirs.push_back(p);
  }
  std::string last;  // the last component (file or directory name), FCB form
  bool has_last = false;
  const std::size_t first = absolute ? 1 : 0;
  for (std::size_t i = first; i < parts.size(); ++i) {
    const std::string& c = parts[i];
    const bool is_last = i + 1 == parts.size();
    if (has_last) {
      dirs.push_back(FromFcbName(last));
      has_last = false;
    }
    if (c.empty()) {
      if (is_last) break;  // "C:\TBX\" names the directory itself
      return Fail(kPathNotFound);
    }
    if (c == ".") continue;
    if (c == "..") {
      if (!dirs.empty()) dirs.pop_back();  // ".." stops at the drive's root
      continue;
    }
    if (c.find_first_not_of('.') == std::string::npos) return Fail(kPathNotFound);
    auto fcb = ToFcbName(c, for_search && is_last);
    if (!fcb || DeviceIndex(c) >= 0) return Fail(kPathNotFound);
    last = *fcb;
    has_last = true;
  }
  // Walk the directories on the host, matching names as DOS does.
  std::string host_dir;
  std::string dos_dir;
  for (const auto& name : dirs) {
    auto fcb = ToFcbName(name, false);
    if (!fcb) return Fail(kPathNotFound);
    auto entry = FindHostEntry(drv->folder(), host_dir, *fcb);
    if (!entry || !entry->is_directory) return Fail(kPathNotFound);
    host_dir = JoinHostPath(host_dir, entry->host_name);
    dos_dir += (dos_dir.empty() ? "" : "\\") + FromFcbName(entry->fcb);
  }
  if (dos_dir.size() > 63) return Fail(kPathNotFound);
  out.dos_dir = dos_dir;
  out.host_dir = host_dir;
  if (!has_last) {  // the directory itself
    out.is_root = dos_dir.empty();
    out.exists = true;
    out.is_directory = true;
    out.host_path = host_dir;
    if (!dos_dir.empty()) {
      // Present it as its parent's entry, so that the callers see one shape.
      const auto cut = dos_dir.rfind('\\');
      out.fcb = *ToFcbName(cut == std::string::npos ? dos_dir : dos_dir.substr(cut + 1), false);
      out.dos_dir = cut == std::string::npos ? "" : dos_dir.substr(0, cut);
      const auto host_cut = host_dir.rfind('/');
      out.host_dir = host_cut == std::string::npos ? "" : host_dir.substr(0, host_cut);
    }
    return kOk;
  }
  out.fcb = last;
  if (for_search) return kOk;
  if (auto entry = FindHostEntry(drv->folder(), host_dir, last)) {
    out.exists = true;
    out.is_directory = entry->is_directory;
    out.host_path = JoinHostPath(host_dir, entry->host_name);
    out.fcb = entry->fcb;
  } else {
    out.host_path = JoinHostPath(host_dir, HostNameFor(last));
  }
  return kOk;
}

std::string Dos::FullDosPath(const Resolved& r) const {
  std::string p = r.dos_dir;
  if (!r.fcb.empty()) p += (p.empty() ? "" : "\\") + FromFcbName(r.fcb);
  return p;
}

// --- Drives and directories -------------------------------------------------------------------

std::uint8_t Dos::SelectDrive(std::uint8_t number) {
  Charge();
  if (number < DriveCount()) current_drive_ = number;
  return static_cast<std::uint8_t>(std::max(DriveCount(), 5));
}

std::uint16_t Dos::GetCurrentDirectory(std::uint8_t number, std::string& path) {
  Charge();
  path.clear();
  const int d = number == 0 ? current_drive_ : number - 1;
  if (!drive(d)) return Fail(kInvalidDrive);
  if (auto err = CheckReady(d, false)) return err;
  path = drive(d)->current_dir();
  return Succeed();
}

std::uint16_t Dos::ChangeDirectory(std::string_view path) {
  Charge();
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0 || !r.exists || !r.is_directory) return Fail(kPathNotFound);
  drive(r.drive)->set_current_dir(FullDosPath(r));
  return Succeed();
}

int Dos::CountRootEntries(int d) {
  return static_cast<int>(ListHostDir(drive(d)->folder(), "").size());
}

std::uint16_t Dos::MakeDirectory(std::string_view path) {
  Charge();
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0 || r.exists) return Fail(kAccessDenied);
  if (auto err = CheckWritable(r.drive)) return err;
  Drive* d = drive(r.drive);
  if (r.dos_dir.empty() && CountRootEntries(r.drive) >= RootCapacity(d->kind()))
    return Fail(kAccessDenied);
  if (!d->Allocate(1)) return Fail(kAccessDenied);
  std::string name;
  UniqueFd parent = d->folder().OpenParent(r.host_path, name);
  {
    KeepDirTime keep(d->folder(), r.host_dir);
    if (!parent.ok() || ::mkdirat(parent.get(), name.c_str(), 0777) != 0) {
      d->Allocate(-1);
      return Fail(kAccessDenied);
    }
  }
  timespec now[2];
  now[0].tv_sec = static_cast<time_t>(NowEpoch());
  now[0].tv_nsec = 0;
  now[1] = now[0];
  ::utimensat(parent.get(), name.c_str(), now, AT_SYMLINK_NOFOLLOW);
  return Succeed();
}

std::uint16_t Dos::RemoveDirectory(std::string_view path) {
  Charge();
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0 || !r.exists || !r.is_directory || r.is_root) return Fail(kPathNotFound);
  if (FullDosPath(r) == drive(r.drive)->current_dir()) return Fail(kRemoveCurrentDirectory);
  if (auto err = CheckWritable(r.drive)) return err;
  const HostFolder& folder = drive(r.drive)->folder();
  if (!ListHostDir(folder, r.host_path).empty()) return Fail(kAccessDenied);
  std::string name;
  UniqueFd parent = folder.OpenParent(r.host_path, name);
  KeepDirTime keep(folder, r.host_dir);
  if (!parent.ok() || ::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) != 0)
    return Fail(kAccessDenied);
  drive(r.drive)->Allocate(-1);
  attributes_.erase(AttributeKey(r.drive, r.host_path));
  return Succeed();
}

std::uint16_t Dos::GetFreeSpace(std::uint8_t number, DiskSpace& space) {
  Charge();
  space = DiskSpace{};
  const int d = number == 0 ? current_drive_ : number - 1;
  Drive* drv = drive(d);
  if (!drv) return Fail(kInvalidDrive);
  if (auto err = CheckReady(d, false)) return err;
  space.sectors_per_cluster = drv->sectors_per_cluster();
  space.bytes_per_sector = drv->bytes_per_sector();
  space.free_clusters = drv->free_clusters();
  space.total_clusters = drv->total_clusters();
  return Succeed();
}

// --- Attributes --------------------------------------------------------------------------------

std::string Dos::AttributeKey(int d, const std::string& host_path) {
  return JoinHostPath(drive(d)->root(), host_path);
}

std::uint8_t Dos::HostAttributes(int d, const std::string& host_path, bool is_directory) {
  auto it = attributes_.find(AttributeKey(d, host_path));
  if (is_directory) return it == attributes_.end() ? kDirectory : (it->second | kDirectory);
  std::uint8_t a = it == attributes_.end() ? kArchive : (it->second & ~kReadOnly);
  struct stat st;
  if (drive(d)->folder().Stat(host_path, st) && !(st.st_mode & S_IWUSR)) a |= kReadOnly;
  return a;
}

void SetHostReadOnly(int fd, bool read_only) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  mode_t mode = st.st_mode & 07777;
  mode = read_only ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
  ::fchmod(fd, mode);
}

std::uint16_t Dos::GetAttributes(std::string_view path, std::uint8_t& attributes) {
  Charge();
  attributes = 0;
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0 || r.is_root) return Fail(kFileNotFound);
  if (!r.exists) return Fail(kFileNotFound);
  attributes = HostAttributes(r.drive, r.host_path, r.is_directory);
  return Succeed();
}

std::uint16_t Dos::SetAttributes(std::string_view path, std::uint8_t attributes) {
  Charge();
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0 || r.is_root || !r.exists) return Fail(kFileNotFound);
  if (attributes & (kVolumeLabel | kDirectory)) return Fail(kAccessDenied);
  if (auto err = CheckWritable(r.drive)) return err;
  if (!r.is_directory) {
    UniqueFd file(drive(r.drive)->folder().OpenAt(r.host_path, O_RDONLY | O_NONBLOCK));
    if (file.ok()) SetHostReadOnly(file.get(), attributes & kReadOnly);
  }
  attributes_[AttributeKey(r.drive, r.host_path)] =
      attributes & (kReadOnly | kHidden | kSystem | kArchive);
  return Succeed();
}

}  // namespace pc
