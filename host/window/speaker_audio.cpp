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

namespace {
// How late a change may come (the machine's thread held up, the device taking several buffers
// at once) and still sound where it belongs.
constexpr double kLateChangeSeconds = 0.030;
// A device may take samples up to this much faster than the wall clock runs; a tone of up to
// kCoveredToneSeconds still keeps its length then. Until its pace is known it counts as that
// fast.
constexpr double kFastestDevice = 1.10;
constexpr double kCoveredToneSeconds = 1.0;
constexpr auto kPaceSlot = std::chrono::milliseconds(250);
constexpr auto kShortestPaceSpan = std::chrono::milliseconds(500);
// A silence shorter than this between two tones belongs to the sound around it.
constexpr double kJoinSeconds = 0.001;
// A change that came too late adds to the lead, up to this much; the extra fades by a 256th
// of the stream's time.
constexpr double kMostLateLeadSeconds = 0.2;
}  // namespace

SpeakerAudio::Timeline::Timeline(int rate, int buffer) : rate_(rate), buffer_(buffer) {}

std::int64_t SpeakerAudio::Timeline::lead() const {
  return buffer_ + std::llround(kLateChangeSeconds * rate_) +
         std::llround((device_speed_ - 1) * kCoveredToneSeconds * rate_) + late_lead_;
}

bool SpeakerAudio::Timeline::settled() const {
  return pending_.empty() && rendered_ >= settled_from_;
}

void SpeakerAudio::Timeline::Change(double at, bool on, double frequency) {
  pending_.push_back({at, rendered_, on, frequency, -1});
}

void SpeakerAudio::Timeline::MeasureDevice(Clock::time_point now) {
  const std::size_t slots = taken_.size();
  if (taken_count_ == 0 || now - taken_[(taken_next_ + slots - 1) % slots].at >= kPaceSlot) {
    taken_[taken_next_] = {now, rendered_};
    taken_next_ = (taken_next_ + 1) % slots;
    taken_count_ = std::min(taken_count_ + 1, slots);
  }
  double fastest = 0;
  bool known = false;
  for (std::size_t i = 0; i < taken_count_; ++i) {
    const Taken& then = taken_[i];
    if (now - then.at < kShortestPaceSpan) continue;
    const double seconds = std::chrono::duration<double>(now - then.at).count();
    fastest = std::max(fastest, double(rendered_ - then.samples) / (seconds * rate_));
    known = true;
  }
  device_speed_ = known ? std::clamp(fastest, 1.0, kFastestDevice) : kFastestDevice;
}

std::int64_t SpeakerAudio::Timeline::Place(const Pending& change, std::uint64_t at) {
  const auto here = static_cast<std::int64_t>(at);
  if (on_) {
    // Within a tone: where the machine's time puts it from the tone's start, unless that has
    // been made already; then the lead grows by as much, against the next such change.
    const std::int64_t kept = tone_.sample + std::llround((change.at - tone_.at) * rate_);
    std::int64_t sample = kept;
    if (kept < here) {
      late_lead_ = std::min(late_lead_ + (here - kept) + std::llround(kLateChangeSeconds * rate_),
                            std::llround(kMostLateLeadSeconds * rate_));
      tone_ = rhythm_ = {change.at, here};
      sample = here;
    }
    if (!change.on) silence_ = {change.at, sample};
    return sample;
  }
  if (!change.on) return here;  // silent before and after
  // A tone that follows the one before at once (as two tones played one after the other do)
  // goes on from it, unless that place has been made already.
  if (anchored_ && change.at - silence_.at < kJoinSeconds) {
    const std::int64_t kept = tone_.sample + std::llround((change.at - tone_.at) * rate_);
    if (kept >= here) return kept;
  }
  // A tone starts: a lead ahead of what the device had taken when the change came; where the
  // machine's time since an earlier tone puts it if that lies near, so that rhythms keep.
  const std::int64_t target = static_cast<std::int64_t>(change.heard_from) + lead();
  const std::int64_t slack = 2 * std::int64_t{buffer_};
  const std::int64_t kept = rhythm_.sample + std::llround((change.at - rhythm_.at) * rate_);
  std::int64_t sample = kept;
  if (!anchored_ || kept < target || kept > target + slack) {
    // A silence shrinks to half its length at most, so that two tones stay two.
    const std::int64_t shortest =
        anchored_ ? silence_.sample + std::llround((change.at - silence_.at) * rate_) / 2 : 0;
    sample = std::max({target + slack / 2, here, shortest});
    rhythm_ = {change.at, sample};
  }
  anchored_ = true;
  sample = std::max(sample, here);
  tone_ = {change.at, sample};
  return sample;
}

void SpeakerAudio::Timeline::Fill(float* out, int count, Clock::time_point now) {
  MeasureDevice(now);
  const std::uint64_t first = rendered_, end = rendered_ + static_cast<std::uint64_t>(count);
  std::uint64_t at = first;
  std::size_t used = 0;
  for (; used < pending_.size(); ++used) {
    Pending& change = pending_[used];
    if (change.sample < 0) change.sample = Place(change, at);
    const auto sample = static_cast<std::uint64_t>(change.sample);
    if (sample >= end) break;
    wave_.Fill(out + (at - first), static_cast<int>(sample - at), rate_, on_, frequency_);
    at = sample;
    settled_from_ = sample + 2 * static_cast<std::uint64_t>(buffer_);
    on_ = change.on;
    frequency_ = change.frequency;
    if (journal_)
      journal_->push_back({sample, change.heard_from, change.at, change.on, change.frequency});
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  wave_.Fill(out + (at - first), static_cast<int>(end - at), rate_, on_, frequency_);
  rendered_ = end;
  late_lead_ = std::max<std::int64_t>(0, late_lead_ - count / 256);
}

SpeakerAudio::SpeakerAudio(pc::Speaker& speaker, std::function<double()> machine_seconds)
    : speaker_(speaker), machine_seconds_(std::move(machine_seconds)) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = 48000;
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
  timeline_ = Timeline(have.freq, have.samples);
  speaker_.SetListener([this](bool on, double frequency) {
    const double at = machine_seconds_();
    SDL_LockAudioDevice(device_);
    timeline_.Change(at, on, frequency);
    SDL_UnlockAudioDevice(device_);
  });
  SDL_PauseAudioDevice(device_, 0);
}

SpeakerAudio::~SpeakerAudio() {
  if (!device_) return;
  speaker_.SetListener(nullptr);
  // The stream runs a lead behind the machine: what the program played before the end is
  // heard to its end.
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(1);
  for (;;) {
    SDL_LockAudioDevice(device_);
    const bool settled = timeline_.settled();
    SDL_UnlockAudioDevice(device_);
    if (settled || Clock::now() >= give_up) break;
    SDL_Delay(5);
  }
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerAudio::Callback(void* self, Uint8* stream, int len) {
  auto* audio = static_cast<SpeakerAudio*>(self);
  audio->timeline_.Fill(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)),
                        Clock::now());
}

}  // namespace host
