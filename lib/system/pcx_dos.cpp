/*
 * Makes single DOS file calls and turns their outcome into a plain return value. Each function
 * follows the same path: DosOf builds the call interface, a missing DOS ends the function as a
 * failure, and FailOnCriticalError guards the one call that follows. Nothing is kept between
 * calls, so a handle from Open or Create belongs to the caller, who must pass it to Close.
 */
#include "lib/system/pcx_dos.h"

#include <optional>

#include "lib/system/dos_call.h"
#include "lib/system/machine_access.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "runtime/dos_interrupts.h"

namespace sys::pcx_dos {

namespace {

// Scope guard for interrupt vector 24h. The destructor restores the vector it found, on every
// return path, so guards may nest as long as they end in reverse order.
class FailOnCriticalError {
 public:
  explicit FailOnCriticalError(pc::Machine& m) : machine_(m), saved_(m.Vector(0x24)) {
    handler_ = m.RegisterCallback([](pc::Regs& r) { r.set_al(pc::dos::kAnswerFail); });
    m.SetVector(0x24, handler_);
  }
  ~FailOnCriticalError() {
    // The vector is restored before the callback is released, so it never points at a released
    // handler.
    machine_.SetVector(0x24, saved_);
    machine_.ReleaseCallback(handler_);
  }
  // A copy would restore the vector and release the same handler a second time.
  FailOnCriticalError(const FailOnCriticalError&) = delete;
  FailOnCriticalError& operator=(const FailOnCriticalError&) = delete;

 private:
  pc::Machine& machine_;
  std::uint32_t saved_;
  std::uint32_t handler_;
};

// Through the library's copy buffer, which no PCX routine shares.
std::optional<runtime::DosInterrupts> DosOf(Library& lib) {
  // The buffer's offset is turned into paragraphs and added to the segment, which is exact only
  // while kCopyBuffer is a multiple of 16.
  runtime::DosInterrupts dos(
      MachineAccess::Of(lib),
      static_cast<std::uint16_t>(DosDataSegment(lib) + (dosbuf::kCopyBuffer >> 4)),
      dosbuf::kCopyBufferMax - dosbuf::kCopyBuffer);
  if (!dos.present()) return std::nullopt;
  return dos;
}

}  // namespace

bool Open(Library& lib, const std::string& name, std::uint16_t& handle) {
  auto dos = DosOf(lib);
  if (!dos) return false;
  FailOnCriticalError trap(MachineAccess::Of(lib));
  return dos->Open(name, pc::dos::kOpenRead, handle) == 0;
}

bool Create(Library& lib, const std::string& name, std::uint16_t& handle) {
  auto dos = DosOf(lib);
  if (!dos) return false;
  FailOnCriticalError trap(MachineAccess::Of(lib));
  return dos->Create(name, 0, handle) == 0;
}

int Read(Library& lib, std::uint16_t handle, std::span<std::uint8_t> buffer) {
  auto dos = DosOf(lib);
  if (!dos) return -1;
  FailOnCriticalError trap(MachineAccess::Of(lib));
  std::uint16_t count = 0;
  if (dos->Read(handle, buffer, count) != 0) return -1;
  // The count is returned as an int, so even 65535 bytes stays distinct from the -1 of an error.
  return count;
}

bool Write(Library& lib, std::uint16_t handle, std::span<const std::uint8_t> data) {
  auto dos = DosOf(lib);
  if (!dos) return false;
  FailOnCriticalError trap(MachineAccess::Of(lib));
  std::uint16_t count = 0;
  // DOS reports a full disk as a successful call with a smaller count, so the error code alone
  // would not reveal it.
  return dos->Write(handle, data, count) == 0 && count == data.size();
}

bool Seek(Library& lib, std::uint16_t handle, std::int32_t offset) {
  auto dos = DosOf(lib);
  if (!dos) return false;
  FailOnCriticalError trap(MachineAccess::Of(lib));
  std::uint32_t position = 0;
  return dos->Seek(handle, offset, pc::dos::kSeekStart, position) == 0;
}

bool Close(Library& lib, std::uint16_t handle) {
  auto dos = DosOf(lib);
  if (!dos) return false;
  FailOnCriticalError trap(MachineAccess::Of(lib));
  return dos->Close(handle) == 0;
}

bool FileSize(Library& lib, const std::string& name, std::uint32_t& size) {
  auto dos = DosOf(lib);
  if (!dos) return false;
  FailOnCriticalError trap(MachineAccess::Of(lib));
  pc::dos::FindBlock block;
  // The attributes let the search also find read-only, hidden and system files. On failure size is
  // left untouched.
  if (dos->FindFirst(name, 0x27, block) != 0) return false;
  size = block.size();
  return true;
}

}  // namespace sys::pcx_dos
