/*
 * Works the key ring and shift flags directly in emulated memory and keeps no copy, so whatever a
 * program writes there takes effect at once. Push advances only the tail and Pop only the head;
 * equal pointers mean an empty ring. Each access clamps both pointers first.
 */
#include "pc/keyboard.h"

#include "pc/bios_data.h"
#include "pc/memory.h"

namespace pc {

namespace {
// A ring pointer that strays outside the buffer (a program may write anything there) is
// brought back in, so no access leaves the ring.
std::uint16_t Clamp(std::uint16_t p) {
  // An odd pointer is rejected too, since it would straddle two key words.
  if (p < bda::kKeyBufferStart || p >= bda::kKeyBufferEnd || (p & 1) != 0)
    return bda::kKeyBufferStart;
  return p;
}
std::uint16_t Next(std::uint16_t p) {
  p = static_cast<std::uint16_t>(p + 2);
  return p >= bda::kKeyBufferEnd ? bda::kKeyBufferStart : p;
}
}  // namespace

void Keyboard::Reset() {
  memory_.Write16(bda::kSegment, bda::kKeyHead, bda::kKeyBufferStart);
  memory_.Write16(bda::kSegment, bda::kKeyTail, bda::kKeyBufferStart);
  memory_.Write8(bda::kSegment, bda::kShiftFlags, 0);
  memory_.Write8(bda::kSegment, bda::kShiftFlags2, 0);
}

bool Keyboard::Push(std::uint16_t key) {
  std::uint16_t head = Clamp(memory_.Read16(bda::kSegment, bda::kKeyHead));
  std::uint16_t tail = Clamp(memory_.Read16(bda::kSegment, bda::kKeyTail));
  std::uint16_t next = Next(tail);
  // One slot stays free, because filling it would make tail equal head and look empty; the 16-word
  // ring therefore holds 15 keys.
  if (next == head) return false;
  memory_.Write16(bda::kSegment, tail, key);
  memory_.Write16(bda::kSegment, bda::kKeyTail, next);
  return true;
}

std::optional<std::uint16_t> Keyboard::Peek() const {
  std::uint16_t head = Clamp(memory_.Read16(bda::kSegment, bda::kKeyHead));
  std::uint16_t tail = Clamp(memory_.Read16(bda::kSegment, bda::kKeyTail));
  if (head == tail) return std::nullopt;
  return memory_.Read16(bda::kSegment, head);
}

std::optional<std::uint16_t> Keyboard::Pop() {
  auto key = Peek();
  // An empty ring leaves the head where it is.
  if (key) {
    std::uint16_t head = Clamp(memory_.Read16(bda::kSegment, bda::kKeyHead));
    memory_.Write16(bda::kSegment, bda::kKeyHead, Next(head));
  }
  return key;
}

bool Keyboard::Empty() const {
  return !Peek().has_value();
}

int Keyboard::Count() const {
  int head = Clamp(memory_.Read16(bda::kSegment, bda::kKeyHead));
  int tail = Clamp(memory_.Read16(bda::kSegment, bda::kKeyTail));
  int bytes = tail - head;
  // The tail has wrapped below the head. With head 0x3C and tail 0x20 the difference is -28;
  // adding the ring's 32 bytes gives 4, so two keys wait.
  if (bytes < 0) bytes += bda::kKeyBufferEnd - bda::kKeyBufferStart;
  return bytes / 2;
}

std::uint8_t Keyboard::ShiftFlags() const {
  return memory_.Read8(bda::kSegment, bda::kShiftFlags);
}

void Keyboard::SetShiftFlags(std::uint8_t flags) {
  memory_.Write8(bda::kSegment, bda::kShiftFlags, flags);
}

void Keyboard::SetShiftBit(std::uint8_t bit, bool on) {
  std::uint8_t f = ShiftFlags();
  SetShiftFlags(on ? (f | bit) : (f & ~bit));
}

}  // namespace pc
