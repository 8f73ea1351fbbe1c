// The PC speaker through SDL audio: a square wave at the PIT's frequency while the speaker
// sounds, filtered gently so that high tones do not alias, with short ramps against clicks.
#pragma once

#include <SDL_audio.h>

#include <atomic>

namespace pc {
class Speaker;
}

namespace host {

class SpeakerAudio {
 public:
  // Opens the host's audio output and listens to the speaker; without audio it stays silent.
  explicit SpeakerAudio(pc::Speaker& speaker);
  ~SpeakerAudio();
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  bool open() const { return device_ != 0; }

  // The wave itself, for the audio thread (and for tests): fills `count` samples.
  struct Wave {
    double phase = 0, level = 0, filtered = 0;
    void Fill(float* out, int count, int rate, bool on, double frequency);
  };

 private:
  static void Callback(void* self, Uint8* stream, int len);

  pc::Speaker& speaker_;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  std::atomic<bool> on_{false};
  std::atomic<double> frequency_{0};
  Wave wave_;
};

}  // namespace host
