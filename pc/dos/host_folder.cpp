#include "pc/dos/host_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <vector>

namespace pc {

namespace {

HostFileSystemHooks& Hooks() {
  static HostFileSystemHooks hooks;
  return hooks;
}

// Cleared for good once the kernel answers that it has no openat2 (before Linux 5.6).
std::atomic<bool> g_have_openat2{true};

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;

int Openat2Beneath(int dir_fd, const char* path, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, dir_fd, path, &how, sizeof how));
}

std::deque<std::string> SplitNames(std::string_view path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    names.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return names;
}

bool ReadLink(int dir_fd, const char* name, std::string& target) {
  char buffer[4096];
  const ssize_t n = ::readlinkat(dir_fd, name, buffer, sizeof buffer);
  if (n < 0) return false;
  if (static_cast<std::size_t>(n) >= sizeof buffer) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

void SetHostFileSystemHooks(HostFileSystemHooks hooks) {
  Hooks() = std::move(hooks);
}

ssize_t HostWrite(int fd, const void* data, std::size_t size) {
  if (Hooks().write) return Hooks().write(fd, data, size);
  return ::write(fd, data, size);
}

bool HostFolder::Open(const std::string& canonical_path) {
  Close();
  fd_.reset(::open(canonical_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd_.ok()) return false;
  path_ = canonical_path;
  return true;
}

void HostFolder::Close() {
  fd_.reset();
  path_.clear();
}

std::optional<std::uint64_t> HostFolder::FreeBytes() const {
  if (!fd_.ok()) return std::nullopt;
  if (Hooks().free_bytes) return Hooks().free_bytes(fd_.get());
  struct statvfs vfs;
  if (::fstatvfs(fd_.get(), &vfs) != 0) return std::nullopt;
  return std::uint64_t(vfs.f_bavail) * vfs.f_frsize;
}

int HostFolder::OpenAt(std::string_view rel, int flags, mode_t mode) const {
  if (Hooks().before_open) Hooks().before_open(rel);
  if (!fd_.ok()) {
    errno = EBADF;
    return -1;
  }
  // openat2 takes with O_PATH no flag that would not mean anything for it.
  flags |= (flags & O_PATH) ? O_CLOEXEC : O_CLOEXEC | O_NOCTTY;
  if (g_have_openat2 && !Hooks().walk_only) {
    const std::string path = rel.empty() ? "." : std::string(rel);
    int fd = -1;
    // EAGAIN: a rename elsewhere raced the lookup of "..", which the kernel does not trust.
    for (int tries = 0; tries < 4; ++tries) {
      fd = Openat2Beneath(fd_.get(), path.c_str(), flags, mode);
      if (fd >= 0 || errno != EAGAIN) break;
    }
    if (fd >= 0) return fd;
    if (errno == ENOSYS) {
      g_have_openat2 = false;
    } else if (errno != EXDEV && errno != EPERM && errno != EAGAIN) {
      return -1;
    }
    // EXDEV may be an absolute link that leads back inside, which the walk resolves; EPERM a
    // sandbox that forbids openat2.
  }
  return WalkOpen(rel, flags, mode);
}

int HostFolder::WalkOpen(std::string_view rel, int flags, mode_t mode) const {
  std::vector<UniqueFd> chain;  // the folders walked into below the root, innermost last
  auto here = [&] { return chain.empty() ? fd_.get() : chain.back().get(); };
  std::deque<std::string> names = SplitNames(rel);
  int links = 0;
  while (true) {
    std::string name = names.empty() ? "." : std::move(names.front());
    if (!names.empty()) names.pop_front();
    const bool last = names.empty();
    if (name.empty() || name == ".") {
      if (last) return ::openat(here(), ".", flags, mode);
      continue;
    }
    if (name == "..") {
      if (chain.empty()) {
        errno = EXDEV;
        return -1;
      }
      chain.pop_back();
      if (last) return ::openat(here(), ".", flags, mode);
      continue;
    }
    std::string target;
    if (last) {
      const int fd = ::openat(here(), name.c_str(), flags | O_NOFOLLOW, mode);
      if (fd >= 0) {
        struct stat st;
        // With O_PATH, O_NOFOLLOW gives the link itself.
        if (!(flags & O_PATH) || ::fstat(fd, &st) != 0 || !S_ISLNK(st.st_mode)) return fd;
        const bool read = ReadLink(fd, "", target);
        ::close(fd);
        if (!read) return -1;
      } else {
        // A link as the last name: ELOOP, or ENOTDIR where a folder was asked for.
        const int error = errno;
        if ((error != ELOOP && error != ENOTDIR) || !ReadLink(here(), name.c_str(), target)) {
          errno = error;
          return -1;
        }
      }
    } else {
      UniqueFd fd(::openat(here(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat st;
      if (!fd.ok() || ::fstat(fd.get(), &st) != 0) return -1;
      if (S_ISDIR(st.st_mode)) {
        chain.push_back(std::move(fd));
        continue;
      }
      if (!S_ISLNK(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
      }
      if (!ReadLink(fd.get(), "", target)) return -1;
    }
    if (++links > kMaxLinks || target.empty()) {
      errno = target.empty() ? ENOENT : ELOOP;
      return -1;
    }
    if (target[0] == '/') {
      // An absolute link counts when it names a place inside the folder.
      const std::string& root = path_;
      std::string_view inside;
      if (root == "/") {
        inside = std::string_view(target).substr(1);
      } else if (target.compare(0, root.size(), root) == 0 &&
                 (target.size() == root.size() || target[root.size()] == '/')) {
        inside = std::string_view(target).substr(root.size());
      } else {
        errno = EXDEV;
        return -1;
      }
      chain.clear();
      target = std::string(inside);
    }
    std::deque<std::string> more = SplitNames(target);
    names.insert(names.begin(), more.begin(), more.end());
  }
}

bool HostFolder::Stat(std::string_view rel, struct stat& st) const {
  UniqueFd fd(OpenAt(rel, O_PATH));
  return fd.ok() && ::fstat(fd.get(), &st) == 0;
}

UniqueFd HostFolder::OpenParent(std::string_view rel, std::string& name) const {
  const std::size_t slash = rel.rfind('/');
  name = std::string(slash == std::string_view::npos ? rel : rel.substr(slash + 1));
  const std::string_view parent = slash == std::string_view::npos ? "" : rel.substr(0, slash);
  if (name.empty() || name == "." || name == "..") {
    errno = EINVAL;
    return UniqueFd();
  }
  return UniqueFd(OpenAt(parent, O_PATH | O_DIRECTORY));
}

}  // namespace pc
