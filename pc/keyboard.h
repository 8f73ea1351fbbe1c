// The BIOS keyboard: the 16-word ring at 0x40:0x1E with its head and tail words, and the shift
// flags at 0x40:0x17. Front ends, StuffKeyBuffer, programs and the command interpreter all use
// this one ring.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class Memory;

namespace shift {
inline constexpr std::uint8_t kRightShift = 0x01;
inline constexpr std::uint8_t kLeftShift = 0x02;
inline constexpr std::uint8_t kCtrl = 0x04;
inline constexpr std::uint8_t kAlt = 0x08;
inline constexpr std::uint8_t kScrollLock = 0x10;
inline constexpr std::uint8_t kNumLock = 0x20;
inline constexpr std::uint8_t kCapsLock = 0x40;
inline constexpr std::uint8_t kInsert = 0x80;
}  // namespace shift

class Keyboard {
 public:
  explicit Keyboard(Memory& memory) : memory_(memory) {}

  void Reset();  // empty ring, no shift keys
  // Puts one key word (scan code high, character low) at the tail; false when the ring is full.
  bool Push(std::uint16_t key);
  std::optional<std::uint16_t> Peek() const;
  std::optional<std::uint16_t> Pop();
  bool Empty() const;
  int Count() const;

  std::uint8_t ShiftFlags() const;
  void SetShiftFlags(std::uint8_t flags);
  void SetShiftBit(std::uint8_t bit, bool on);

 private:
  Memory& memory_;
};

}  // namespace pc
