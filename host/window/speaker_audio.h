// The PC speaker through SDL audio: a square wave at the PIT's frequency while the speaker
// sounds, filtered gently so that high tones do not alias, with short ramps against clicks.
// Each change of the sound carries the wall time the program made it at, and is placed in
// the stream at that distance from the one before, so that a tone lasts what the program
// asked for to the sample, not to the audio buffer.
#pragma once

#include <SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace pc {
class Speaker;
}

namespace host {

class SpeakerAudio {
 public:
  using Clock = std::chrono::steady_clock;
  // Opens the host's audio output and listens to the speaker; without audio it stays silent.
  // `moment` gives the wall time of the machine's present moment (when a change is made).
  SpeakerAudio(pc::Speaker& speaker, std::function<Clock::time_point()> moment);
  ~SpeakerAudio();
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  bool open() const { return device_ != 0; }

  // The wave itself, for the audio thread (and for tests): fills `count` samples.
  struct Wave {
    double phase = 0, level = 0, filtered = 0;
    void Fill(float* out, int count, int rate, bool on, double frequency);
  };

  // A change of the sound at a wall time.
  struct Change {
    Clock::time_point at;
    bool on = false;
    double frequency = 0;
  };
  // Places changes into a stream of samples (for the audio thread, and for tests).
  class Timeline {
   public:
    // Fills `count` samples from sample `rendered()` on, taking the changes that fall into
    // them from the front of `changes`. `lead` is how far ahead of the buffer a change after
    // a silence is placed, so that the change ending it has arrived when its buffer is made.
    void Fill(float* out, int count, int rate, int lead, std::vector<Change>& changes);
    std::uint64_t rendered() const { return rendered_; }

   private:
    Wave wave_;
    bool on_ = false;
    double frequency_ = 0;
    std::uint64_t rendered_ = 0;
    bool have_reference_ = false;
    Clock::time_point reference_at_;
    std::uint64_t reference_sample_ = 0;
  };

 private:
  static void Callback(void* self, Uint8* stream, int len);

  pc::Speaker& speaker_;
  std::function<Clock::time_point()> moment_;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  int buffer_ = 512;
  std::vector<Change> changes_;  // guarded by the device's lock
  Timeline timeline_;
};

}  // namespace host
