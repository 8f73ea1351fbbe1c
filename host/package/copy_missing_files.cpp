// The first start: the package copied into the user's drive folder. The user's side is worked on
// through open folders, one name at a time and never through a link, since others may be able
// to write into that folder (a shared class folder) while tbx copies.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "host/package/drive_c_layout.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// A part file this old was left by a start that was interrupted.
constexpr auto kPartLeftOver = std::chrono::hours(1);

std::error_code LastError() {
  return {errno, std::generic_category()};
}

// An open file or folder, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool IsLink(int dir, const std::string& name) {
  struct stat st {};
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Removes the part files that interrupted starts left in `dir`.
void RemoveLeftOverParts(int dir) {
  const int listing = ::dup(dir);
  if (listing < 0) return;
  DIR* stream = ::fdopendir(listing);
  if (!stream) {
    ::close(listing);
    return;
  }
  const auto old = std::chrono::system_clock::now() - kPartLeftOver;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    if (!name.starts_with(".") || name.find(kPartMark) == std::string::npos) continue;
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        std::chrono::system_clock::from_time_t(st.st_mtime) < old)
      ::unlinkat(dir, name.c_str(), 0);
  }
  ::closedir(stream);
}

class FirstStartCopy {
 public:
  FirstStartCopy(const FirstStartSeams& seams, std::vector<std::string>* links)
      : seams_(seams), links_(links) {}

  // Copies what `to` (open, at `to_path`) lacks of the package folder `from`; an error text or "".
  std::string CopyFolder(const fs::path& from, int to, const fs::path& to_path) {
    RemoveLeftOverParts(to);
    std::error_code ec;
    fs::directory_iterator it(from, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const fs::path source = it->path();
      const std::string name = source.filename().string();
      const fs::path dest = to_path / name;
      if (seams_.listed) seams_.listed(source.string());
      const fs::file_status status = fs::status(source, ec);
      if (ec) return "cannot read " + source.string() + ": " + ec.message();
      if (fs::is_directory(status)) {
        const Descriptor sub = OpenFolder(to, name, ec);
        if (ec) return "cannot copy into " + dest.string() + ": " + ec.message();
        if (sub.fd() < 0) {
          Link(dest);
          continue;
        }
        if (std::string err = CopyFolder(source, sub.fd(), dest); !err.empty()) return err;
      } else if (fs::is_regular_file(status)) {
        struct stat there {};
        if (::fstatat(to, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
          if (S_ISLNK(there.st_mode)) Link(dest);
          continue;  // the user's own file, or another start's
        }
        if (errno != ENOENT)
          return "cannot copy into " + dest.string() + ": " + LastError().message();
        CopyIntoPlace(source, to, name, ec);
        if (ec)
          return "cannot copy " + source.string() + " into " + dest.string() + ": " + ec.message();
      } else {
        return "cannot read " + source.string() + ": neither a file nor a folder";
      }
    }
    if (ec) return "cannot read " + from.string() + ": " + ec.message();
    return "";
  }

 private:
  // The folder `name` in `dir`, made if missing; no folder (fd -1, `ec` clear) where a link
  // stands in its place.
  static Descriptor OpenFolder(int dir, const std::string& name, std::error_code& ec) {
    ec.clear();
    if (::mkdirat(dir, name.c_str(), 0777) != 0 && errno != EEXIST) {
      ec = LastError();
      return Descriptor();
    }
    Descriptor folder(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.fd() < 0) {
      const std::error_code why = LastError();
      if (!IsLink(dir, name)) ec = why;
    }
    return folder;
  }

  void CopyIntoPlace(const fs::path& from, int dir, const std::string& name, std::error_code& ec) {
    PartFile part(dir, name, seams_.part, ec);
    if (ec) return;
    if (!seams_.copy(from.string(), part.fd(), ec)) {
      if (!ec) ec = std::make_error_code(std::errc::io_error);
      return;
    }
    part.Place(ec);
  }

  void Link(const fs::path& path) {
    if (links_) links_->push_back(path.string());
  }

  const FirstStartSeams& seams_;
  std::vector<std::string>* links_;
};

}  // namespace

bool CopyWholeFile(const std::string& from, int to, std::error_code& ec) {
  ec.clear();
  // Non-blocking, so that a FIFO in its place cannot hold the start up; it is refused below.
  const Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.fd() < 0) {
    ec = LastError();
    return false;
  }
  struct stat st {};
  if (::fstat(in.fd(), &st) != 0) {
    ec = LastError();
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in.fd(), buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      ec = LastError();
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        ec = LastError();
        return false;
      }
      done += put;
    }
  }
}

std::string CopyMissingFiles(const std::string& template_dir, const std::string& user_dir,
                             std::vector<std::string>* links, const FirstStartSeams& seams) {
  std::error_code ec;
  if (!fs::is_directory(template_dir, ec))
    return "the package folder " + template_dir + " is missing";
  // The user's folder is the user's choice, links on its way included.
  fs::create_directories(user_dir, ec);
  if (ec) return "cannot create " + user_dir + ": " + ec.message();
  const Descriptor top(::open(user_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (top.fd() < 0) return "cannot open " + user_dir + ": " + LastError().message();
  return FirstStartCopy(seams, links).CopyFolder(template_dir, top.fd(), user_dir);
}

}  // namespace host
