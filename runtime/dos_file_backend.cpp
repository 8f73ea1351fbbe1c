#include <optional>
#include <span>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "runtime/dos_interrupts.h"
#include "runtime/errors.h"
#include "runtime/files.h"

namespace runtime {

namespace {

namespace dos = pc::dos;

// The run-time error of a DOS error code.
int RuntimeErrorOf(std::uint16_t code) {
  switch (code) {
    case dos::kFileNotFound:
    case dos::kNoMoreFiles:
      return err::kFileNotFound;
    case dos::kPathNotFound:
      return err::kPathNotFound;
    case dos::kTooManyOpenFiles:
      return 78;
    case dos::kAccessDenied:
    case dos::kRemoveCurrentDirectory:
      return err::kPathFileAccessError;
    case dos::kInvalidHandle:
      return err::kBadFileNumber;
    case dos::kInvalidDrive:
      return 77;
    case dos::kNotSameDevice:
      return err::kRenameAcrossDisks;
    case dos::kWriteProtect:
      return err::kPermissionDenied;
    case dos::kNotReady:
      return err::kDiskNotReady;
    case dos::kOutOfPaper:
      return err::kOutOfPaper;
    case dos::kWriteFault:
      return err::kDeviceFault;
    case dos::kSharingViolation:
      return 86;
    case dos::kLockViolation:
      return 85;
    case dos::kFileExists:
      return err::kFileAlreadyExists;
    case dos::kCannotMake:
      return err::kTooManyFiles;
    default:
      return err::kDeviceIoError;
  }
}

int RuntimeErrorOfCritical(std::uint8_t code) {
  switch (code) {
    case dos::kCritWriteProtect:
      return err::kPermissionDenied;
    case dos::kCritBadUnit:
      return err::kDeviceUnavailable;
    case dos::kCritNotReady:
      return err::kDiskNotReady;
    case dos::kCritOutOfPaper:
      return err::kOutOfPaper;
    case dos::kCritWriteFault:
      return err::kDeviceFault;
    default:
      return err::kDeviceIoError;
  }
}

// For the length of one DOS call the run time's own critical-error handler is in the INT 24h
// vector: it answers "fail" and keeps the error's code, so the call fails with the run-time
// error of the drive's trouble instead of asking the user.
class CriticalErrorGuard {
 public:
  explicit CriticalErrorGuard(pc::Machine& machine) : machine_(machine) {
    saved_ = machine_.Vector(0x24);
    handler_ = machine_.RegisterCallback([this](pc::Regs& r) {
      critical_ = r.di & 0xFF;
      r.set_al(dos::kAnswerFail);
    });
    machine_.SetVector(0x24, handler_);
  }
  ~CriticalErrorGuard() {
    machine_.SetVector(0x24, saved_);
    machine_.ReleaseCallback(handler_);
  }
  CriticalErrorGuard(const CriticalErrorGuard&) = delete;
  CriticalErrorGuard& operator=(const CriticalErrorGuard&) = delete;

  int ErrorOf(std::uint16_t code) const {
    if (code == dos::kOk) return 0;
    if (critical_ >= 0) return RuntimeErrorOfCritical(static_cast<std::uint8_t>(critical_));
    return RuntimeErrorOf(code);
  }

 private:
  pc::Machine& machine_;
  std::uint32_t saved_ = 0;
  std::uint32_t handler_ = 0;
  int critical_ = -1;
};

class DosBackend : public FileBackend {
 public:
  explicit DosBackend(pc::Machine& machine) : machine_(machine) {}

  int Open(const std::string& name, OpenKind kind, int& handle) override {
    return Call([&](DosInterrupts& d) {
      std::uint16_t h = 0;
      std::uint16_t code = 0;
      switch (kind) {
        case OpenKind::kRead:
          code = d.Open(name, dos::kOpenRead, h);
          break;
        case OpenKind::kWrite:
          code = d.Open(name, dos::kOpenWrite, h);
          break;
        case OpenKind::kReadWrite:
          code = d.Open(name, dos::kOpenReadWrite, h);
          break;
        case OpenKind::kCreate:
          code = d.Create(name, 0, h);
          break;
      }
      handle = h;
      return code;
    });
  }

  int Read(int handle, std::uint32_t count, std::string& data) override {
    data.clear();
    return Call([&](DosInterrupts& d) {
      std::vector<std::uint8_t> buffer(std::min<std::uint32_t>(count, 0xFFFF));
      std::uint16_t got = 0;
      const std::uint16_t code = d.Read(static_cast<std::uint16_t>(handle), buffer, got);
      if (!code) data.assign(buffer.begin(), buffer.begin() + got);
      return code;
    });
  }

  int Write(int handle, const std::string& data) override {
    std::size_t done = 0;
    while (done < data.size()) {
      const std::size_t chunk = std::min<std::size_t>(data.size() - done, 0xFFFF);
      std::uint16_t written = 0;
      const int error = Call([&](DosInterrupts& d) {
        std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(data.data()) + done, chunk);
        return d.Write(static_cast<std::uint16_t>(handle), bytes, written);
      });
      if (error) return error;
      if (written < chunk) return err::kDiskFull;
      done += chunk;
    }
    return 0;
  }

  int Seek(int handle, std::uint32_t position) override {
    return Call([&](DosInterrupts& d) {
      std::uint32_t at = 0;
      return d.Seek(static_cast<std::uint16_t>(handle), static_cast<std::int32_t>(position),
                    dos::kSeekStart, at);
    });
  }

  int Size(int handle, std::uint32_t& size) override {
    return Call([&](DosInterrupts& d) {
      const auto h = static_cast<std::uint16_t>(handle);
      std::uint32_t here = 0, back = 0;
      if (auto code = d.Seek(h, 0, dos::kSeekCurrent, here)) return code;
      if (auto code = d.Seek(h, 0, dos::kSeekEnd, size)) return code;
      return d.Seek(h, static_cast<std::int32_t>(here), dos::kSeekStart, back);
    });
  }

  int Close(int handle) override {
    return Call([&](DosInterrupts& d) { return d.Close(static_cast<std::uint16_t>(handle)); });
  }

  int SetTime(int handle, std::uint16_t dos_time, std::uint16_t dos_date) override {
    return Call([&](DosInterrupts& d) {
      return d.SetFileTime(static_cast<std::uint16_t>(handle), dos_time, dos_date);
    });
  }

  int Delete(const std::string& name) override {
    return Call([&](DosInterrupts& d) { return d.Delete(name); });
  }

  int Rename(const std::string& from, const std::string& to) override {
    return Call([&](DosInterrupts& d) { return d.Rename(from, to); });
  }

 private:
  template <typename F>
  int Call(F&& call) {
    if (machine_.Vector(0x21) == 0) return err::kDeviceUnavailable;
    // The program's memory, found at the first call: the back end is made as the program starts.
    if (!dos_) dos_.emplace(machine_, RuntimeTransferSegment(machine_), kRuntimeTransferBytes);
    CriticalErrorGuard guard(machine_);
    return guard.ErrorOf(call(*dos_));
  }

  pc::Machine& machine_;
  std::optional<DosInterrupts> dos_;
};

}  // namespace

std::unique_ptr<FileBackend> MakeDosFileBackend(pc::Machine& machine) {
  return std::make_unique<DosBackend>(machine);
}

}  // namespace runtime
