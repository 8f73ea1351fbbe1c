// The PC speaker through SDL audio: a square wave at the PIT's frequency while the speaker
// sounds, filtered gently so that high tones do not alias, with short ramps against clicks.
// A tone lasts in the stream, to the sample, what the machine's own time says between its
// changes; only where a tone starts after a silence follows the device (see Timeline).
#pragma once

#include <SDL_audio.h>

#include <array>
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
  // `machine_seconds` gives the machine's own time (when a change is made).
  SpeakerAudio(pc::Speaker& speaker, std::function<double()> machine_seconds);
  ~SpeakerAudio();
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  bool open() const { return device_ != 0; }

  // The wave itself, for the audio thread (and for tests): fills `count` samples.
  struct Wave {
    double phase = 0, level = 0, filtered = 0;
    void Fill(float* out, int count, int rate, bool on, double frequency);
  };

  // Places the speaker's changes into the stream of samples the device takes (for the audio
  // thread, and for tests). Each change after the start of a tone lies at the distance the
  // machine's time gives from that start, so no tone stretches or shrinks however fast, slow
  // or unevenly the device takes samples. A tone's start is placed a lead ahead of what the
  // device had taken when the change came, so that the changes ending it arrive before their
  // samples are made, and the delay to the sound stays bounded. The lead covers one buffer,
  // changes that come late, and a device that takes samples faster than the wall clock runs
  // (which eats the lead while a tone sounds). Silences give way instead: where the device
  // runs fast they stretch, where it runs slow they shrink (to half at most); a tone that
  // follows another at once stays joined to it.
  class Timeline {
   public:
    // `buffer` is how many samples the device takes at a time.
    Timeline(int rate, int buffer);

    // A change of the sound at `at` seconds of the machine's time, made now (while the
    // device has taken `rendered()` samples).
    void Change(double at, bool on, double frequency);
    // Fills the next `count` samples; `now` is when the device asks for them.
    void Fill(float* out, int count, Clock::time_point now);

    std::uint64_t rendered() const { return rendered_; }
    // Whether every change has sounded, and the device has taken the buffer after it.
    bool settled() const;
    // Where each change went in the stream (for tests).
    struct Placement {
      std::uint64_t sample = 0;      // the first sample it sounds in
      std::uint64_t heard_from = 0;  // the samples the device had taken when it came
      double at = 0;
      bool on = false;
      double frequency = 0;
    };
    void set_journal(std::vector<Placement>* journal) { journal_ = journal; }

   private:
    struct Pending {
      double at;
      std::uint64_t heard_from;
      bool on;
      double frequency;
      std::int64_t sample;  // -1 until placed
    };
    // How far ahead of the device a tone that starts now is placed, in samples.
    std::int64_t lead() const;
    std::int64_t Place(const Pending& change, std::uint64_t at);
    void MeasureDevice(Clock::time_point now);

    int rate_, buffer_;
    Wave wave_;
    bool on_ = false;
    double frequency_ = 0;
    std::uint64_t rendered_ = 0;
    std::uint64_t settled_from_ = 0;  // the buffer after the last change's
    std::vector<Pending> pending_;
    std::vector<Placement>* journal_ = nullptr;
    // A moment of the machine's time and its place in the stream: the start of the present
    // tone, the tone from which the starts of those that follow keep their distance, and the
    // end of the last tone.
    struct Anchor {
      double at = 0;
      std::int64_t sample = 0;
    };
    bool anchored_ = false;
    Anchor tone_, rhythm_, silence_;
    // What the device had taken at moments a quarter of a second apart (a ring), and the
    // fastest rate it took samples at since, relative to the nominal one.
    struct Taken {
      Clock::time_point at;
      std::uint64_t samples;
    };
    std::array<Taken, 9> taken_{};
    std::size_t taken_count_ = 0, taken_next_ = 0;
    double device_speed_ = 1;
    // Extra lead learnt from changes that came too late, fading as the stream goes on.
    std::int64_t late_lead_ = 0;
  };

 private:
  static void Callback(void* self, Uint8* stream, int len);

  pc::Speaker& speaker_;
  std::function<double()> machine_seconds_;
  SDL_AudioDeviceID device_ = 0;
  Timeline timeline_{48000, 512};  // guarded by the device's lock
};

}  // namespace host
