#include "host/window/speaker_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "pc/speaker.h"

namespace host {

namespace {
// The integral of a square wave of period 1 (+1 for the first half, -1 for the second).
double SquareIntegral(double phase) {
  return phase < 0.5 ? phase : 1.0 - phase;
}
}  // namespace

void SpeakerAudio::Wave::Fill(float* out, int count, int rate, bool on, double frequency) {
  constexpr double kVolume = 0.2;
  // Each sample is the square wave's mean over the sample's interval, which keeps most of
  // its harmonics above half the rate out; a one-pole low-pass at 6 kHz softens it further.
  // A 2 ms ramp in and out avoids clicks.
  const double alpha = 1.0 - std::exp(-2.0 * M_PI * 6000.0 / rate);
  const double ramp = 1.0 / (0.002 * rate);
  const bool audible = on && frequency >= 20.0 && frequency < rate / 2.0;
  const double step = audible ? frequency / rate : 0.0;
  for (int i = 0; i < count; ++i) {
    level = audible ? std::min(1.0, level + ramp) : std::max(0.0, level - ramp);
    double square = 0;
    if (level > 0 && step > 0) {
      double next = phase + step;
      next -= std::floor(next);
      square = (SquareIntegral(next) - SquareIntegral(phase)) / step;
      phase = next;
    }
    filtered += alpha * (square * level * kVolume - filtered);
    out[i] = static_cast<float>(filtered);
  }
}

namespace {
// Sound libraries report a machine without a sound card at length on standard error; the
// window goes on silently instead.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};
}  // namespace

void SpeakerAudio::Timeline::Fill(float* out, int count, int rate, int lead,
                                  std::vector<Change>& changes) {
  const std::uint64_t first = rendered_, end = rendered_ + static_cast<std::uint64_t>(count);
  std::uint64_t at = first;
  std::size_t used = 0;
  for (; used < changes.size(); ++used) {
    const Change& change = changes[used];
    const double since =
        have_reference_ ? std::chrono::duration<double>(change.at - reference_at_).count() : 0;
    // After a silence of a while (or at the start) a change starts afresh a little ahead;
    // otherwise it keeps its distance from the change before, unless that lies in the past.
    if (!have_reference_ || (!on_ && since >= 0.5)) {
      have_reference_ = true;
      reference_at_ = change.at;
      reference_sample_ = first + static_cast<std::uint64_t>(lead);
    }
    std::int64_t sample =
        static_cast<std::int64_t>(reference_sample_) +
        std::llround(std::chrono::duration<double>(change.at - reference_at_).count() * rate);
    sample = std::max(sample, static_cast<std::int64_t>(at));
    if (sample >= static_cast<std::int64_t>(end)) break;
    const auto s = static_cast<std::uint64_t>(sample);
    wave_.Fill(out + (at - first), static_cast<int>(s - at), rate, on_, frequency_);
    at = s;
    on_ = change.on;
    frequency_ = change.frequency;
    reference_at_ = change.at;
    reference_sample_ = s;
  }
  changes.erase(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(used));
  wave_.Fill(out + (at - first), static_cast<int>(end - at), rate, on_, frequency_);
  rendered_ = end;
}

SpeakerAudio::SpeakerAudio(pc::Speaker& speaker, std::function<Clock::time_point()> moment)
    : speaker_(speaker), moment_(std::move(moment)) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SpeakerAudio::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  rate_ = have.freq;
  buffer_ = have.samples;
  speaker_.SetListener([this](bool on, double frequency) {
    const Clock::time_point at = moment_ ? moment_() : Clock::now();
    SDL_LockAudioDevice(device_);
    changes_.push_back({at, on, frequency});
    SDL_UnlockAudioDevice(device_);
  });
  SDL_PauseAudioDevice(device_, 0);
}

SpeakerAudio::~SpeakerAudio() {
  if (!device_) return;
  speaker_.SetListener(nullptr);
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerAudio::Callback(void* self, Uint8* stream, int len) {
  auto* audio = static_cast<SpeakerAudio*>(self);
  // Two buffers ahead: the change that ends a tone arrives before its buffer is made.
  audio->timeline_.Fill(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)),
                        audio->rate_, 2 * audio->buffer_, audio->changes_);
}

}  // namespace host
