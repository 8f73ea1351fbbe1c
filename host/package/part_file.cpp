#include "host/package/part_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace host {

namespace {

std::error_code LastError() {
  return {errno, std::generic_category()};
}

// renameat2 by its system call, so that a C library without the wrapper still has it.
int RenameNoReplace(int dir, const char* from, const char* to) {
#ifdef SYS_renameat2
  return static_cast<int>(::syscall(SYS_renameat2, dir, from, dir, to, RENAME_NOREPLACE));
#else
  errno = ENOSYS;
  return -1;
#endif
}

// A nameless file gets its name through /proc/self/fd, which needs no privilege (AT_EMPTY_PATH
// does).
bool ProcFdWorks() {
  return ::access("/proc/self/fd", F_OK) == 0;
}

}  // namespace

std::string RandomPartText() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    // No random source: unforeseeable enough, and a clash is tried again anyway.
    static std::atomic<std::uint64_t> counter{0};
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    value =
        (now * 0x9E3779B97F4A7C15ULL) ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^ counter++;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

PartFile::PartFile(int dir, const std::string& name, const PartFileOptions& options,
                   std::error_code& ec)
    : dir_(dir), name_(name), way_(options.way) {
  ec.clear();
  if (way_ == PartWay::kNameless) {
    if (ProcFdWorks()) {
      fd_ = ::openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
      if (errno != EISDIR && errno != EOPNOTSUPP) {
        ec = LastError();
        return;
      }
    }
    way_ = PartWay::kHardLink;
  }
  constexpr int kTries = 100;
  for (int i = 0; i < kTries; ++i) {
    const std::string part = "." + name_ + std::string(kPartMark) +
                             (options.random_name ? options.random_name() : RandomPartText());
    fd_ = ::openat(dir_, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      part_name_ = part;
      return;
    }
    if (errno != EEXIST) break;
  }
  ec = LastError();
}

PartFile::~PartFile() {
  if (fd_ >= 0) ::close(fd_);
  RemoveNamed();
}

void PartFile::RemoveNamed() {
  if (!part_name_.empty()) ::unlinkat(dir_, part_name_.c_str(), 0);
  part_name_.clear();
}

bool PartFile::Place(std::error_code& ec) {
  ec.clear();
  if (fd_ < 0) {
    ec = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  if (part_name_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), dir_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        errno == EEXIST)
      return true;
    ec = LastError();
    return false;
  }
  const bool placed = PlaceNamed(ec);
  RemoveNamed();
  return placed;
}

bool PartFile::PlaceNamed(std::error_code& ec) {
  const char* part = part_name_.c_str();
  const char* name = name_.c_str();
  switch (way_) {
    case PartWay::kNameless:
    case PartWay::kHardLink:
      if (::linkat(dir_, part, dir_, name, 0) == 0 || errno == EEXIST) return true;
      // EPERM: a file system without hard links.
      if (errno != EPERM && errno != EOPNOTSUPP) break;
      [[fallthrough]];
    case PartWay::kRenameNoReplace:
      if (RenameNoReplace(dir_, part, name) == 0) {
        part_name_.clear();
        return true;
      }
      if (errno == EEXIST) return true;
      // A kernel or file system without the flag.
      if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) break;
      [[fallthrough]];
    case PartWay::kCheckThenRename: {
      struct stat there {};
      if (::fstatat(dir_, name, &there, AT_SYMLINK_NOFOLLOW) == 0) return true;
      if (errno != ENOENT) break;
      if (::renameat(dir_, part, dir_, name) != 0) break;
      part_name_.clear();
      return true;
    }
  }
  ec = LastError();
  return false;
}

}  // namespace host
