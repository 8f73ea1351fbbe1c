// The 1 MiB real-mode address space. Offsets wrap inside their segment as on the 8086; a
// region can be handed to a device (the EGA/VGA planes at 0xA0000) instead of plain RAM.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pc {

class MemoryMappedDevice {
 public:
  virtual ~MemoryMappedDevice() = default;
  // Returns false to let plain RAM answer (for example while the region is not in use).
  virtual bool Read(std::uint32_t linear, std::uint8_t& value) = 0;
  virtual bool Write(std::uint32_t linear, std::uint8_t value) = 0;
  // Whole blocks inside the device's region, as the same reads or writes one after the other;
  // false lets the memory go byte by byte.
  virtual bool ReadBlock(std::uint32_t /*linear*/, std::span<std::uint8_t> /*out*/) {
    return false;
  }
  virtual bool WriteBlock(std::uint32_t /*linear*/, std::span<const std::uint8_t> /*in*/) {
    return false;
  }
};

class Memory {
 public:
  static constexpr std::uint32_t kSize = 0x100000;

  Memory();

  static constexpr std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset) {
    return ((static_cast<std::uint32_t>(segment) << 4) + offset) & (kSize - 1);
  }

  std::uint8_t Read8(std::uint16_t segment, std::uint16_t offset) {
    return ReadLinear(Linear(segment, offset));
  }
  void Write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    WriteLinear(Linear(segment, offset), value);
  }
  std::uint16_t Read16(std::uint16_t segment, std::uint16_t offset) {
    return static_cast<std::uint16_t>(
        Read8(segment, offset) | (Read8(segment, static_cast<std::uint16_t>(offset + 1)) << 8));
  }
  void Write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    Write8(segment, offset, value & 0xFF);
    Write8(segment, static_cast<std::uint16_t>(offset + 1), value >> 8);
  }
  std::uint32_t Read32(std::uint16_t segment, std::uint16_t offset) {
    return Read16(segment, offset) |
           (static_cast<std::uint32_t>(Read16(segment, static_cast<std::uint16_t>(offset + 2)))
            << 16);
  }
  void Write32(std::uint16_t segment, std::uint16_t offset, std::uint32_t value) {
    Write16(segment, offset, value & 0xFFFF);
    Write16(segment, static_cast<std::uint16_t>(offset + 2), value >> 16);
  }

  std::uint8_t ReadLinear(std::uint32_t linear);
  void WriteLinear(std::uint32_t linear, std::uint8_t value);

  // Copies between the address space and host buffers, byte by byte through the segment rules.
  void ReadBlock(std::uint16_t segment, std::uint16_t offset, std::span<std::uint8_t> out);
  void WriteBlock(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> in);

  // Plain RAM, bypassing devices (for renderers and dumps).
  std::uint8_t Raw(std::uint32_t linear) const { return ram_[linear & (kSize - 1)]; }
  std::uint8_t* RawPointer(std::uint32_t linear) { return &ram_[linear & (kSize - 1)]; }

  // Hands the 64 KiB pages [first_page, last_page] (page = linear >> 16) to a device.
  void MapDevice(unsigned first_page, unsigned last_page, MemoryMappedDevice* device);

  void Clear();

  // Counts writes that changed the frame memory (0xA0000..0xBFFFF): output for the idle rule.
  std::uint64_t video_changes() const { return video_changes_; }
  void NoteVideoChange() { ++video_changes_; }

 private:
  std::uint64_t video_changes_ = 0;
  std::vector<std::uint8_t> ram_;
  std::array<MemoryMappedDevice*, 16> devices_{};
};

}  // namespace pc
