/*
 * Models the speaker as a tone recorder driven by port writes. A divisor arrives through port 0x42
 * as two bytes, low then high, and a tone lasts while both low bits of port 0x61 are set and the
 * divisor is nonzero. Update compares that condition with the current state and calls StartTone or
 * EndTone only on a change.
 */
#include "pc/speaker.h"

#include <cstdio>

#include "pc/machine.h"

namespace pc {

Speaker::Speaker(Machine& machine) : machine_(machine) {
  machine_.io().Map(0x40, 0x43, this);
  machine_.io().Map(0x61, 0x61, this);
}

std::uint8_t Speaker::In(std::uint16_t port) {
  if (port == 0x61) {
    // Bit 4 toggles with memory refresh, bit 5 follows channel 2's output.
    const std::uint64_t c = machine_.clock().cycles();
    std::uint8_t v = port61_ & 0x0F;
    if ((c / 18) & 1) v |= 0x10;
    // The +1 keeps the inner divisor above zero even when divisor_ is 1 (1 / 2 + 1 = 1).
    if (divisor_ && ((c / (divisor_ / 2 + 1)) & 1)) v |= 0x20;
    return v;
  }
  return 0xFF;
}

void Speaker::Out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x43:
      if ((value & 0xC0) == 0x80) low_byte_next_ = true;  // channel 2
      return;
    case 0x42:
      if (low_byte_next_) {
        latch_ = value;
        low_byte_next_ = false;
      } else {
        latch_ = static_cast<std::uint16_t>(latch_ | (value << 8));
        low_byte_next_ = true;
        // EndTone records divisor_, so it must run before the new value is stored. Rewriting the
        // same divisor leaves a running tone unsplit.
        if (latch_ != divisor_) {
          if (sounding_) EndTone();
          divisor_ = latch_;
          Update();
        }
      }
      return;
    case 0x61:
      port61_ = value;
      Update();
      return;
    default:
      return;
  }
}

void Speaker::Update() {
  const bool on = (port61_ & 3) == 3 && divisor_ != 0;
  if (on && !sounding_) StartTone();
  if (!on && sounding_) EndTone();
}

void Speaker::StartTone() {
  sounding_ = true;
  tone_start_ = machine_.TicksNow();
  machine_.NoteOutput();
  if (listener_) listener_(true, 1193182.0 / divisor_);
}

void Speaker::EndTone() {
  sounding_ = false;
  ToneEvent e{tone_start_, machine_.TicksNow() - tone_start_, divisor_};
  tones_.push_back(e);
  char detail[64];
  std::snprintf(detail, sizeof detail, "%.1f Hz %.2f ticks", e.frequency(), e.length_ticks);
  machine_.LogAt(e.start_ticks, "tone", detail);
  machine_.NoteOutput();
  if (listener_) listener_(false, 0);
}

void Speaker::Flush() {
  if (sounding_) EndTone();
}

void Speaker::Bell() {
  // 1193182 / 800 truncates to 1491 (0x05D3), sent as 0xD3 and then 0x05.
  const std::uint16_t divisor = 1193182 / 800;
  Out(0x43, 0xB6);
  Out(0x42, divisor & 0xFF);
  Out(0x42, divisor >> 8);
  Out(0x61, static_cast<std::uint8_t>(port61_ | 3));
  machine_.WaitTicks(4);
  Out(0x61, static_cast<std::uint8_t>(port61_ & ~3));
}

}  // namespace pc
