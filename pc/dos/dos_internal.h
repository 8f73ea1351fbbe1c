// What the parts of DOS share and nobody else needs: open files, searches, memory blocks,
// processes, and the host-folder helpers.
#pragma once

#include <time.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/host_folder.h"

namespace pc {

struct Dos::OpenFile {
  int fd = -1;      // host file, -1 for a device
  int device = -1;  // index in the device table
  int drive = -1;
  std::string host_path;
  std::uint8_t mode = 0;
  int owner = 0;  // how many programs ran when it was opened
  bool written = false;
  std::optional<std::pair<std::uint16_t, std::uint16_t>> stamp;  // time, date to give it
};

struct Dos::Search {
  struct Found {
    std::uint8_t attr = 0;
    std::uint16_t time = 0, date = 0;
    std::uint32_t size = 0;
    std::string name;
  };
  std::vector<Found> found;  // taken when the search starts
  std::size_t next = 0;
};

struct Dos::MemoryBlock {
  std::uint16_t segment = 0;
  std::uint16_t paragraphs = 0;
  std::uint16_t owner = 0;  // PSP segment of the program that holds it
};

struct Dos::Process {
  std::uint16_t psp = 0;
  std::uint16_t dta_segment = 0, dta_offset = 0;  // the parent's, put back at the end
  std::uint32_t vectors[3] = {};                  // the parent's INT 22h, 23h, 24h
};

// A host directory entry that DOS can name.
struct HostEntry {
  std::string fcb;  // its FCB name
  std::string host_name;
  bool is_directory = false;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
  bool writable = true;
};

// A host path below a drive's folder: `dir` ("" for the folder itself) and a name in it.
std::string JoinHostPath(const std::string& dir, const std::string& name);
// The entries of a host folder below a drive's folder that DOS can see, sorted by FCB name;
// links that lead outside the drive, host devices, pipes and names that are no 8.3 names are
// left out.
std::vector<HostEntry> ListHostDir(const HostFolder& root, const std::string& dir);
std::optional<HostEntry> FindHostEntry(const HostFolder& root, const std::string& dir,
                                       const std::string& fcb);
// The DOS error for a host open that failed with `error`.
std::uint16_t OpenErrorCode(int error);
// Entries a root directory holds, as the FAT formats of each kind do.
int RootCapacity(DriveKind kind);

// A directory's time is that of its DOS entry: adding or removing names in it leaves the time
// alone, so that listings do not depend on the host's clock.
class KeepDirTime {
 public:
  KeepDirTime(const HostFolder& root, const std::string& dir);
  ~KeepDirTime();
  KeepDirTime(const KeepDirTime&) = delete;
  KeepDirTime& operator=(const KeepDirTime&) = delete;

 private:
  UniqueFd fd_;
  timespec times_[2] = {};
};

// Gives an open host file the write permission that a DOS read-only attribute stands for.
void SetHostReadOnly(int fd, bool read_only);
// File times: DOS date and time words are the host's modification time read as UTC.
std::int64_t DosStampToEpoch(std::uint16_t time, std::uint16_t date);
void EpochToDosStamp(std::int64_t epoch, std::uint16_t& time, std::uint16_t& date);

}  // namespace pc
