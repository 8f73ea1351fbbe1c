// Memory blocks and program start: a program is a file on a drive naming a built-in program; it
// runs in a memory block of its own with a PSP, and its files, memory and interrupt vectors
// are put back when it ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/host_folder.h"
#include "pc/machine.h"

namespace pc {

using namespace dos;

std::uint16_t Dos::LargestGap(std::uint16_t& segment) const {
  std::vector<MemoryBlock> sorted = blocks_;
  std::sort(sorted.begin(), sorted.end(),
            [](const MemoryBlock& a, const MemoryBlock& b) { return a.segment < b.segment; });
  std::uint32_t at = memory_base_, best = 0;
  segment = memory_base_;
  auto consider = [&](std::uint32_t end) {
    if (end > at && end - at > best) {
      best = end - at;
      segment = static_cast<std::uint16_t>(at);
    }
  };
  for (const auto& b : sorted) {
    consider(b.segment);
    at = std::max<std::uint32_t>(at, std::uint32_t(b.segment) + b.paragraphs);
  }
  consider(memory_top_);
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(best, 0xFFFF));
}

std::uint32_t Dos::FreeMemoryBytes() const {
  std::uint16_t segment;
  return std::uint32_t(LargestGap(segment)) * 16;
}

std::uint16_t Dos::current_psp() const {
  // The command interpreter's own PSP lies below the memory it leaves to programs.
  return processes_.empty() ? static_cast<std::uint16_t>(memory_base_ - 0x100)
                            : processes_.back().psp;
}

std::uint16_t Dos::BlockParagraphs(std::uint16_t segment) const {
  for (const auto& b : blocks_) {
    if (b.segment == segment) return b.paragraphs;
  }
  return 0;
}

std::uint16_t Dos::Allocate(std::uint16_t paragraphs, std::uint16_t& segment,
                            std::uint16_t& largest) {
  Charge();
  segment = 0;
  // First fit: the lowest gap that is big enough.
  std::vector<MemoryBlock> sorted = blocks_;
  std::sort(sorted.begin(), sorted.end(),
            [](const MemoryBlock& a, const MemoryBlock& b) { return a.segment < b.segment; });
  std::uint32_t at = memory_base_;
  sorted.push_back(MemoryBlock{memory_top_, 0, 0});
  for (const auto& b : sorted) {
    if (b.segment >= at && b.segment - at >= paragraphs && paragraphs > 0) {
      segment = static_cast<std::uint16_t>(at);
      blocks_.push_back(MemoryBlock{segment, paragraphs, current_psp()});
      return Succeed();
    }
    at = std::max<std::uint32_t>(at, std::uint32_t(b.segment) + b.paragraphs);
  }
  std::uint16_t where;
  largest = LargestGap(where);
  return Fail(kInsufficientMemory);
}

std::uint16_t Dos::Free(std::uint16_t segment) {
  Charge();
  auto it = std::find_if(blocks_.begin(), blocks_.end(),
                         [&](const MemoryBlock& b) { return b.segment == segment; });
  if (it == blocks_.end()) return Fail(kInvalidBlock);
  blocks_.erase(it);
  return Succeed();
}

std::uint16_t Dos::Resize(std::uint16_t segment, std::uint16_t paragraphs, std::uint16_t& largest) {
  Charge();
  largest = 0;
  auto it = std::find_if(blocks_.begin(), blocks_.end(),
                         [&](const MemoryBlock& b) { return b.segment == segment; });
  if (it == blocks_.end()) return Fail(kInvalidBlock);
  std::uint32_t limit = memory_top_;
  for (const auto& b : blocks_) {
    if (b.segment > segment) limit = std::min<std::uint32_t>(limit, b.segment);
  }
  const std::uint32_t room = limit - segment;
  const bool program_block = std::any_of(processes_.begin(), processes_.end(),
                                         [&](const Process& p) { return p.psp == segment; });
  if (program_block && paragraphs < kProgramImageParagraphs) {
    largest = it->paragraphs;
    return Fail(kInsufficientMemory);
  }
  if (paragraphs > room) {
    largest = static_cast<std::uint16_t>(std::min<std::uint32_t>(room, 0xFFFF));
    return Fail(kInsufficientMemory);
  }
  it->paragraphs = paragraphs;
  return Succeed();
}

std::uint16_t Dos::StartProcess(std::string_view tail) {
  std::uint16_t where;
  if (LargestGap(where) < kProgramImageParagraphs) return Fail(kInsufficientMemory);
  std::uint16_t psp, largest;
  if (auto err = Allocate(kProgramImageParagraphs, psp, largest)) return err;
  blocks_.back().owner = psp;
  Memory& m = machine_.memory();
  for (std::uint16_t i = 0; i < 0x100; ++i) m.Write8(psp, i, 0);
  m.Write8(psp, 0, 0xCD);  // INT 20h, as every PSP begins
  m.Write8(psp, 1, 0x20);
  m.Write16(psp, 2, memory_top_);
  const std::size_t n = std::min<std::size_t>(tail.size(), 126);
  m.Write8(psp, 0x80, static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < n; ++i)
    m.Write8(psp, static_cast<std::uint16_t>(0x81 + i), static_cast<std::uint8_t>(tail[i]));
  m.Write8(psp, static_cast<std::uint16_t>(0x81 + n), 0x0D);
  Process p;
  p.psp = psp;
  p.dta_segment = dta_segment_;
  p.dta_offset = dta_offset_;
  for (int i = 0; i < 3; ++i) p.vectors[i] = machine_.Vector(static_cast<std::uint8_t>(0x22 + i));
  processes_.push_back(p);
  dta_segment_ = psp;
  dta_offset_ = 0x80;
  return kOk;
}

void Dos::EndProcess() {
  if (processes_.empty()) return;
  const Process p = processes_.back();
  CloseProcessFiles(static_cast<int>(processes_.size()));
  processes_.pop_back();
  blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(),
                               [&](const MemoryBlock& b) { return b.owner == p.psp; }),
                blocks_.end());
  for (int i = 0; i < 3; ++i) machine_.SetVector(static_cast<std::uint8_t>(0x22 + i), p.vectors[i]);
  dta_segment_ = p.dta_segment;
  dta_offset_ = p.dta_offset;
}

ExitStatus Dos::RunChild(const std::string& name, const std::string& tail) {
  // Ends the process on every path, a machine halt included.
  struct Ender {
    Dos& dos;
    ~Ender() { dos.EndProcess(); }
  } ender{*this};
  return machine_.RunBuiltin(name, tail.substr(0, 126));
}

std::uint16_t Dos::Exec(std::string_view path, std::string_view tail) {
  Charge();
  Resolved r;
  if (auto err = Resolve(path, r)) return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.device >= 0 || !r.exists) return Fail(kFileNotFound);
  if (r.is_directory) return Fail(kAccessDenied);
  std::string contents(512, '\0');
  UniqueFd file(drive(r.drive)->folder().OpenAt(r.host_path, O_RDONLY | O_NONBLOCK));
  if (!file.ok()) return Fail(OpenErrorCode(errno));
  struct stat st;
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(kAccessDenied);
  const ssize_t got = ::read(file.get(), contents.data(), contents.size());
  contents.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  auto name = ProgramRegistry::ProgramNameFromFile(contents);
  if (!name || !machine_.programs().Has(*name)) return Fail(kBadFormat);
  const std::string t(tail.substr(0, std::min<std::size_t>(tail.size(), 126)));
  if (auto err = StartProcess(t)) return err;
  const ExitStatus status = RunChild(*name, t);
  exit_status_ =
      static_cast<std::uint16_t>((status.code & 0xFF) | (static_cast<int>(status.kind) << 8));
  return Succeed();
}

std::uint16_t Dos::TakeExitStatus() {
  Charge();
  const std::uint16_t v = exit_status_;
  exit_status_ = 0;
  return v;
}

std::optional<ExitStatus> Dos::RunTopLevel(const std::string& name, const std::string& tail) {
  if (StartProcess(tail)) return std::nullopt;
  return RunChild(name, tail);
}

void Dos::Terminate(std::uint8_t code, ExitKind kind) {
  ExitStatus status;
  status.code = code;
  status.kind = kind;
  throw ProgramTerminate{status};
}

}  // namespace pc
