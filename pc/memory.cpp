/*
 * Sends every emulated access either to the device mapped on its 64 KiB page or to plain RAM,
 * which also answers when the device declines. Block copies try the device once as a whole and
 * otherwise go byte by byte through the same path. Writes that count as screen output raise
 * video_changes_, which the machine's idle rule reads.
 */
#include "pc/memory.h"

#include <algorithm>

namespace pc {

Memory::Memory() : ram_(kSize, 0) {}

std::uint8_t Memory::ReadLinear(std::uint32_t linear) {
  // Wraps at 1 MiB, which also keeps the page index below 16.
  linear &= kSize - 1;
  if (MemoryMappedDevice* device = devices_[linear >> 16]) {
    std::uint8_t value = 0;
    if (device->Read(linear, value)) return value;
  }
  return ram_[linear];
}

void Memory::WriteLinear(std::uint32_t linear, std::uint8_t value) {
  linear &= kSize - 1;
  if (MemoryMappedDevice* device = devices_[linear >> 16]) {
    if (device->Write(linear, value)) {
      // A write the device accepts counts even if the byte is unchanged, while plain RAM counts
      // only a real change.
      ++video_changes_;
      return;
    }
  }
  if (linear >= 0xA0000 && linear < 0xC0000 && ram_[linear] != value) ++video_changes_;
  ram_[linear] = value;
}

namespace {
// A block that neither wraps its segment nor leaves its 64 KiB page can go to a device at once.
bool InOnePage(std::uint16_t segment, std::uint16_t offset, std::size_t size) {
  // Zero is refused first, as the last-byte sum below needs at least one byte. Two bytes at offset
  // 0xFFFF reach 0x10001 and are refused as well.
  if (size == 0 || offset + size > 0x10000) return false;
  const std::uint32_t first = Memory::Linear(segment, offset);
  return (first >> 16) == ((first + size - 1) >> 16) && first + size <= Memory::kSize;
}
}  // namespace

void Memory::ReadBlock(std::uint16_t segment, std::uint16_t offset, std::span<std::uint8_t> out) {
  if (InOnePage(segment, offset, out.size())) {
    const std::uint32_t linear = Linear(segment, offset);
    if (MemoryMappedDevice* device = devices_[linear >> 16]) {
      if (device->ReadBlock(linear, out)) return;
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The cast wraps the offset to the start of the segment after 0xFFFF.
    out[i] = Read8(segment, static_cast<std::uint16_t>(offset + i));
  }
}

void Memory::WriteBlock(std::uint16_t segment, std::uint16_t offset,
                        std::span<const std::uint8_t> in) {
  if (InOnePage(segment, offset, in.size())) {
    const std::uint32_t linear = Linear(segment, offset);
    if (MemoryMappedDevice* device = devices_[linear >> 16]) {
      if (device->WriteBlock(linear, in)) {
        ++video_changes_;
        return;
      }
    }
  }
  for (std::size_t i = 0; i < in.size(); ++i) {
    Write8(segment, static_cast<std::uint16_t>(offset + i), in[i]);
  }
}

void Memory::MapDevice(unsigned first_page, unsigned last_page, MemoryMappedDevice* device) {
  // A null device gives the pages back to plain RAM.
  for (unsigned p = first_page; p <= last_page && p < devices_.size(); ++p) devices_[p] = device;
}

void Memory::Clear() {
  // Device mappings and the change counter stay as they are.
  std::fill(ram_.begin(), ram_.end(), 0);
}

}  // namespace pc
