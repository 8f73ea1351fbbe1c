// The low-level routine library's program-wide state. Each program owns one Library (a fresh
// one at every start), and every routine of the library takes it as its first argument:
//   sys::PrintAt(lib, text, row, col, attr);
// Routines are declared in headers named for what they do (display_detection.h,
// text_screen.h, mouse.h, line_editor.h, dos_call.h, files.h, program_exec.h,
// system_helpers.h, graphics.h, pcx.h, number_picture.h); their own lasting state lives in
// the structs below.
#pragma once

#include <cstdint>
#include <string>

#include "lib/system/pcx_state.h"

namespace pc {
class Machine;
}
namespace runtime {
class Runtime;
}

namespace sys {

class Library {
 public:
  explicit Library(pc::Machine& host_machine) : machine_(host_machine) {}
  // A program's library, on the machine of its run time.
  explicit Library(runtime::Runtime& rt);
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Display state kept by the detection (all 0 until detected).
  std::int16_t DisplayTypeCode = 0;
  std::uint16_t TextVideoSegment = 0;
  std::uint16_t RetracePort = 0;
  std::uint16_t DisplayCapsMask = 0;

  // Mouse state: MousePresentFlag is 0 until MouseInit finds a driver (then 0xFF); the cell
  // size in the driver's pixels is set by SetMouseCellSize.
  std::uint8_t MousePresentFlag = 0;
  std::uint8_t MouseCellWidth = 8;
  std::uint8_t MouseCellHeight = 8;

  // The program's data segment in the machine's memory: buffers that a driver service takes
  // by address (MouseCall, the mouse state routines) are found there at the offset the program
  // passes. 0: the paragraphs after the running program's PSP (its image block), or 0x9000
  // when no DOS is loaded.
  std::uint16_t DataSegment = 0;

  // 0 after a successful DOS routine, otherwise the run-time error number.
  std::int16_t LibraryErrorNumber = 0;

  // The DOS call frame (dos_call.h): the critical-error flag its handler sets, the INT 24h
  // vector saved while a frame runs, the handler's address and the DOS major version.
  bool CriticalErrorFlag = false;
  std::uint32_t SavedCriticalVector = 0;
  std::uint32_t CriticalHandlerAddress = 0;
  std::uint8_t DosMajorVersion = 0;
  // The segment of the library's DOS buffers (dos_call.h), found at the first DOS routine.
  std::uint16_t DosBufferSegment = 0;
  // The installer's build of the library takes paths of up to 78 characters in some routines.
  bool InstallBuild = false;
  // The BIOS mode last set by a graphics mode setter (0xFF: Hercules graphics; 0 until then).
  std::uint8_t GraphicsModeByte = 0;
  // Open PCX file, header fields and decoding position (PCX reading and writing).
  PcxReadState PcxState;

  // The result area for string results; valid until the next call into the library.
  std::string ResultBuffer;

 private:
  friend class MachineAccess;  // the library's own routines (machine_access.h)

  pc::Machine& machine_;
};

}  // namespace sys
