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

namespace {

// Entries a root directory holds, as the FAT formats of each kind do.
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

// A directory's time is that of its DOS entry: adding or removing names in it leaves the time
// alone, so that listings do not depend on the host's clock.
class KeepDirTime {
 public:
  explicit KeepDirTime(const std::string& dir) : dir_(dir) {
    struct stat st;
    ok_ = ::stat(dir_.c_str(), &st) == 0;
    if (ok_) {
      times_[0] = st.st_atim;
      times_[1] = st.st_mtim;
    }
  }
  ~KeepDirTime() {
    if (ok_) ::utimensat(AT_FDCWD, dir_.c_str(), times_, 0);
  }
  KeepDirTime(const KeepDirTime&) = delete;
  KeepDirTime& operator=(const KeepDirTime&) = delete;

 private:
  std::string dir_;
  bool ok_ = false;
  timespec times_[2] = {};
};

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

std::string FindBlock::name() const {
  std::string out;
  for (std::size_t i = 0x1E; i < bytes.size() && bytes[i]; ++i) out += static_cast<char>(bytes[i]);
  return out;
}

// --- Host folders ------------------------------------------------------------------------

bool InsideRoot(const std::string& path, const std::string& root) {
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) return false;
  const std::string real = buffer;
  return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                          real[root.size()] == '/');
}

std::vector<HostEntry> ListHostDir(const std::string& host_dir, const std::string& root) {
  std::vector<HostEntry> out;
  DIR* dir = ::opendir(host_dir.c_str());
  if (!dir) return out;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    auto fcb = HostNameToFcb(name);
    if (!fcb) continue;
    const std::string full = host_dir + "/" + name;
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      // A link counts only when it stays inside the drive's folder.
      if (!InsideRoot(full, root) || ::stat(full.c_str(), &st) != 0) continue;
    }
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

std::optional<HostEntry> FindHostEntry(const std::string& host_dir, const std::string& root,
                                       const std::string& fcb) {
  for (auto& e : ListHostDir(host_dir, root)) {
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
  if (path.size() >= 2 && path[1] == ':') {
    const int d = UpperChar(path[0]) - 'A';
    if (d < 0 || d >= DriveCount()) throw std::invalid_argument("cd: no drive " + cd);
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
  std::string host_dir = drv->root();
  std::string dos_dir;
  for (const auto& name : dirs) {
    auto fcb = ToFcbName(name, false);
    if (!fcb) return Fail(kPathNotFound);
    auto entry = FindHostEntry(host_dir, drv->root(), *fcb);
    if (!entry || !entry->is_directory) return Fail(kPathNotFound);
    host_dir += "/" + entry->host_name;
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
      out.host_dir = host_dir.substr(0, host_dir.rfind('/'));
    }
    return kOk;
  }
  out.fcb = last;
  if (for_search) return kOk;
  if (auto entry = FindHostEntry(host_dir, drv->root(), last)) {
    out.exists = true;
    out.is_directory = entry->is_directory;
    out.host_path = host_dir + "/" + entry->host_name;
    out.fcb = entry->fcb;
  } else {
    out.host_path = host_dir + "/" + HostNameFor(last);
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
  return static_cast<int>(ListHostDir(drive(d)->root(), drive(d)->root()).size());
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
  {
    KeepDirTime keep(r.host_dir);
    if (::mkdir(r.host_path.c_str(), 0777) != 0) {
      d->Allocate(-1);
      return Fail(kAccessDenied);
    }
  }
  timespec now[2];
  now[0].tv_sec = static_cast<time_t>(NowEpoch());
  now[0].tv_nsec = 0;
  now[1] = now[0];
  ::utimensat(AT_FDCWD, r.host_path.c_str(), now, 0);
  return Succeed();
}

std::uint16_t Dos::RemoveDirectory(std::string_view path) {
  Charge();
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0 || !r.exists || !r.is_directory || r.is_root) return Fail(kPathNotFound);
  if (FullDosPath(r) == drive(r.drive)->current_dir()) return Fail(kRemoveCurrentDirectory);
  if (auto err = CheckWritable(r.drive)) return err;
  if (!ListHostDir(r.host_path, drive(r.drive)->root()).empty()) return Fail(kAccessDenied);
  KeepDirTime keep(r.host_dir);
  if (::rmdir(r.host_path.c_str()) != 0) return Fail(kAccessDenied);
  drive(r.drive)->Allocate(-1);
  attributes_.erase(r.host_path);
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

std::uint8_t Dos::HostAttributes(const std::string& host_path, bool is_directory) {
  auto it = attributes_.find(host_path);
  if (is_directory) return it == attributes_.end() ? kDirectory : (it->second | kDirectory);
  std::uint8_t a = it == attributes_.end() ? kArchive : (it->second & ~kReadOnly);
  struct stat st;
  if (::stat(host_path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) a |= kReadOnly;
  return a;
}

namespace {
void SetHostReadOnly(const std::string& host_path, bool read_only) {
  struct stat st;
  if (::stat(host_path.c_str(), &st) != 0) return;
  mode_t mode = st.st_mode & 07777;
  mode = read_only ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
  ::chmod(host_path.c_str(), mode);
}
}  // namespace

std::uint16_t Dos::GetAttributes(std::string_view path, std::uint8_t& attributes) {
  Charge();
  attributes = 0;
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0 || r.is_root) return Fail(kFileNotFound);
  if (!r.exists) return Fail(kFileNotFound);
  attributes = HostAttributes(r.host_path, r.is_directory);
  return Succeed();
}

std::uint16_t Dos::SetAttributes(std::string_view path, std::uint8_t attributes) {
  Charge();
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0 || r.is_root || !r.exists) return Fail(kFileNotFound);
  if (attributes & (kVolumeLabel | kDirectory)) return Fail(kAccessDenied);
  if (auto err = CheckWritable(r.drive)) return err;
  if (!r.is_directory) SetHostReadOnly(r.host_path, attributes & kReadOnly);
  attributes_[r.host_path] = attributes & (kReadOnly | kHidden | kSystem | kArchive);
  return Succeed();
}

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
  if (access != kOpenRead && (HostAttributes(r.host_path, false) & kReadOnly))
    return Fail(kAccessDenied);
  // A write-protected disk opens for writing; the write itself is refused.
  const bool host_write = access != kOpenRead && !drive(r.drive)->write_protected();
  int fd = ::open(r.host_path.c_str(), (host_write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return Fail(kAccessDenied);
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
  if (r.exists && (HostAttributes(r.host_path, false) & kReadOnly)) return Fail(kAccessDenied);
  if (auto err = CheckWritable(r.drive)) return err;
  Drive* d = drive(r.drive);
  if (!r.exists && r.dos_dir.empty() && CountRootEntries(r.drive) >= RootCapacity(d->kind()))
    return Fail(kAccessDenied);
  if (std::count_if(handles_.begin(), handles_.end(), [](auto& h) { return !h; }) == 0)
    return Fail(kTooManyOpenFiles);
  std::uint64_t old_size = 0;
  if (r.exists) {
    struct stat st;
    if (::stat(r.host_path.c_str(), &st) == 0) old_size = static_cast<std::uint64_t>(st.st_size);
  }
  KeepDirTime keep(r.host_dir);
  int fd = ::open(r.host_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0 && r.exists) fd = ::open(r.host_path.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Fail(kAccessDenied);
  d->Allocate(-static_cast<std::int64_t>(d->ClustersFor(old_size)));
  auto f = std::make_shared<OpenFile>();
  f->fd = fd;
  f->drive = r.drive;
  f->host_path = r.host_path;
  f->mode = kOpenReadWrite;
  f->written = true;
  attributes_[r.host_path] = (attributes & (kHidden | kSystem)) | kArchive;
  if (attributes & kReadOnly) SetHostReadOnly(r.host_path, true);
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
  const std::uint64_t new_size = std::max<std::uint64_t>(size, at + fit);
  d->Allocate(std::int64_t(d->ClustersFor(new_size)) - std::int64_t(have));
  ssize_t put = ::write(f->fd, data.data(), fit);
  if (put < 0) return Fail(kAccessDenied);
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
  if (HostAttributes(r.host_path, false) & kReadOnly) return Fail(kAccessDenied);
  if (auto err = CheckWritable(r.drive)) return err;
  struct stat st;
  std::uint64_t size = ::stat(r.host_path.c_str(), &st) == 0 ? std::uint64_t(st.st_size) : 0;
  KeepDirTime keep(r.host_dir);
  if (::unlink(r.host_path.c_str()) != 0) return Fail(kAccessDenied);
  drive(r.drive)->Allocate(-static_cast<std::int64_t>(drive(r.drive)->ClustersFor(size)));
  attributes_.erase(r.host_path);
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
  KeepDirTime keep_from(a.host_dir), keep_to(b.host_dir);
  if (::rename(a.host_path.c_str(), b.host_path.c_str()) != 0) return Fail(kAccessDenied);
  if (auto it = attributes_.find(a.host_path); it != attributes_.end()) {
    attributes_[b.host_path] = it->second;
    attributes_.erase(a.host_path);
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

// --- Devices -----------------------------------------------------------------------------------

void Dos::ConsoleWrite(std::string_view text) {
  // Through the video BIOS, so that a graphics mode's teletype draws it too.
  for (char c : text) {
    Regs r;
    r.set_ah(0x0E);
    r.set_al(static_cast<std::uint8_t>(c));
    r.set_bl(0x07);
    r.set_bh(machine_.memory().Read8(0x40, 0x62));
    machine_.Int(0x10, r);
  }
  machine_.NoteOutput();
}

std::uint16_t Dos::DeviceWrite(int device, std::span<const std::uint8_t> data,
                               std::uint16_t& count) {
  count = 0;
  const std::size_t n = std::min<std::size_t>(data.size(), 0xFFFF);
  if (device == kDeviceCon) {
    ConsoleWrite(std::string_view(reinterpret_cast<const char*>(data.data()), n));
  } else if (device == kDevicePrn || (device >= kDeviceLpt1 && device < kDeviceLpt1 + 3)) {
    const std::uint16_t port =
        device == kDevicePrn ? 0 : static_cast<std::uint16_t>(device - kDeviceLpt1);
    for (std::size_t i = 0; i < n; ++i) {
      for (;;) {
        Regs r;
        r.set_ah(0x00);
        r.set_al(data[i]);
        r.dx = port;
        machine_.Int(0x17, r);
        const std::uint8_t status = r.ah();
        std::uint8_t code;
        if (status & 0x20) {
          code = kCritOutOfPaper;
        } else if (status & 0x09) {
          code = kCritNotReady;
        } else {
          break;
        }
        std::uint16_t error;
        if (!CriticalError(-device - 1, code, true, 0, error)) return error;
      }
      retries_ = 0;
      count = static_cast<std::uint16_t>(i + 1);
    }
  }
  count = static_cast<std::uint16_t>(n);
  return Succeed();
}

std::uint16_t Dos::ReadLineFromConsole(std::uint16_t max, std::string& line) {
  line.clear();
  for (;;) {
    Regs k;
    k.set_ah(0x00);
    machine_.Int(0x16, k);
    const auto c = static_cast<char>(k.al());
    if (c == 3) {  // Ctrl+C
      ConsoleWrite("^C\r\n");
      RaiseBreak();
      line.clear();
      continue;
    }
    if (c == '\r') {
      ConsoleWrite("\r");
      return kOk;
    }
    if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        ConsoleWrite("\b \b");
      }
      continue;
    }
    if (k.al() == 0 || k.al() == 0xE0) continue;  // extended keys edit nothing here
    if (line.size() + 1 < max) {
      line += c;
      ConsoleWrite(std::string(1, c));
    }
  }
}

std::uint16_t Dos::DeviceRead(int device, std::span<std::uint8_t> buffer, std::uint16_t& count) {
  count = 0;
  if (device != kDeviceCon) return Succeed();
  if (console_pending_.empty()) {
    std::string line;
    ReadLineFromConsole(128, line);
    ConsoleWrite("\n");
    console_pending_ = line + "\r\n";
  }
  const std::size_t n = std::min<std::size_t>({buffer.size(), console_pending_.size(), 0xFFFF});
  std::copy_n(console_pending_.begin(), n, buffer.begin());
  console_pending_.erase(0, n);
  count = static_cast<std::uint16_t>(n);
  return Succeed();
}

// --- Searches ----------------------------------------------------------------------------------

namespace {
void FillFound(FindBlock& b, std::uint8_t attr, std::uint16_t time, std::uint16_t date,
               std::uint32_t size, const std::string& name) {
  b.bytes[0x15] = attr;
  b.bytes[0x16] = time & 0xFF;
  b.bytes[0x17] = static_cast<std::uint8_t>(time >> 8);
  b.bytes[0x18] = date & 0xFF;
  b.bytes[0x19] = static_cast<std::uint8_t>(date >> 8);
  for (int i = 0; i < 4; ++i) b.bytes[0x1A + i] = static_cast<std::uint8_t>(size >> (8 * i));
  for (std::size_t i = 0; i < 13; ++i)
    b.bytes[0x1E + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
}

std::string LabelAsName(const std::string& label) {
  std::string padded = label;
  padded.resize(11, ' ');
  return FromFcbName(padded);
}
}  // namespace

std::uint16_t Dos::FindFirst(std::string_view path_spec, std::uint8_t attributes,
                             FindBlock& block) {
  Charge();
  Resolved r;
  if (auto err = Resolve(path_spec, r, true))
    return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.fcb.empty()) return Fail(kFileNotFound);  // a directory alone names no entry
  auto search = std::make_unique<Search>();
  Drive* d = drive(r.drive);
  std::uint16_t time, date;
  EpochToDosStamp(NowEpoch(), time, date);
  if ((attributes & kVolumeLabel) && r.dos_dir.empty() && !d->label().empty()) {
    std::string padded = d->label();
    padded.resize(11, ' ');
    if (FcbMatch(r.fcb, padded)) {
      Search::Found f;
      f.attr = kVolumeLabel;
      f.name = LabelAsName(d->label());
      f.time = time;
      f.date = date;
      search->found.push_back(f);
    }
  }
  if (attributes != kVolumeLabel) {
    std::string host_dir = r.host_dir;
    std::string host_path_of_dir = host_dir;
    if (!r.dos_dir.empty() && (attributes & kDirectory)) {
      for (const char* dot : {".          ", "..         "}) {
        if (!FcbMatch(r.fcb, dot)) continue;
        struct stat st;
        Search::Found f;
        f.attr = kDirectory;
        f.name = FromFcbName(dot);
        std::int64_t mt = ::stat(host_dir.c_str(), &st) == 0 ? st.st_mtime : 0;
        EpochToDosStamp(mt, f.time, f.date);
        search->found.push_back(f);
      }
    }
    for (const auto& e : ListHostDir(host_dir, d->root())) {
      if (!FcbMatch(r.fcb, e.fcb)) continue;
      const std::string host_path = host_dir + "/" + e.host_name;
      const std::uint8_t a = HostAttributes(host_path, e.is_directory);
      if ((a & (kHidden | kSystem | kDirectory)) & ~attributes) continue;
      Search::Found f;
      f.attr = a;
      f.name = FromFcbName(e.fcb);
      f.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(e.size, 0xFFFFFFFFu));
      EpochToDosStamp(e.mtime, f.time, f.date);
      search->found.push_back(f);
    }
  }
  if (search->found.empty()) return Fail(kFileNotFound);
  block.bytes.fill(0);
  block.bytes[0] = static_cast<std::uint8_t>(r.drive + 1);
  for (int i = 0; i < 11; ++i) block.bytes[1 + i] = static_cast<std::uint8_t>(r.fcb[i]);
  block.bytes[12] = attributes;
  const std::uint16_t id = next_search_++;
  if (next_search_ == 0) next_search_ = 1;
  block.bytes[13] = id & 0xFF;
  block.bytes[14] = static_cast<std::uint8_t>(id >> 8);
  searches_[id] = std::move(search);
  // Searches that were never finished are dropped, oldest first.
  while (searches_.size() > kMaxSearches) searches_.erase(searches_.begin());
  return FindNext(block, false);
}

std::uint16_t Dos::FindNext(FindBlock& block) {
  return FindNext(block, true);
}

std::uint16_t Dos::FindNext(FindBlock& block, bool charge) {
  if (charge) Charge();
  const std::uint16_t id = static_cast<std::uint16_t>(block.bytes[13] | block.bytes[14] << 8);
  auto it = searches_.find(id);
  if (it == searches_.end()) return Fail(kNoMoreFiles);
  Search& s = *it->second;
  if (s.next >= s.found.size()) {
    searches_.erase(it);
    return Fail(kNoMoreFiles);
  }
  const Search::Found& f = s.found[s.next++];
  FillFound(block, f.attr, f.time, f.date, f.size, f.name);
  return Succeed();
}

std::uint16_t Dos::FindVolumeLabel(std::uint8_t number, std::string& label) {
  Charge();
  label.clear();
  const int d = number == 0 ? current_drive_ : number - 1;
  if (!drive(d)) return Fail(kInvalidDrive);
  if (auto err = CheckReady(d, false)) return err;
  if (drive(d)->label().empty()) return Fail(kNoMoreFiles);
  label = drive(d)->label();
  label.resize(11, ' ');
  return Succeed();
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
