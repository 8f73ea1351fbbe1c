// DOS on the virtual PC. Drives A: to K: are host folders; on top of them `Dos` gives the DOS
// semantics the programs of the era rely on: 8.3 names matched without regard to case and
// created in upper case, find first/next with attributes, the FCB volume-label search, handles,
// file dates, free space in clusters, a current directory per drive, critical errors through
// the INT 24h handler, extended errors, break flag, version, memory blocks and program start.
//
// Two ways in, one code path:
//  - typed calls on `Dos` (host buffers), each returning the DOS error code (0 = success),
//    with results in out arguments;
//  - the register interface, `machine.Int(0x21, regs)`, with buffers in virtual memory.
// Every call costs a DOS call's time. A critical error (drive not ready, write-protected disk,
// printer out of paper, ...) calls the handler in the INT 24h vector exactly as DOS does; the
// call then fails with the code of the handler's answer (ignore and fail: 83; abort ends the
// running program with exit kind 2; retry tries again).
//
//   pc::Dos& dos = *machine.Attachment<pc::Dos>();
//   std::uint16_t h;
//   if (auto err = dos.Open("C:\\TBX\\FUNDQUIZ.TXT", pc::dos::kOpenRead, h)) { ... }
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/drive.h"
#include "pc/program.h"
#include "pc/regs.h"

namespace pc {

class Machine;

namespace dos {

// DOS error codes (AX after a failed call with the carry flag set; extended error code).
inline constexpr std::uint16_t kOk = 0;
inline constexpr std::uint16_t kInvalidFunction = 1;
inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kPathNotFound = 3;
inline constexpr std::uint16_t kTooManyOpenFiles = 4;
inline constexpr std::uint16_t kAccessDenied = 5;
inline constexpr std::uint16_t kInvalidHandle = 6;
inline constexpr std::uint16_t kMemoryBlocksDestroyed = 7;
inline constexpr std::uint16_t kInsufficientMemory = 8;
inline constexpr std::uint16_t kInvalidBlock = 9;
inline constexpr std::uint16_t kBadEnvironment = 10;
inline constexpr std::uint16_t kBadFormat = 11;
inline constexpr std::uint16_t kInvalidAccess = 12;
inline constexpr std::uint16_t kInvalidData = 13;
inline constexpr std::uint16_t kInvalidDrive = 15;
inline constexpr std::uint16_t kRemoveCurrentDirectory = 16;
inline constexpr std::uint16_t kNotSameDevice = 17;
inline constexpr std::uint16_t kNoMoreFiles = 18;
// Extended error codes of critical errors (the INT 24h code + 19).
inline constexpr std::uint16_t kWriteProtect = 19;
inline constexpr std::uint16_t kNotReady = 21;
inline constexpr std::uint16_t kGeneralFailure = 31;
inline constexpr std::uint16_t kOutOfPaper = 28;
inline constexpr std::uint16_t kWriteFault = 29;
inline constexpr std::uint16_t kSharingViolation = 32;
inline constexpr std::uint16_t kLockViolation = 33;
inline constexpr std::uint16_t kFileExists = 80;
inline constexpr std::uint16_t kCannotMake = 82;
inline constexpr std::uint16_t kFailOnInt24 = 83;

// Critical-error codes handed to INT 24h in the low byte of DI.
inline constexpr std::uint8_t kCritWriteProtect = 0;
inline constexpr std::uint8_t kCritBadUnit = 1;
inline constexpr std::uint8_t kCritNotReady = 2;
inline constexpr std::uint8_t kCritOutOfPaper = 9;
inline constexpr std::uint8_t kCritWriteFault = 10;
inline constexpr std::uint8_t kCritReadFault = 11;
inline constexpr std::uint8_t kCritGeneralFailure = 12;

// Answers of an INT 24h handler in AL.
inline constexpr std::uint8_t kAnswerIgnore = 0;
inline constexpr std::uint8_t kAnswerRetry = 1;
inline constexpr std::uint8_t kAnswerAbort = 2;
inline constexpr std::uint8_t kAnswerFail = 3;

// File attributes.
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolumeLabel = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;

// Open modes (the low three bits: access).
inline constexpr std::uint8_t kOpenRead = 0;
inline constexpr std::uint8_t kOpenWrite = 1;
inline constexpr std::uint8_t kOpenReadWrite = 2;

// Seek origins.
inline constexpr std::uint8_t kSeekStart = 0;
inline constexpr std::uint8_t kSeekCurrent = 1;
inline constexpr std::uint8_t kSeekEnd = 2;

// The standard handles every program starts with.
inline constexpr std::uint16_t kStdIn = 0;
inline constexpr std::uint16_t kStdOut = 1;
inline constexpr std::uint16_t kStdErr = 2;
inline constexpr std::uint16_t kStdAux = 3;
inline constexpr std::uint16_t kStdPrn = 4;

// The 43-byte disk transfer area of find first/next, laid out as DOS lays it out. Bytes 0..20
// hold the search's own state; a block can be copied and continued later.
struct FindBlock {
  std::array<std::uint8_t, 43> bytes{};

  std::uint8_t attribute() const { return bytes[0x15]; }
  std::uint16_t time() const { return static_cast<std::uint16_t>(bytes[0x16] | bytes[0x17] << 8); }
  std::uint16_t date() const { return static_cast<std::uint16_t>(bytes[0x18] | bytes[0x19] << 8); }
  std::uint32_t size() const {
    return bytes[0x1A] | bytes[0x1B] << 8 | bytes[0x1C] << 16 | std::uint32_t(bytes[0x1D]) << 24;
  }
  // The name as DOS gives it: "NAME.EXT", upper case.
  std::string name() const;
};

// DOS's answer to service 0x36.
struct DiskSpace {
  std::uint16_t sectors_per_cluster = 0;
  std::uint16_t bytes_per_sector = 0;
  std::uint16_t free_clusters = 0;
  std::uint16_t total_clusters = 0;
};

// Service 0x59.
struct ExtendedError {
  std::uint16_t code = 0;
  std::uint8_t error_class = 0;
  std::uint8_t action = 0;
  std::uint8_t locus = 0;
};

// The memory a program's image takes when it starts, in paragraphs; a child needs this much,
// and a program's block never gets smaller (the run time's and the library's transfer areas
// lie in it).
inline constexpr std::uint16_t kProgramImageParagraphs = 0x1000;

// DOS packed date and time words.
constexpr std::uint16_t PackDate(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
constexpr std::uint16_t PackTime(int hour, int minute, int second) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

}  // namespace dos

class Dos {
 public:
  // Reads the drive settings (drive.A .. drive.K; with none, C: is the host's current
  // directory) and `cd`; throws std::invalid_argument for a wrong setting.
  explicit Dos(Machine& machine);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // Builds DOS for a machine, attaches it and hooks INT 20h, 21h and the default INT 24h.
  static Dos& Install(Machine& machine);

  // --- Drives and directories (drive numbers: 0 = A:) --------------------------------------
  std::uint8_t CurrentDrive() const { return current_drive_; }
  // Service 0x0E: selects a drive if it exists; returns the number of drive letters.
  std::uint8_t SelectDrive(std::uint8_t drive);
  int DriveCount() const { return static_cast<int>(drives_.size()); }
  Drive* drive(int number);  // nullptr when there is no such drive
  // Service 0x47: `drive` 0 = current, 1 = A:; `path` without drive and leading backslash.
  std::uint16_t GetCurrentDirectory(std::uint8_t drive, std::string& path);
  std::uint16_t ChangeDirectory(std::string_view path);
  std::uint16_t MakeDirectory(std::string_view path);
  std::uint16_t RemoveDirectory(std::string_view path);
  // Service 0x36: `drive` 0 = current, 1 = A:; kInvalidDrive for a drive that does not exist.
  std::uint16_t GetFreeSpace(std::uint8_t drive, dos::DiskSpace& space);

  // --- Files ----------------------------------------------------------------------------
  std::uint16_t Create(std::string_view path, std::uint8_t attributes, std::uint16_t& handle);
  std::uint16_t CreateNew(std::string_view path, std::uint8_t attributes, std::uint16_t& handle);
  std::uint16_t Open(std::string_view path, std::uint8_t mode, std::uint16_t& handle);
  std::uint16_t Close(std::uint16_t handle);
  std::uint16_t Read(std::uint16_t handle, std::span<std::uint8_t> buffer, std::uint16_t& count);
  // A short count without an error means the disk is full.
  std::uint16_t Write(std::uint16_t handle, std::span<const std::uint8_t> data,
                      std::uint16_t& count);
  std::uint16_t Seek(std::uint16_t handle, std::int32_t offset, std::uint8_t origin,
                     std::uint32_t& position);
  std::uint16_t Duplicate(std::uint16_t handle, std::uint16_t& copy);
  std::uint16_t Delete(std::string_view path);
  std::uint16_t Rename(std::string_view from, std::string_view to);
  std::uint16_t GetAttributes(std::string_view path, std::uint8_t& attributes);
  std::uint16_t SetAttributes(std::string_view path, std::uint8_t attributes);
  std::uint16_t GetFileTime(std::uint16_t handle, std::uint16_t& time, std::uint16_t& date);
  std::uint16_t SetFileTime(std::uint16_t handle, std::uint16_t time, std::uint16_t date);
  // Service 0x44/00: device information word (bit 7 set for a device).
  std::uint16_t DeviceInfo(std::uint16_t handle, std::uint16_t& info);

  // --- Searches -------------------------------------------------------------------------
  std::uint16_t FindFirst(std::string_view path_spec, std::uint8_t attributes,
                          dos::FindBlock& block);
  std::uint16_t FindNext(dos::FindBlock& block);
  // The FCB volume-label search of service 0x11 with an extended FCB of attribute 8:
  // `drive` 0 = current, 1 = A:; the label's 11 characters as stored.
  std::uint16_t FindVolumeLabel(std::uint8_t drive, std::string& label);

  // --- Errors, flags, version -----------------------------------------------------------
  const dos::ExtendedError& extended_error() const { return extended_error_; }
  bool break_flag() const { return break_flag_; }
  void set_break_flag(bool on) { break_flag_ = on; }
  std::uint8_t version_major() const { return version_major_; }
  std::uint8_t version_minor() const { return version_minor_; }

  // --- Memory (paragraphs of 16 bytes) ---------------------------------------------------
  std::uint16_t Allocate(std::uint16_t paragraphs, std::uint16_t& segment, std::uint16_t& largest);
  std::uint16_t Free(std::uint16_t segment);
  std::uint16_t Resize(std::uint16_t segment, std::uint16_t paragraphs, std::uint16_t& largest);
  // Bytes in the largest free block (what the prompt reports as free).
  std::uint32_t FreeMemoryBytes() const;
  // The running program's PSP segment (its memory block starts there).
  std::uint16_t current_psp() const;
  // The size of the memory block at `segment` (0 when there is none).
  std::uint16_t BlockParagraphs(std::uint16_t segment) const;

  // --- Programs -------------------------------------------------------------------------
  // Service 0x4B/00: runs the program file at `path` with the command tail (up to 126
  // characters) and keeps its exit status for `TakeExitStatus`.
  std::uint16_t Exec(std::string_view path, std::string_view tail);
  // Service 0x4D: the last child's code (low byte) and how it ended (high byte); read once.
  std::uint16_t TakeExitStatus();
  // Starts a built-in program by its registry name as the first program (`tbx NAME`);
  // nothing when it does not fit into the free memory (DOS error 8).
  std::optional<ExitStatus> RunTopLevel(const std::string& name, const std::string& tail);
  // Ends the running program (service 0x4C); does not return.
  [[noreturn]] void Terminate(std::uint8_t code, ExitKind kind = ExitKind::kNormal);

  // --- Console and environment ----------------------------------------------------------
  // Writes bytes to the console through the video BIOS teletype (handle 1, service 0x02).
  void ConsoleWrite(std::string_view text);
  // The environment the command interpreter keeps (PATH, ...); names in upper case.
  std::map<std::string, std::string>& environment() { return environment_; }

  // --- The test script's hands ------------------------------------------------------------
  // Opens or closes a drive's door; an open door makes the drive not ready.
  bool SetDoorOpen(char letter, bool open);
  // Swaps the disk in a drive for another host folder (empty: no disk); a label given goes
  // with the new disk (capitals, at most 11 characters).
  bool InsertDisk(char letter, const std::string& folder,
                  const std::optional<std::string>& label = std::nullopt);

  // --- Register interface ---------------------------------------------------------------
  void Int21(Regs& r);

 private:
  struct OpenFile;
  struct Search;
  struct MemoryBlock;
  struct Process;

  // A DOS path resolved inside its drive's folder.
  struct Resolved {
    int drive = 0;
    std::string dos_dir;    // directory holding the entry, "TBX\KP14", upper case
    std::string fcb;        // the entry's FCB name (a pattern for searches; "" for a root)
    std::string host_dir;   // host folder of dos_dir, below the drive's folder ("" for it)
    std::string host_path;  // the entry below the drive's folder, or where it would be made
    bool exists = false;
    bool is_directory = false;
    bool is_root = false;
    int device = -1;  // a device name: its index in the device table
  };

  static constexpr std::size_t kMaxHandles = 20;
  static constexpr std::size_t kMaxSearches = 64;
  static constexpr int kMaxRetries = 1000;
  static constexpr std::uint16_t kDosSegment = 0x0070;  // device headers for INT 24h
  static constexpr std::uint16_t kBlockHeader = 0x0000;
  static constexpr std::uint16_t kCharHeader = 0x0020;

  void Charge();
  std::uint16_t Fail(std::uint16_t code, std::uint8_t locus = 1);
  std::uint16_t Succeed();
  std::int64_t NowEpoch() const;
  void ApplyStartDirectory();
  void WriteDeviceHeaders();

  std::uint16_t Resolve(std::string_view path, Resolved& out, bool for_search = false);
  std::string FullDosPath(const Resolved& r) const;
  int CountRootEntries(int drive);
  std::uint8_t HostAttributes(int drive, const std::string& host_path, bool is_directory);
  // Where the attributes DOS was given are kept: the entry's host path.
  std::string AttributeKey(int drive, const std::string& host_path);

  // The INT 24h path. Returns true when the handler asked to retry; otherwise `error` holds
  // the code the call fails with. An abort ends the running program.
  bool CriticalError(int drive, std::uint8_t code, bool writing, std::uint8_t area,
                     std::uint16_t& error);
  std::uint16_t CheckReady(int drive, bool writing);
  std::uint16_t CheckWritable(int drive);
  void DefaultCriticalHandler(Regs& r);
  void CheckBreak();
  void RaiseBreak();
  void DefaultBreakHandler();

  OpenFile* Handle(std::uint16_t handle);
  std::uint16_t NewHandle(std::shared_ptr<OpenFile> file, std::uint16_t& handle);
  std::uint16_t CreateFile(std::string_view path, std::uint8_t attributes, bool must_be_new,
                           std::uint16_t& handle);
  void FinishFile(OpenFile& file);
  void CloseProcessFiles(int depth);
  std::uint16_t DeviceWrite(int device, std::span<const std::uint8_t> data, std::uint16_t& count);
  std::uint16_t DeviceRead(int device, std::span<std::uint8_t> buffer, std::uint16_t& count);
  std::uint16_t ReadLineFromConsole(std::uint16_t max, std::string& line);
  std::uint16_t FindNext(dos::FindBlock& block, bool charge);

  std::uint16_t LargestGap(std::uint16_t& segment) const;
  std::uint16_t StartProcess(std::string_view tail);
  void EndProcess();
  ExitStatus RunChild(const std::string& name, const std::string& tail);

  std::string ReadAsciiz(std::uint16_t segment, std::uint16_t offset);
  static void SetResult(Regs& r, std::uint16_t error);

  Machine& machine_;
  std::vector<std::unique_ptr<Drive>> drives_;
  std::uint8_t current_drive_ = 2;
  std::vector<std::shared_ptr<OpenFile>> handles_;  // index = handle, nullptr = free
  std::map<std::string, std::uint8_t> attributes_;  // host path -> attributes DOS was given
  std::map<std::uint16_t, std::unique_ptr<Search>> searches_;
  std::uint16_t next_search_ = 1;
  std::vector<MemoryBlock> blocks_;
  std::vector<Process> processes_;
  std::uint16_t memory_base_ = 0, memory_top_ = 0;
  std::map<std::string, std::string> environment_;
  std::string console_pending_;
  dos::ExtendedError extended_error_;
  bool break_flag_ = false;
  std::uint8_t version_major_ = 5, version_minor_ = 0;
  std::uint16_t exit_status_ = 0;
  std::uint16_t dta_segment_ = 0, dta_offset_ = 0x80;
  int critical_depth_ = 0;
  int retries_ = 0;
};

}  // namespace pc
