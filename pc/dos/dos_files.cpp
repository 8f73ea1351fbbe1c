// DOS files: handles on host files, reads, writes, seeks, creation, deletion and renames.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "pc/costs.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/host_folder.h"
#include "pc/dos/names.h"
#include "pc/machine.h"

namespace pc {

using namespace dos;

// --- Files -------------------------------------------------------------------------------------

std::uint16_t Dos::NewHandle(std::shared_ptr<OpenFile> file, std::uint16_t& handle) {
  for (std::size_t h = 0; h < handles_.size(); ++h) {
    if (!handles_[h]) {
      file->owner = static_cast<int>(processes_.size());
      handles_[h] = std::move(file);
      handle = static_cast<std::uint16_t>(h);
      return Succeed();
    }
  }
  return Fail(kTooManyOpenFiles);
}

std::uint16_t Dos::Open(std::string_view path, std::uint8_t mode, std::uint16_t& handle) {
  Charge();
  handle = 0;
  const std::uint8_t access = mode & 7;
  if (access > kOpenReadWrite) return Fail(kInvalidAccess);
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0) {
    auto f = std::make_shared<OpenFile>();
    f->device = r.device;
    f->mode = access;
    return NewHandle(f, handle);
  }
  if (!r.exists) return Fail(kFileNotFound);
  if (r.is_directory) return Fail(kAccessDenied);
  if (access != kOpenRead && (HostAttributes(r.drive, r.host_path, false) & kReadOnly))
    return Fail(kAccessDenied);
  // A write-protected disk opens for writing; the write itself is refused.
  const bool host_write = access != kOpenRead && !drive(r.drive)->write_protected();
  // Without blocking, and only a plain file: the name may have become a pipe since the listing.
  int fd =
      drive(r.drive)->folder().OpenAt(r.host_path, (host_write ? O_RDWR : O_RDONLY) | O_NONBLOCK);
  if (fd < 0) return Fail(OpenErrorCode(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(kAccessDenied);
  }
  auto f = std::make_shared<OpenFile>();
  f->fd = fd;
  f->drive = r.drive;
  f->host_path = r.host_path;
  f->mode = access;
  if (auto err = NewHandle(f, handle)) return err;
  return Succeed();
}

std::uint16_t Dos::CreateFile(std::string_view path, std::uint8_t attributes, bool must_be_new,
                              std::uint16_t& handle) {
  Charge();
  handle = 0;
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0) {
    auto f = std::make_shared<OpenFile>();
    f->device = r.device;
    f->mode = kOpenReadWrite;
    return NewHandle(f, handle);
  }
  if (r.exists && must_be_new) return Fail(kFileExists);
  if (r.is_directory) return Fail(kAccessDenied);
  if (r.exists && (HostAttributes(r.drive, r.host_path, false) & kReadOnly))
    return Fail(kAccessDenied);
  if (auto err = CheckWritable(r.drive)) return err;
  Drive* d = drive(r.drive);
  if (!r.exists && r.dos_dir.empty() && CountRootEntries(r.drive) >= RootCapacity(d->kind()))
    return Fail(kAccessDenied);
  if (std::count_if(handles_.begin(), handles_.end(), [](auto& h) { return !h; }) == 0)
    return Fail(kTooManyOpenFiles);
  KeepDirTime keep(d->folder(), r.host_dir);
  // Cut to nothing only once it is known to be a plain file inside the drive.
  const int fd = d->folder().OpenAt(
      r.host_path, O_RDWR | O_CREAT | O_NONBLOCK | (must_be_new ? O_EXCL : 0), 0666);
  if (fd < 0) {
    const int error = errno;
    return Fail(error == EEXIST                       ? kFileExists
                : error == ENOENT || error == ENOTDIR ? kPathNotFound
                : error == EMFILE || error == ENFILE  ? kTooManyOpenFiles
                                                      : kAccessDenied);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return Fail(kAccessDenied);
  }
  const auto old_size = static_cast<std::uint64_t>(st.st_size);
  d->Allocate(-static_cast<std::int64_t>(d->ClustersFor(old_size)));
  auto f = std::make_shared<OpenFile>();
  f->fd = fd;
  f->drive = r.drive;
  f->host_path = r.host_path;
  f->mode = kOpenReadWrite;
  f->written = true;
  attributes_[AttributeKey(r.drive, r.host_path)] = (attributes & (kHidden | kSystem)) | kArchive;
  if (attributes & kReadOnly) SetHostReadOnly(fd, true);
  return NewHandle(f, handle);
}

std::uint16_t Dos::Create(std::string_view path, std::uint8_t attributes, std::uint16_t& handle) {
  return CreateFile(path, attributes, false, handle);
}

std::uint16_t Dos::CreateNew(std::string_view path, std::uint8_t attributes,
                             std::uint16_t& handle) {
  return CreateFile(path, attributes, true, handle);
}

Dos::OpenFile* Dos::Handle(std::uint16_t handle) {
  return handle < handles_.size() ? handles_[handle].get() : nullptr;
}

void Dos::FinishFile(OpenFile& f) {
  if (f.fd < 0) return;
  if (f.stamp || f.written) {
    std::int64_t epoch = f.stamp ? DosStampToEpoch(f.stamp->first, f.stamp->second) : NowEpoch();
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(epoch);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::futimens(f.fd, times);
  }
  ::close(f.fd);
  f.fd = -1;
}

std::uint16_t Dos::Close(std::uint16_t handle) {
  Charge();
  if (!Handle(handle)) return Fail(kInvalidHandle);
  if (handles_[handle].use_count() == 1) FinishFile(*handles_[handle]);
  handles_[handle].reset();
  return Succeed();
}

void Dos::CloseProcessFiles(int depth) {
  for (std::size_t h = 5; h < handles_.size(); ++h) {
    if (handles_[h] && handles_[h]->owner >= depth) {
      if (handles_[h].use_count() == 1) FinishFile(*handles_[h]);
      handles_[h].reset();
    }
  }
}

std::uint16_t Dos::Read(std::uint16_t handle, std::span<std::uint8_t> buffer,
                        std::uint16_t& count) {
  Charge();
  count = 0;
  OpenFile* f = Handle(handle);
  if (!f) return Fail(kInvalidHandle);
  if (f->mode == kOpenWrite) return Fail(kAccessDenied);
  if (f->device >= 0) return DeviceRead(f->device, buffer, count);
  if (auto err = CheckReady(f->drive, false)) return err;
  const std::size_t want = std::min<std::size_t>(buffer.size(), 0xFFFF);
  ssize_t got = ::read(f->fd, buffer.data(), want);
  if (got < 0) return Fail(kAccessDenied);
  count = static_cast<std::uint16_t>(got);
  machine_.Charge(cost::kFileParagraph * (count / 16));
  return Succeed();
}

std::uint16_t Dos::Write(std::uint16_t handle, std::span<const std::uint8_t> data,
                         std::uint16_t& count) {
  Charge();
  count = 0;
  OpenFile* f = Handle(handle);
  if (!f) return Fail(kInvalidHandle);
  if (f->mode == kOpenRead) return Fail(kAccessDenied);
  if (f->device >= 0) return DeviceWrite(f->device, data, count);
  if (auto err = CheckWritable(f->drive)) return err;
  Drive* d = drive(f->drive);
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return Fail(kAccessDenied);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0) return Fail(kAccessDenied);
  const auto at = static_cast<std::uint64_t>(pos);
  f->written = true;
  const std::size_t n = std::min<std::size_t>(data.size(), 0xFFFF);
  if (n == 0) {  // a write of nothing sets the file's size to the position
    const std::int64_t delta =
        std::int64_t(d->ClustersFor(at)) - std::int64_t(d->ClustersFor(size));
    if (!d->Allocate(delta)) return Succeed();
    if (::ftruncate(f->fd, pos) != 0) return Fail(kAccessDenied);
    return Succeed();
  }
  // Only what fits into the free clusters is written; the short count tells the disk is full.
  const std::uint64_t have = d->ClustersFor(size);
  const std::uint64_t free_bytes_end = (have + d->free_clusters()) * d->cluster_bytes();
  std::size_t fit = n;
  if (at + n > free_bytes_end) fit = at >= free_bytes_end ? 0 : free_bytes_end - at;
  if (fit == 0) return Succeed();
  // A host disk that fills up first ends the write short in the same way.
  std::size_t put = 0;
  std::uint16_t error = kOk;
  while (put < fit) {
    const ssize_t done = HostWrite(f->fd, data.data() + put, fit - put);
    if (done > 0) {
      put += static_cast<std::size_t>(done);
    } else if (done < 0 && errno == EINTR) {
      continue;
    } else {
      if (done < 0 && errno != ENOSPC && errno != EDQUOT && errno != EFBIG) error = kAccessDenied;
      break;
    }
  }
  const std::uint64_t new_size = std::max<std::uint64_t>(size, at + put);
  d->Allocate(std::int64_t(d->ClustersFor(new_size)) - std::int64_t(have));
  if (error && put == 0) return Fail(error);
  count = static_cast<std::uint16_t>(put);
  machine_.Charge(cost::kFileParagraph * (count / 16));
  return Succeed();
}

std::uint16_t Dos::Seek(std::uint16_t handle, std::int32_t offset, std::uint8_t origin,
                        std::uint32_t& position) {
  Charge();
  position = 0;
  OpenFile* f = Handle(handle);
  if (!f) return Fail(kInvalidHandle);
  if (origin > kSeekEnd) return Fail(kInvalidFunction);
  if (f->device >= 0) return Succeed();
  const int whence = origin == kSeekStart ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR : SEEK_END;
  const off_t base = ::lseek(f->fd, 0, whence);
  if (base < 0 || base + offset < 0) return Fail(kInvalidFunction);
  const off_t to = ::lseek(f->fd, base + offset, SEEK_SET);
  position = static_cast<std::uint32_t>(to);
  return Succeed();
}

std::uint16_t Dos::Duplicate(std::uint16_t handle, std::uint16_t& copy) {
  Charge();
  copy = 0;
  if (!Handle(handle)) return Fail(kInvalidHandle);
  for (std::size_t h = 0; h < handles_.size(); ++h) {
    if (!handles_[h]) {
      handles_[h] = handles_[handle];
      copy = static_cast<std::uint16_t>(h);
      return Succeed();
    }
  }
  return Fail(kTooManyOpenFiles);
}

std::uint16_t Dos::Delete(std::string_view path) {
  Charge();
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0) return Fail(kAccessDenied);
  if (!r.exists) return Fail(kFileNotFound);
  if (r.is_directory) return Fail(kAccessDenied);
  if (HostAttributes(r.drive, r.host_path, false) & kReadOnly) return Fail(kAccessDenied);
  if (auto err = CheckWritable(r.drive)) return err;
  Drive* d = drive(r.drive);
  struct stat st;
  const std::uint64_t size =
      d->folder().Stat(r.host_path, st) && S_ISREG(st.st_mode) ? std::uint64_t(st.st_size) : 0;
  std::string name;
  UniqueFd parent = d->folder().OpenParent(r.host_path, name);
  KeepDirTime keep(d->folder(), r.host_dir);
  // The name goes, whatever it has become; a folder in its place stays.
  if (!parent.ok() || ::unlinkat(parent.get(), name.c_str(), 0) != 0) return Fail(kAccessDenied);
  d->Allocate(-static_cast<std::int64_t>(d->ClustersFor(size)));
  attributes_.erase(AttributeKey(r.drive, r.host_path));
  return Succeed();
}

std::uint16_t Dos::Rename(std::string_view from, std::string_view to) {
  Charge();
  Resolved a, b;
  if (auto err = Resolve(from, a)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (auto err = Resolve(to, b)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (a.device >= 0 || b.device >= 0) return Fail(kAccessDenied);
  if (!a.exists || a.is_root) return Fail(kFileNotFound);
  if (a.drive != b.drive) return Fail(kNotSameDevice);
  if (b.exists) return Fail(kAccessDenied);
  if (a.is_directory && a.host_dir != b.host_dir) return Fail(kAccessDenied);
  if (auto err = CheckWritable(a.drive)) return err;
  const HostFolder& folder = drive(a.drive)->folder();
  std::string from_name, to_name;
  UniqueFd from_dir = folder.OpenParent(a.host_path, from_name);
  UniqueFd to_dir = folder.OpenParent(b.host_path, to_name);
  if (!from_dir.ok() || !to_dir.ok()) return Fail(kAccessDenied);
  KeepDirTime keep_from(folder, a.host_dir), keep_to(folder, b.host_dir);
  // Never over a name that turned up since the look at the listing.
  int moved = ::renameat2(from_dir.get(), from_name.c_str(), to_dir.get(), to_name.c_str(),
                          RENAME_NOREPLACE);
  if (moved != 0 && (errno == EINVAL || errno == ENOSYS) &&
      ::faccessat(to_dir.get(), to_name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0)
    moved = ::renameat(from_dir.get(), from_name.c_str(), to_dir.get(), to_name.c_str());
  if (moved != 0) return Fail(kAccessDenied);
  const std::string from_key = AttributeKey(a.drive, a.host_path);
  if (auto it = attributes_.find(from_key); it != attributes_.end()) {
    attributes_[AttributeKey(b.drive, b.host_path)] = it->second;
    attributes_.erase(from_key);
  }
  return Succeed();
}

std::uint16_t Dos::GetFileTime(std::uint16_t handle, std::uint16_t& time, std::uint16_t& date) {
  Charge();
  time = date = 0;
  OpenFile* f = Handle(handle);
  if (!f) return Fail(kInvalidHandle);
  if (f->device >= 0) {
    EpochToDosStamp(NowEpoch(), time, date);
    return Succeed();
  }
  if (f->stamp) {
    time = f->stamp->first;
    date = f->stamp->second;
    return Succeed();
  }
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return Fail(kAccessDenied);
  EpochToDosStamp(st.st_mtime, time, date);
  return Succeed();
}

std::uint16_t Dos::SetFileTime(std::uint16_t handle, std::uint16_t time, std::uint16_t date) {
  Charge();
  OpenFile* f = Handle(handle);
  if (!f) return Fail(kInvalidHandle);
  if (f->device < 0) f->stamp = std::make_pair(time, date);  // given to the file when it closes
  return Succeed();
}

std::uint16_t Dos::DeviceInfo(std::uint16_t handle, std::uint16_t& info) {
  Charge();
  info = 0;
  OpenFile* f = Handle(handle);
  if (!f) return Fail(kInvalidHandle);
  if (f->device >= 0) {
    info = 0x80C0;
    if (f->device == kDeviceCon) info |= 0x03;  // standard input and output
    if (f->device == kDeviceNul) info |= 0x04;
  } else {
    info = static_cast<std::uint16_t>(f->drive & 0x3F);
  }
  return Succeed();
}

}  // namespace pc
