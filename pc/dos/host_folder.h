// A drive's host folder, held open, and every host file DOS touches reached beneath it. A path
// is resolved by the kernel from the folder's descriptor at the moment of the open, so a name
// that someone swaps for a link between DOS's look at a listing and its open cannot lead out:
// links are followed only as far as they stay inside the folder (openat2 with
// RESOLVE_BENEATH where the kernel has it, else a walk one name at a time with O_NOFOLLOW).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// A file descriptor that closes itself.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

class HostFolder {
 public:
  HostFolder() = default;
  // Holds the folder at `canonical_path` open; false when it cannot be opened as a folder.
  bool Open(const std::string& canonical_path);
  void Close();
  bool is_open() const { return fd_.ok(); }
  const std::string& path() const { return path_; }
  int fd() const { return fd_.get(); }

  // Opens `rel` (host names below the folder joined by '/'; "" is the folder itself) with the
  // open(2) flags and mode. Fails with EXDEV for anything that would leave the folder: an
  // absolute link elsewhere, a link or ".." reaching above it. Returns -1 and errno on failure.
  int OpenAt(std::string_view rel, int flags, mode_t mode = 0) const;
  // What `rel` leads to, links inside followed; false and errno when it cannot be reached.
  bool Stat(std::string_view rel, struct stat& st) const;
  // The folder that holds the last name of `rel` (opened for *at calls) and that name.
  UniqueFd OpenParent(std::string_view rel, std::string& name) const;
  // The bytes the host's file system has free for this folder.
  std::optional<std::uint64_t> FreeBytes() const;

 private:
  int WalkOpen(std::string_view rel, int flags, mode_t mode) const;

  UniqueFd fd_;
  std::string path_;
};

// A host write: the real write(2), or the test's stand-in.
ssize_t HostWrite(int fd, const void* data, std::size_t size);

// Stand-ins for tests; an empty function uses the host's own.
struct HostFileSystemHooks {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<std::optional<std::uint64_t>(int folder_fd)> free_bytes;
  // Called by every OpenAt before it opens, with the path it is about to open.
  std::function<void(std::string_view rel)> before_open;
  // Resolve one name at a time even where openat2 is there.
  bool walk_only = false;
};
void SetHostFileSystemHooks(HostFileSystemHooks hooks);

}  // namespace pc
