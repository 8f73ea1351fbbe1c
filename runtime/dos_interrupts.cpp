#include "runtime/dos_interrupts.h"

#include <algorithm>

#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/regs.h"

namespace runtime {

namespace {
// The two names of a rename, then the data.
constexpr std::uint16_t kFirstName = 0x0000;
constexpr std::uint16_t kSecondName = 0x0080;
constexpr std::uint16_t kNameBytes = 0x80;
constexpr std::uint16_t kData = 0x0100;
}  // namespace

DosInterrupts::DosInterrupts(pc::Machine& machine, std::uint16_t segment, std::uint16_t size)
    : machine_(machine), segment_(segment), size_(size) {}

bool DosInterrupts::present() const {
  return machine_.Vector(0x21) != 0;
}

bool DosInterrupts::PutName(std::uint16_t offset, const std::string& name) {
  if (name.size() >= kNameBytes) return false;
  pc::Memory& m = machine_.memory();
  for (std::size_t i = 0; i < name.size(); ++i)
    m.Write8(segment_, static_cast<std::uint16_t>(offset + i), static_cast<std::uint8_t>(name[i]));
  m.Write8(segment_, static_cast<std::uint16_t>(offset + name.size()), 0);
  return true;
}

std::uint16_t DosInterrupts::Call(pc::Regs& r) {
  machine_.Int(0x21, r);
  return r.carry() ? r.ax : 0;
}

std::uint16_t DosInterrupts::Open(const std::string& name, std::uint8_t mode,
                                  std::uint16_t& handle) {
  if (!PutName(kFirstName, name)) return pc::dos::kPathNotFound;
  pc::Regs r;
  r.ax = static_cast<std::uint16_t>(0x3D00 | mode);
  r.ds = segment_;
  r.dx = kFirstName;
  const std::uint16_t err = Call(r);
  if (!err) handle = r.ax;
  return err;
}

std::uint16_t DosInterrupts::Create(const std::string& name, std::uint8_t attributes,
                                    std::uint16_t& handle) {
  if (!PutName(kFirstName, name)) return pc::dos::kPathNotFound;
  pc::Regs r;
  r.ax = 0x3C00;
  r.cx = attributes;
  r.ds = segment_;
  r.dx = kFirstName;
  const std::uint16_t err = Call(r);
  if (!err) handle = r.ax;
  return err;
}

std::uint16_t DosInterrupts::Read(std::uint16_t handle, std::span<std::uint8_t> buffer,
                                  std::uint16_t& count) {
  count = 0;
  const std::size_t chunk = size_ - kData;
  const std::size_t wanted = std::min<std::size_t>(buffer.size(), 0xFFFF);
  while (count < wanted) {
    const auto n = static_cast<std::uint16_t>(std::min(wanted - count, chunk));
    pc::Regs r;
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = n;
    r.ds = segment_;
    r.dx = kData;
    if (const std::uint16_t err = Call(r)) return err;
    machine_.memory().ReadBlock(segment_, kData, buffer.subspan(count, r.ax));
    count = static_cast<std::uint16_t>(count + r.ax);
    if (r.ax < n) break;
  }
  return 0;
}

std::uint16_t DosInterrupts::Write(std::uint16_t handle, std::span<const std::uint8_t> data,
                                   std::uint16_t& count) {
  count = 0;
  const std::size_t chunk = size_ - kData;
  const std::size_t wanted = std::min<std::size_t>(data.size(), 0xFFFF);
  while (count < wanted) {
    const auto n = static_cast<std::uint16_t>(std::min(wanted - count, chunk));
    machine_.memory().WriteBlock(segment_, kData, data.subspan(count, n));
    pc::Regs r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = n;
    r.ds = segment_;
    r.dx = kData;
    if (const std::uint16_t err = Call(r)) return err;
    count = static_cast<std::uint16_t>(count + r.ax);
    if (r.ax < n) break;
  }
  return 0;
}

std::uint16_t DosInterrupts::Seek(std::uint16_t handle, std::int32_t offset, std::uint8_t whence,
                                  std::uint32_t& position) {
  pc::Regs r;
  r.ax = static_cast<std::uint16_t>(0x4200 | whence);
  r.bx = handle;
  r.cx = static_cast<std::uint16_t>(static_cast<std::uint32_t>(offset) >> 16);
  r.dx = static_cast<std::uint16_t>(offset & 0xFFFF);
  const std::uint16_t err = Call(r);
  if (!err) position = (std::uint32_t(r.dx) << 16) | r.ax;
  return err;
}

std::uint16_t DosInterrupts::Close(std::uint16_t handle) {
  pc::Regs r;
  r.ax = 0x3E00;
  r.bx = handle;
  return Call(r);
}

std::uint16_t DosInterrupts::SetFileTime(std::uint16_t handle, std::uint16_t time,
                                         std::uint16_t date) {
  pc::Regs r;
  r.ax = 0x5701;
  r.bx = handle;
  r.cx = time;
  r.dx = date;
  return Call(r);
}

std::uint16_t DosInterrupts::Delete(const std::string& name) {
  if (!PutName(kFirstName, name)) return pc::dos::kPathNotFound;
  pc::Regs r;
  r.ax = 0x4100;
  r.ds = segment_;
  r.dx = kFirstName;
  return Call(r);
}

std::uint16_t DosInterrupts::Rename(const std::string& from, const std::string& to) {
  if (!PutName(kFirstName, from) || !PutName(kSecondName, to)) return pc::dos::kPathNotFound;
  pc::Regs r;
  r.ax = 0x5600;
  r.ds = segment_;
  r.dx = kFirstName;
  r.es = segment_;
  r.di = kSecondName;
  return Call(r);
}

std::uint16_t DosInterrupts::FindFirst(const std::string& name, std::uint8_t attributes,
                                       pc::dos::FindBlock& block) {
  if (!PutName(kFirstName, name)) return pc::dos::kPathNotFound;
  pc::Regs r;
  r.ax = 0x2F00;
  Call(r);
  const std::uint16_t dta_segment = r.es, dta_offset = r.bx;
  r = pc::Regs{};
  r.ax = 0x1A00;
  r.ds = segment_;
  r.dx = kData;
  Call(r);
  r = pc::Regs{};
  r.ax = 0x4E00;
  r.cx = attributes;
  r.ds = segment_;
  r.dx = kFirstName;
  const std::uint16_t err = Call(r);
  if (!err) machine_.memory().ReadBlock(segment_, kData, block.bytes);
  r = pc::Regs{};
  r.ax = 0x1A00;
  r.ds = dta_segment;
  r.dx = dta_offset;
  Call(r);
  return err;
}

std::uint16_t RuntimeTransferSegment(pc::Machine& machine) {
  constexpr std::uint16_t kIntoTheBlock = 0x0800;  // 32 KiB into the program's block
  // DOS keeps a program's block at least this big.
  static_assert(kIntoTheBlock + kRuntimeTransferBytes / 16 <= pc::dos::kProgramImageParagraphs);
  pc::Regs r;
  r.ax = 0x6200;
  machine.Int(0x21, r);
  return static_cast<std::uint16_t>(r.bx + kIntoTheBlock);
}

}  // namespace runtime
