// The run time's one way into DOS, as the original run time's: INT 21h, with names and data
// passed through a transfer area in the program's memory. The services carry the names and
// arguments of DOS's own and return its error code (0: done). The library's routines use it
// too, with a transfer area of their own.
//
//   runtime::DosInterrupts dos(machine, segment, 0x4000);
//   std::uint16_t handle;
//   if (auto err = dos.Open("C:\\TBX\\FUNDQUIZ.TXT", pc::dos::kOpenRead, handle)) { ... }
//
// The modes, attributes and error codes are DOS's own (pc/dos/dos.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pc {
class Machine;
struct Regs;
namespace dos {
struct FindBlock;
}
}  // namespace pc

namespace runtime {

class DosInterrupts {
 public:
  // The transfer area: `size` bytes (at least 0x200) from `segment`:0.
  DosInterrupts(pc::Machine& machine, std::uint16_t segment, std::uint16_t size);

  // False when there is no DOS to call (nothing in the INT 21h vector).
  bool present() const;

  std::uint16_t Open(const std::string& name, std::uint8_t mode, std::uint16_t& handle);
  std::uint16_t Create(const std::string& name, std::uint8_t attributes, std::uint16_t& handle);
  // As many calls as the transfer area needs; `count` is what was moved, short at a file's end
  // or on a full disk. Empty data makes no call (a write of 0 bytes would cut the file off at
  // its position).
  std::uint16_t Read(std::uint16_t handle, std::span<std::uint8_t> buffer, std::uint16_t& count);
  std::uint16_t Write(std::uint16_t handle, std::span<const std::uint8_t> data,
                      std::uint16_t& count);
  std::uint16_t Seek(std::uint16_t handle, std::int32_t offset, std::uint8_t whence,
                     std::uint32_t& position);
  std::uint16_t Close(std::uint16_t handle);
  // The date and time (DOS's packed stamp) that the file takes when it is closed.
  std::uint16_t SetFileTime(std::uint16_t handle, std::uint16_t time, std::uint16_t date);
  std::uint16_t Delete(const std::string& name);
  std::uint16_t Rename(const std::string& from, const std::string& to);
  // The first match of a search, through the transfer area as the disk transfer area (the
  // program's own is put back afterwards).
  std::uint16_t FindFirst(const std::string& name, std::uint8_t attributes,
                          pc::dos::FindBlock& block);

 private:
  // Writes a name as ASCIIZ at `offset` of the area; false for a name too long for its place
  // (the service then fails with "path not found" without calling DOS).
  bool PutName(std::uint16_t offset, const std::string& name);
  // INT 21h; the DOS error code when the carry comes back set, else 0.
  std::uint16_t Call(pc::Regs& r);

  pc::Machine& machine_;
  std::uint16_t segment_;
  std::uint16_t size_;
};

// The run time's own transfer area in the running program's memory (its segment), clear of the
// library's DOS buffers.
std::uint16_t RuntimeTransferSegment(pc::Machine& machine);
inline constexpr std::uint16_t kRuntimeTransferBytes = 0x4000;

}  // namespace runtime
