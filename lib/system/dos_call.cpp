#include "lib/system/dos_call.h"

#include <array>
#include <string_view>

#include "lib/system/machine_access.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace sys {

namespace {

// DOS return codes and the library's own codes 0..33.
constexpr std::array<std::int16_t, 34> kDosErrorMap = {
    0,  127, 53, 76, 78, 75, 52, 127, 127, 127, 127, 127, 127, 127, 127, 77, 75,
    74, 53,  64, 58, 61, 67, 62, 80,  81,  82,  83,  84,  73,  85,  86,  87, 127};

// Critical-error codes 0..13.
constexpr std::array<std::int16_t, 14> kCriticalErrorMap = {70, 68, 71, 57, 57, 57, 57,
                                                            72, 57, 27, 25, 57, 57, 127};

struct MessageEntry {
  std::int16_t number;
  std::string_view text;
};

constexpr MessageEntry kErrorMessageTable[] = {
    {7, "Out of memory"},          {14, "Out of string space"},
    {25, "Device fault"},          {27, "Out of paper"},
    {52, "Bad file number"},       {53, "File not found"},
    {57, "Device I/O error"},      {58, "File already exists"},
    {61, "Disk is full"},          {62, "Input past end"},
    {64, "Bad filename"},          {67, "Directory is full"},
    {68, "Device unavailable"},    {70, "Write protect violation"},
    {71, "Drive not ready"},       {72, "Disk media error"},
    {73, "Network not installed"}, {74, "Rename across disks"},
    {75, "Access denied"},         {76, "Path not found"},
    {77, "Invalid drive spec"},    {78, "Too many handles"},
    {79, "Bad FAT image"},         {80, "Invalid time data"},
    {81, "Invalid date data"},     {82, "Invalid parameter"},
    {83, "Buffer too small"},      {84, "Current directory renamed"},
    {85, "Locking conflict"},      {86, "Sharing conflict"},
    {87, "Read-only conflict"},    {100, "Insufficient number of elements"},
};
constexpr std::string_view kUndefinedError = "Undefined error";

void Int21(Library& lib, pc::Regs& r) {
  MachineAccess::Of(lib).Int(0x21, r);
}

bool MakeAsciizUpTo(Library& lib, const std::string& path, std::size_t limit) {
  if (path.empty() || path.size() > limit) {
    SetDosError(lib, 19);
    return false;
  }
  lib.ResultBuffer = path;
  lib.ResultBuffer.push_back('\0');
  pc::Memory& m = MachineAccess::Of(lib).memory();
  const std::uint16_t seg = DosDataSegment(lib);
  for (std::size_t i = 0; i < lib.ResultBuffer.size(); ++i) {
    m.Write8(seg, static_cast<std::uint16_t>(dosbuf::kPath + i),
             static_cast<std::uint8_t>(lib.ResultBuffer[i]));
  }
  return true;
}

}  // namespace

std::int16_t DosError(Library& lib) {
  return lib.LibraryErrorNumber != 0 ? -1 : 0;
}

std::int16_t WhichError(Library& lib) {
  return lib.LibraryErrorNumber;
}

void SetError(Library& lib, std::int16_t code) {
  lib.LibraryErrorNumber = code;
}

std::string ErrorMessage(Library& lib, std::int16_t code) {
  auto c = static_cast<std::uint16_t>(code);
  if (c >= 128) c = 127;
  lib.ResultBuffer = std::string(kUndefinedError);
  for (const auto& e : kErrorMessageTable) {
    if (e.number == c) {
      lib.ResultBuffer = std::string(e.text);
      break;
    }
  }
  return lib.ResultBuffer;
}

std::uint16_t ProgramSegment(Library& lib) {
  constexpr std::uint16_t kSegmentWithoutDos = 0x8FF0;
  if (MachineAccess::Of(lib).Vector(0x21) == 0) return kSegmentWithoutDos;
  pc::Regs r;
  r.ax = 0x6200;
  Int21(lib, r);
  return r.bx;
}

std::uint16_t DosDataSegment(Library& lib) {
  // The last 16 KiB of the running program's image block, apart from the data segment the
  // program hands to the mouse driver (which starts behind the PSP).
  constexpr std::uint16_t kIntoTheBlock = 0x0C00;
  // DOS keeps a program's block at least this big.
  static_assert(kIntoTheBlock + (dosbuf::kCopyBuffer + dosbuf::kCopyBufferMax) / 16 <=
                pc::dos::kProgramImageParagraphs);
  if (lib.DosBufferSegment == 0) {
    lib.DosBufferSegment = static_cast<std::uint16_t>(ProgramSegment(lib) + kIntoTheBlock);
  }
  return lib.DosBufferSegment;
}

void BeginDosCall(Library& lib) {
  pc::Regs r;
  r.ax = 0x3524;
  Int21(lib, r);
  lib.SavedCriticalVector = (std::uint32_t(r.es) << 16) | r.bx;
  lib.CriticalHandlerAddress = MachineAccess::Of(lib).RegisterCallback(
      [&lib](pc::Regs& regs) { CriticalErrorHandler(lib, regs); });
  r = pc::Regs{};
  r.ax = 0x2524;
  r.ds = static_cast<std::uint16_t>(lib.CriticalHandlerAddress >> 16);
  r.dx = static_cast<std::uint16_t>(lib.CriticalHandlerAddress & 0xFFFF);
  Int21(lib, r);
  r = pc::Regs{};
  r.ax = 0x3000;
  Int21(lib, r);
  lib.DosMajorVersion = r.al();
  lib.LibraryErrorNumber = 0;
  lib.CriticalErrorFlag = false;
}

DosOutcome DosCall(Library& lib, pc::Regs& regs) {
  Int21(lib, regs);
  if (lib.CriticalErrorFlag) {
    lib.CriticalErrorFlag = false;
    return DosOutcome::kCritical;
  }
  return regs.carry() ? DosOutcome::kFailure : DosOutcome::kSuccess;
}

void EndDosCall(Library& lib) {
  pc::Regs r;
  r.ax = 0x2524;
  r.ds = static_cast<std::uint16_t>(lib.SavedCriticalVector >> 16);
  r.dx = static_cast<std::uint16_t>(lib.SavedCriticalVector & 0xFFFF);
  Int21(lib, r);
  MachineAccess::Of(lib).ReleaseCallback(lib.CriticalHandlerAddress);
  lib.CriticalHandlerAddress = 0;
}

void AbandonDosCall(Library& lib) {
  MachineAccess::Of(lib).SetVector(0x24, lib.SavedCriticalVector);
  MachineAccess::Of(lib).ReleaseCallback(lib.CriticalHandlerAddress);
  lib.CriticalHandlerAddress = 0;
}

void CriticalErrorHandler(Library& lib, pc::Regs& regs) {
  bool mapped = false;
  if (lib.DosMajorVersion >= 3) {
    bool sharing_or_lock = false;
    const std::uint16_t code = GetExtendedError(lib, sharing_or_lock);
    if (sharing_or_lock) {
      SetDosError(lib, code);
      mapped = true;
    }
  }
  if (!mapped) MapCriticalError(lib, regs.di & 0xFF);
  lib.CriticalErrorFlag = true;
  regs.set_al(0);  // ignore: DOS returns to the service's caller
}

void MapCriticalError(Library& lib, std::uint16_t code) {
  lib.LibraryErrorNumber = kCriticalErrorMap[code > 13 ? 13 : code];
}

void SetDosError(Library& lib, std::uint16_t code) {
  lib.LibraryErrorNumber = kDosErrorMap[code > 33 ? 33 : code];
}

std::uint16_t GetExtendedError(Library& lib, bool& was_sharing_or_lock) {
  pc::Regs r;
  r.ax = 0x5900;
  r.bx = 0;
  Int21(lib, r);
  was_sharing_or_lock = r.ax == 0x20 || r.ax == 0x21;
  if (r.ax == 0x20) return 31;
  if (r.ax == 0x21) return 30;
  return r.ax;
}

std::uint16_t RefineError(Library& lib, std::uint16_t code) {
  if (code == 1) return 29;
  bool sharing_or_lock;
  const std::uint16_t ext = GetExtendedError(lib, sharing_or_lock);
  return sharing_or_lock ? ext : 5;
}

std::uint16_t RefineCreateError(Library& lib, std::uint16_t code) {
  if (code != 5) return code;
  pc::Regs r;
  r.ax = 0x4300;
  r.ds = DosDataSegment(lib);
  r.dx = dosbuf::kPath;
  Int21(lib, r);
  if (r.carry()) return 22;
  if (r.cx & 0x01) return 32;
  return 5;
}

std::uint16_t RefineExistsError(Library& lib, std::uint16_t code) {
  if (code != 5) return code;
  pc::Regs r;
  r.ax = 0x4300;
  r.ds = DosDataSegment(lib);
  r.dx = dosbuf::kPath;
  Int21(lib, r);
  return r.carry() ? 5 : 20;
}

std::uint16_t RefineAccessError(Library& lib, std::uint16_t code) {
  if (code != 5 || lib.DosMajorVersion < 3) return code;
  bool sharing_or_lock;
  const std::uint16_t ext = GetExtendedError(lib, sharing_or_lock);
  return sharing_or_lock ? ext : 5;
}

bool MakeAsciiz(Library& lib, const std::string& path) {
  return MakeAsciizUpTo(lib, path, 64);
}

bool MakeAsciizLong(Library& lib, const std::string& path) {
  return MakeAsciizUpTo(lib, path, 78);
}

bool MakeAsciizFor(Library& lib, const std::string& path) {
  return lib.InstallBuild ? MakeAsciizLong(lib, path) : MakeAsciiz(lib, path);
}

void MakeExtendedFcb(Library& lib, std::uint8_t attribute) {
  pc::Memory& m = MachineAccess::Of(lib).memory();
  const std::uint16_t seg = DosDataSegment(lib);
  for (std::uint16_t i = 0; i < 44; ++i) m.Write8(seg, dosbuf::kFcb + i, 0);
  m.Write8(seg, dosbuf::kFcb, 0xFF);
  m.Write8(seg, dosbuf::kFcb + 6, attribute);
  for (std::uint16_t i = 8; i <= 18; ++i) m.Write8(seg, dosbuf::kFcb + i, '?');
}

}  // namespace sys
