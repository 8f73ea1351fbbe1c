// The guarded frame of the library's DOS routines: critical errors (INT 24h) are trapped for
// the duration of each call, every failure becomes one number in LibraryErrorNumber (the
// numbering of the run time's error messages), and the routine returns its failure value.
//
//   sys::FileExists(lib, "C:\\TBX\\INHALT.EXE");
//   if (sys::DosError(lib)) show(sys::ErrorMessage(lib, sys::WhichError(lib)));
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "lib/system/library.h"
#include "pc/regs.h"

namespace sys {

// --- For programs ------------------------------------------------------------------------
// -1 when LibraryErrorNumber is not 0, else 0.
std::int16_t DosError(Library& lib);
std::int16_t WhichError(Library& lib);
void SetError(Library& lib, std::int16_t code);
// The English text of an error number; numbers without an entry, and codes of 128 and above
// (taken unsigned), give "Undefined error".
std::string ErrorMessage(Library& lib, std::int16_t code);

// --- Internal, for the routines of files.h and program_exec.h -----------------------------
// Where a DOS service inside the frame ended.
enum class DosOutcome {
  kSuccess,
  kFailure,   // the service failed; its DOS return code is in regs.ax
  kCritical,  // a critical error was trapped: the entry continues at its failure exit
};

// Saves the INT 24h vector, installs CriticalErrorHandler, reads the DOS major version and
// clears LibraryErrorNumber and the critical-error flag.
void BeginDosCall(Library& lib);
// Performs one DOS service (INT 21h with `regs`) inside the frame.
DosOutcome DosCall(Library& lib, pc::Regs& regs);
// Puts the saved INT 24h vector back.
void EndDosCall(Library& lib);
// The same without a DOS call, for a frame left on an exception: nothing here can throw.
void AbandonDosCall(Library& lib);

// Begins a frame and ends it on every path out of the entry. Its normal end is a DOS call that
// may end the program (Ctrl+C with BREAK ON) or meet a halt, so it may throw; while an
// exception unwinds through it, it ends without one.
class DosFrame {
 public:
  explicit DosFrame(Library& lib) : lib_(lib), unwinding_(std::uncaught_exceptions()) {
    BeginDosCall(lib_);
  }
  ~DosFrame() noexcept(false) {
    if (std::uncaught_exceptions() > unwinding_) {
      AbandonDosCall(lib_);
    } else {
      EndDosCall(lib_);
    }
  }
  DosFrame(const DosFrame&) = delete;
  DosFrame& operator=(const DosFrame&) = delete;

 private:
  Library& lib_;
  int unwinding_;
};

// The INT 24h handler that BeginDosCall installs.
void CriticalErrorHandler(Library& lib, pc::Regs& regs);
// Critical-error code (0..13, larger counts as 13) -> LibraryErrorNumber.
void MapCriticalError(Library& lib, std::uint16_t code);
// DOS or library code (0..33, larger counts as 33) -> LibraryErrorNumber; 0 clears it.
void SetDosError(Library& lib, std::uint16_t code);
// The DOS extended error (service 0x59): a sharing violation gives 31, a lock violation 30,
// any other value comes back unchanged; `was_sharing_or_lock` tells which.
std::uint16_t GetExtendedError(Library& lib, bool& was_sharing_or_lock);
std::uint16_t RefineError(Library& lib, std::uint16_t code);
// For code 5 after a failed create of the name in the path buffer: 22 when the name does not
// exist, 32 when it exists read-only, else 5.
std::uint16_t RefineCreateError(Library& lib, std::uint16_t code);
std::uint16_t RefineExistsError(Library& lib, std::uint16_t code);
std::uint16_t RefineAccessError(Library& lib, std::uint16_t code);
// Copies a path of 1 to 64 characters (78 for MakeAsciizLong) with a 0 byte behind it into
// ResultBuffer and into the path buffer in memory; any other length fails with code 19.
bool MakeAsciiz(Library& lib, const std::string& path);
bool MakeAsciizLong(Library& lib, const std::string& path);
// The long form where the installer's build uses it, the short one elsewhere.
bool MakeAsciizFor(Library& lib, const std::string& path);
// Fills the 44-byte search FCB (extended, any name, drive 0) with the attribute.
void MakeExtendedFcb(Library& lib, std::uint8_t attribute);

// The running program's segment (its PSP's, from DOS); without a DOS to ask, a fixed segment
// high in memory, so that the buffers placed from it still land clear of low memory.
std::uint16_t ProgramSegment(Library& lib);
// The library's DOS buffers in the program's memory (its segment and the offsets in it).
std::uint16_t DosDataSegment(Library& lib);
namespace dosbuf {
inline constexpr std::uint16_t kPath = 0x0000;  // ASCIIZ path, up to 79 bytes
inline constexpr std::uint16_t kDta = 0x0080;   // the library's own transfer area (43 bytes)
inline constexpr std::uint16_t kFcb = 0x00B0;   // the search FCB (44 bytes)
inline constexpr std::uint16_t kParameterBlock = 0x0100;
inline constexpr std::uint16_t kCommandTail = 0x0110;    // 128 bytes
inline constexpr std::uint16_t kDirectory = 0x0190;      // service 0x47's 64 bytes
inline constexpr std::uint16_t kCopyBuffer = 0x0400;     // CopyFile's buffer
inline constexpr std::uint16_t kCopyBufferMax = 0x3C00;  // up to the end of the image block
}  // namespace dosbuf

}  // namespace sys
