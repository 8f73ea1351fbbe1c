// PIT channel 2 and the speaker gate at port 0x61. Whenever the speaker sounds a square wave
// the machine records a tone: its start, length and frequency, in virtual time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pc/io_bus.h"

namespace pc {

class Machine;

struct ToneEvent {
  double start_ticks = 0;
  double length_ticks = 0;
  std::uint16_t divisor = 0;
  double frequency() const { return divisor ? 1193182.0 / divisor : 0.0; }
};

class Speaker : public PortDevice {
 public:
  explicit Speaker(Machine& machine);

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  bool sounding() const { return sounding_; }
  std::uint16_t divisor() const { return divisor_; }
  const std::vector<ToneEvent>& tones() const { return tones_; }

  // The console bell: 800 Hz for 4 ticks, waited for.
  void Bell();

  // Told whenever the sound changes (on/off or frequency), for a front end's audio.
  void SetListener(std::function<void(bool on, double frequency)> listener) {
    listener_ = std::move(listener);
  }
  // Ends a tone that is still sounding (at power-off), so it is recorded.
  void Flush();

 private:
  void Update();
  void StartTone();
  void EndTone();

  Machine& machine_;
  std::uint8_t port61_ = 0;
  std::uint16_t divisor_ = 0;
  std::uint16_t latch_ = 0;
  bool low_byte_next_ = true;
  bool sounding_ = false;
  double tone_start_ = 0;
  std::vector<ToneEvent> tones_;
  std::function<void(bool, double)> listener_;
};

}  // namespace pc
