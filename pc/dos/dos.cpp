// DOS on the drives' host folders: construction, host-folder listings, file times, critical
// errors, Ctrl+C and the test script's hands. Paths, files, devices and searches have files of
// their own (dos_paths.cpp, dos_files.cpp, dos_devices.cpp, dos_searches.cpp).
#include "pc/dos/dos.h"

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
#include "pc/dos/dos_internal.h"
#include "pc/dos/names.h"
#include "pc/machine.h"

namespace pc {

using namespace dos;

int RootCapacity(DriveKind kind) {
  switch (kind) {
    case DriveKind::kFloppy:
      return 224;
    case DriveKind::kRam:
      return 64;
    case DriveKind::kHard:
      return 512;
  }
  return 512;
}

KeepDirTime::KeepDirTime(const HostFolder& root, const std::string& dir)
    : fd_(root.OpenAt(dir, O_RDONLY | O_DIRECTORY | O_NONBLOCK)) {
  struct stat st;
  if (fd_.ok() && ::fstat(fd_.get(), &st) == 0) {
    times_[0] = st.st_atim;
    times_[1] = st.st_mtim;
  } else {
    fd_.reset();
  }
}

KeepDirTime::~KeepDirTime() {
  if (fd_.ok()) ::futimens(fd_.get(), times_);
}

std::string FindBlock::name() const {
  std::string out;
  for (std::size_t i = 0x1E; i < bytes.size() && bytes[i]; ++i) out += static_cast<char>(bytes[i]);
  return out;
}

// --- Host folders ------------------------------------------------------------------------

std::string JoinHostPath(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : dir + "/" + name;
}

std::uint16_t OpenErrorCode(int error) {
  switch (error) {
    case ENOENT:
    case EXDEV:  // a link that leads out of the drive does not exist for DOS
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EEXIST:
      return kFileExists;
    default:
      return kAccessDenied;
  }
}

std::vector<HostEntry> ListHostDir(const HostFolder& root, const std::string& host_dir) {
  std::vector<HostEntry> out;
  const int fd = root.OpenAt(host_dir, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
  if (fd < 0) return out;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return out;
  }
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    auto fcb = HostNameToFcb(name);
    if (!fcb) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A link counts only when it stays inside the drive's folder.
    if (S_ISLNK(st.st_mode) && !root.Stat(JoinHostPath(host_dir, name), st)) continue;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;  // no host devices or pipes
    HostEntry entry;
    entry.fcb = *fcb;
    entry.host_name = name;
    entry.is_directory = S_ISDIR(st.st_mode);
    entry.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    entry.mtime = st.st_mtime;
    entry.writable = (st.st_mode & S_IWUSR) != 0;
    out.push_back(entry);
  }
  ::closedir(dir);
  // Deterministic order; of two host names that DOS cannot tell apart the first one wins.
  std::sort(out.begin(), out.end(), [](const HostEntry& a, const HostEntry& b) {
    return a.fcb != b.fcb ? a.fcb < b.fcb : a.host_name < b.host_name;
  });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const HostEntry& a, const HostEntry& b) { return a.fcb == b.fcb; }),
            out.end());
  return out;
}

std::optional<HostEntry> FindHostEntry(const HostFolder& root, const std::string& host_dir,
                                       const std::string& fcb) {
  for (auto& e : ListHostDir(root, host_dir)) {
    if (e.fcb == fcb) return e;
  }
  return std::nullopt;
}

// --- Date and time -----------------------------------------------------------------------

namespace {
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return std::int64_t(era) * 146097 + doe - 719468;
}
}  // namespace

std::int64_t DosStampToEpoch(std::uint16_t time, std::uint16_t date) {
  const int year = 1980 + (date >> 9), month = std::clamp((date >> 5) & 15, 1, 12),
            day = std::clamp(date & 31, 1, 31);
  const int hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

void EpochToDosStamp(std::int64_t epoch, std::uint16_t& time, std::uint16_t& date) {
  const std::int64_t min_epoch = DaysFromCivil(1980, 1, 1) * 86400;
  if (epoch < min_epoch) epoch = min_epoch;
  std::time_t t = static_cast<std::time_t>(epoch);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year > 2107) {
    date = PackDate(2107, 12, 31);
    time = PackTime(23, 59, 58);
    return;
  }
  date = PackDate(year, tm.tm_mon + 1, tm.tm_mday);
  time = PackTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::int64_t Dos::NowEpoch() const {
  int month, day, year;
  machine_.clock().Date(month, day, year);
  const auto seconds = static_cast<std::int64_t>(machine_.clock().ticks_since_midnight() /
                                                 VirtualClock::kTicksPerSecond);
  return DaysFromCivil(year, month, day) * 86400 + seconds;
}

// --- Construction --------------------------------------------------------------------------

Dos::Dos(Machine& machine) : machine_(machine) {
  const std::string version = machine.settings().Get("dos_version");
  int major = 5, minor = 0;
  if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) < 1 || major < 2 || major > 99 ||
      minor < 0 || minor > 99) {
    throw std::invalid_argument("dos_version must be MAJOR.MINOR: " + version);
  }
  version_major_ = static_cast<std::uint8_t>(major);
  version_minor_ = static_cast<std::uint8_t>(minor);

  auto family = machine.settings().Family("drive.");
  std::map<int, DriveConfig> configs;
  for (const auto& [letter, value] : family) {
    if (letter.size() != 1 || UpperChar(letter[0]) < 'A' || UpperChar(letter[0]) > 'K')
      throw std::invalid_argument("drive letters are A to K: drive." + letter);
    DriveConfig config;
    if (auto err = ParseDriveSetting(value, config))
      throw std::invalid_argument("drive " + letter + ": " + *err);
    configs[UpperChar(letter[0]) - 'A'] = config;
  }
  if (configs.empty()) {
    char buffer[PATH_MAX];
    DriveConfig config;
    config.folder = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
    configs[2] = config;
  }
  // Drives are contiguous from A:; letters without a folder are drives without a disk.
  const int last = std::max(1, configs.rbegin()->first);
  for (int d = 0; d <= last; ++d) {
    DriveConfig config;
    if (auto it = configs.find(d); it != configs.end()) {
      config = it->second;
    } else {
      config.kind = d < 2 ? DriveKind::kFloppy : DriveKind::kHard;
    }
    drives_.push_back(std::make_unique<Drive>(static_cast<char>('A' + d), config));
  }
  current_drive_ = configs.count(2) ? 2 : static_cast<std::uint8_t>(configs.begin()->first);

  handles_.resize(kMaxHandles);
  for (int h = 0; h < 5; ++h) {
    auto f = std::make_shared<OpenFile>();
    f->device = h == 3 ? kDeviceAux : h == 4 ? kDevicePrn : kDeviceCon;
    f->mode = kOpenReadWrite;
    handles_[h] = f;
  }
  environment_["PATH"] = "";
  environment_["COMSPEC"] = "C:\\COMMAND.COM";
  const long top = std::clamp(machine.settings().GetInt("memory_kb"), 64L, 640L) * 64;
  const long free_paragraphs =
      std::clamp(machine.settings().GetInt("free_memory") / 16, 0L, top - 0x100);
  memory_top_ = static_cast<std::uint16_t>(top);
  memory_base_ = static_cast<std::uint16_t>(top - free_paragraphs);
}

Dos::~Dos() = default;

void Dos::ApplyStartDirectory() {
  const std::string cd = machine_.settings().Get("cd");
  if (cd.empty()) return;
  std::string path = cd;
  int d = current_drive_;
  if (path.size() >= 2 && path[1] == ':') {
    d = UpperChar(path[0]) - 'A';
    if (d < 0 || d >= DriveCount()) throw std::invalid_argument("cd: no drive " + cd);
  }
  // Nobody can answer DOS's "Abort, Retry, Fail?" before the run: a drive that is not ready
  // is refused here.
  const std::string letter = std::string(1, static_cast<char>('A' + d)) + ":";
  if (!drive(d)->has_disk()) throw std::invalid_argument("cd: drive " + letter + " has no disk");
  if (drive(d)->door_open())
    throw std::invalid_argument("cd: drive " + letter + " is not ready (its door is open)");
  if (path.size() >= 2 && path[1] == ':') {
    SelectDrive(static_cast<std::uint8_t>(d));
    if (path.size() == 2) return;
  }
  if (auto err = ChangeDirectory(path)) {
    throw std::invalid_argument("cd: no directory " + cd + " (DOS error " + std::to_string(err) +
                                ")");
  }
}

Dos& Dos::Install(Machine& machine) {
  auto dos = std::make_shared<Dos>(machine);
  Dos& ref = *dos;
  machine.Attach(dos);
  ref.WriteDeviceHeaders();
  machine.SetBiosHandler(0x20, [&ref](Regs&) { ref.Terminate(0); });
  machine.SetBiosHandler(0x21, [&ref](Regs& r) { ref.Int21(r); });
  machine.SetBiosHandler(0x23, [&ref](Regs&) { ref.DefaultBreakHandler(); });
  machine.SetBiosHandler(0x24, [&ref](Regs& r) { ref.DefaultCriticalHandler(r); });
  ref.ApplyStartDirectory();
  return ref;
}

Drive* Dos::drive(int number) {
  return number >= 0 && number < DriveCount() ? drives_[number].get() : nullptr;
}

void Dos::Charge() {
  machine_.Charge(cost::kDosCall);
}

std::uint16_t Dos::Fail(std::uint16_t code, std::uint8_t locus) {
  extended_error_.code = code;
  extended_error_.locus = locus;
  switch (code) {
    case kFileNotFound:
    case kPathNotFound:
    case kNoMoreFiles:
      extended_error_.error_class = 8;  // not found
      extended_error_.action = 3;       // user
      break;
    case kAccessDenied:
    case kInvalidAccess:
      extended_error_.error_class = 3;  // authorization
      extended_error_.action = 3;
      break;
    case kInsufficientMemory:
      extended_error_.error_class = 1;  // out of resource
      extended_error_.action = 4;       // abort
      break;
    case kFileExists:
      extended_error_.error_class = 12;  // already exists
      extended_error_.action = 3;
      break;
    default:
      extended_error_.error_class = 7;  // application
      extended_error_.action = 4;
      break;
  }
  return code;
}

std::uint16_t Dos::Succeed() {
  return kOk;
}

// --- Critical errors -------------------------------------------------------------------------

void Dos::WriteDeviceHeaders() {
  Memory& m = machine_.memory();
  // A block device header and a character device header for the critical-error handler.
  m.Write16(kDosSegment, kBlockHeader + 4, 0x0000);
  m.Write16(kDosSegment, kCharHeader + 4, 0x8000);
}

bool Dos::CriticalError(int drive_number, std::uint8_t code, bool writing, std::uint8_t area,
                        std::uint16_t& error) {
  extended_error_ = {static_cast<std::uint16_t>(code + 19), 11, 6, 2};
  if (code == kCritWriteProtect) extended_error_.error_class = 10;  // media
  if (code == kCritNotReady) {
    extended_error_.error_class = 2;  // temporary situation
    extended_error_.action = 7;       // retry after the user intervenes
  }
  error = kFailOnInt24;
  if (critical_depth_ > 0) return false;  // no critical error inside the handler itself
  Regs r;
  const bool character = drive_number < 0;
  r.set_ah(static_cast<std::uint8_t>((writing ? 0x01 : 0x00) | (area << 1) | 0x38 |
                                     (character ? 0x80 : 0x00)));
  r.set_al(character ? 0 : static_cast<std::uint8_t>(drive_number));
  r.di = code;
  r.bp = kDosSegment;
  r.si = character ? kCharHeader : kBlockHeader;
  if (character) {
    const std::string_view name = DeviceName(-drive_number - 1);
    for (int i = 0; i < 8; ++i) {
      machine_.memory().Write8(kDosSegment, static_cast<std::uint16_t>(kCharHeader + 10 + i),
                               static_cast<std::uint8_t>(i < int(name.size()) ? name[i] : ' '));
    }
  }
  bool called;
  ++critical_depth_;
  try {
    called = machine_.CallFar(machine_.Vector(0x24), r);
  } catch (...) {
    --critical_depth_;
    throw;
  }
  --critical_depth_;
  const std::uint8_t answer = called ? r.al() : kAnswerFail;
  if (answer == kAnswerRetry) {
    machine_.Charge(cost::kDosCall);  // trying the drive again takes its time
    if (++retries_ < kMaxRetries) return true;
  }
  retries_ = 0;
  if (answer == kAnswerAbort && !processes_.empty()) {
    Terminate(0, ExitKind::kCriticalError);
  }
  extended_error_.code = kFailOnInt24;
  return false;
}

std::uint16_t Dos::CheckReady(int drive_number, bool writing) {
  Drive* d = drive(drive_number);
  if (!d) return Fail(kInvalidDrive);
  for (;;) {
    if (d->ready()) break;
    std::uint16_t error;
    if (!CriticalError(drive_number, kCritNotReady, writing, 1, error)) return error;
  }
  retries_ = 0;
  return kOk;
}

std::uint16_t Dos::CheckWritable(int drive_number) {
  if (auto err = CheckReady(drive_number, true)) return err;
  Drive* d = drive(drive_number);
  for (;;) {
    if (!d->write_protected()) break;
    std::uint16_t error;
    if (!CriticalError(drive_number, kCritWriteProtect, true, 2, error)) return error;
    if (auto err = CheckReady(drive_number, true)) return err;
  }
  retries_ = 0;
  return kOk;
}

void Dos::DefaultCriticalHandler(Regs& r) {
  // What the command interpreter's own handler does: name the error and ask.
  const std::uint8_t code = r.di & 0xFF;
  const bool writing = r.ah() & 0x01;
  const bool character = r.ah() & 0x80;
  std::string what;
  switch (code) {
    case kCritWriteProtect:
      what = "Write protect error";
      break;
    case kCritNotReady:
      what = character ? "Not ready error" : "Not ready";
      break;
    case kCritOutOfPaper:
      what = "Printer out of paper error";
      break;
    case kCritWriteFault:
      what = "Write fault error";
      break;
    case kCritReadFault:
      what = "Read fault error";
      break;
    default:
      what = "General failure";
      break;
  }
  std::string where;
  if (character) {
    std::string name;
    for (int i = 0; i < 8; ++i) {
      char c = static_cast<char>(
          machine_.memory().Read8(r.bp, static_cast<std::uint16_t>(r.si + 10 + i)));
      if (c != ' ') name += c;
    }
    where = " device " + name;
  } else {
    where = std::string(" drive ") + static_cast<char>('A' + r.al());
  }
  ConsoleWrite("\r\n" + what + (writing ? " writing" : " reading") + where + "\r\n");
  ConsoleWrite("Abort, Retry, Fail?");
  for (;;) {
    Regs k;
    k.set_ah(0x00);
    machine_.Int(0x16, k);
    const char c = UpperChar(static_cast<char>(k.al()));
    std::uint8_t answer;
    if (c == 'A') {
      answer = kAnswerAbort;
    } else if (c == 'R') {
      answer = kAnswerRetry;
    } else if (c == 'F') {
      answer = kAnswerFail;
    } else if (c == 'I') {
      answer = kAnswerIgnore;
    } else {
      continue;
    }
    ConsoleWrite(std::string(1, c) + "\r\n");
    r.set_al(answer);
    return;
  }
}

// --- Ctrl+C ------------------------------------------------------------------------------------

void Dos::CheckBreak() {
  // A Ctrl+C waiting in the keyboard ring is taken out and raised; other keys stay. A look
  // at the ring, not a keyboard poll: a DOS call does not wait for the next tick.
  auto key = machine_.keyboard().Peek();
  if (!key || (*key & 0xFF) != 3) return;
  machine_.keyboard().Pop();
  ConsoleWrite("^C\r\n");
  RaiseBreak();
}

void Dos::RaiseBreak() {
  Regs r;
  machine_.CallFar(machine_.Vector(0x23), r);  // a program's own handler lets it go on
}

void Dos::DefaultBreakHandler() {
  if (!processes_.empty()) Terminate(0, ExitKind::kBreak);
}

// --- The test script's hands --------------------------------------------------------------------

bool Dos::SetDoorOpen(char letter, bool open) {
  Drive* d = drive(UpperChar(letter) - 'A');
  if (!d) return false;
  d->set_door_open(open);
  return true;
}

bool Dos::InsertDisk(char letter, const std::string& folder,
                     const std::optional<std::string>& label) {
  Drive* d = drive(UpperChar(letter) - 'A');
  if (!d || (label && label->size() > 11)) return false;
  try {
    d->InsertDisk(folder);
    if (label) {
      std::string upper = *label;
      for (char& c : upper) c = UpperChar(c);
      d->set_label(upper);
    }
  } catch (const std::invalid_argument&) {
    return false;
  }
  return true;
}

}  // namespace pc
