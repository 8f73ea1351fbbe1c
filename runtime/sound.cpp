/*
 * Plays tones by programming the PIT and speaker gate, then letting machine time pass until the
 * tone is due to end. Play reads a note string through TuneReader and turns each note into a
 * SpeakerTone followed by a Pause, while octave, length, tempo and style stay in the Sound object
 * for the next tune. All waits end in WaitUntil, which works towards an absolute tick time.
 */
#include "runtime/sound.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "pc/clock.h"
#include "pc/machine.h"
#include "runtime/errors.h"
#include "runtime/machine_access.h"

namespace runtime {

namespace {

// The twelve notes of octave 6, C to B; each octave below sounds at half these.
constexpr double kOctave6[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                                 5920, 6272, 6645, 7040, 7459, 7902};
// Semitones above C, indexed by letter minus 'A', because an octave starts at C: A is 9, C is 0.
constexpr int kLetterIndex[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G

constexpr std::uint16_t kPitControl = 0x43;
constexpr std::uint16_t kPitChannel2 = 0x42;
constexpr std::uint16_t kSpeakerGate = 0x61;

// Octave 2, index 9 gives 7040 / 16 = 440 Hz.
double NoteFrequency(int octave, int index) {
  return kOctave6[index] / std::pow(2.0, 6 - octave);
}

// Keeps a reference to the tune, so the string must outlive the reader. Next does no end test of
// its own; callers first make sure with AtEnd or Peek that a character is left.
class TuneReader {
 public:
  explicit TuneReader(const std::string& tune) : tune_(tune) {}
  bool AtEnd() {
    SkipBlanks();
    return i_ >= tune_.size();
  }
  char Next() {
    SkipBlanks();
    return static_cast<char>(std::toupper(static_cast<unsigned char>(tune_[i_++])));
  }
  bool Peek(char c) {
    SkipBlanks();
    return i_ < tune_.size() && std::toupper(static_cast<unsigned char>(tune_[i_])) == c;
  }
  // A number that follows, or -1 when none does.
  long Number() {
    SkipBlanks();
    if (i_ >= tune_.size() || !std::isdigit(static_cast<unsigned char>(tune_[i_]))) return -1;
    long n = 0;
    while (i_ < tune_.size() && std::isdigit(static_cast<unsigned char>(tune_[i_]))) {
      // The cap keeps a long run of digits from overflowing, and 100000 still lies above the
      // ranges accepted here.
      n = std::min(n * 10 + (tune_[i_++] - '0'), 100000L);
    }
    return n;
  }
  // A missing number arrives as -1, below the lower bounds used in Play, so it is an error like a
  // number out of range.
  long NumberIn(long low, long high) {
    const long n = Number();
    if (n < low || n > high) IllegalFunctionCall();
    return n;
  }

 private:
  void SkipBlanks() {
    while (i_ < tune_.size() && tune_[i_] == ' ') ++i_;
  }
  const std::string& tune_;
  std::size_t i_ = 0;
};

}  // namespace

Sound::Sound(pc::Machine& machine) : machine_(machine) {}

void Sound::Reset() {
  octave_ = 4;
  length_ = 4;
  tempo_ = 120;
  style_ = 7.0 / 8.0;
}

namespace {

// Polls while a whole tick boundary lies at or before the target, then charges the remaining
// fraction as cycles. For a target of 12.5, it polls until the time reaches 12 and charges what is
// left, at most half a tick.
void WaitUntil(pc::Machine& machine, double target) {
  for (;;) {
    const double now = machine.TicksNow();
    if (now >= target) return;
    if (std::floor(now) + 1 <= target) {
      machine.ReadTicks();  // a clock poll: an idle one lets time move on to the next tick
    } else {
      machine.Charge(
          static_cast<std::uint64_t>(std::ceil((target - now) * pc::VirtualClock::kCyclesPerTick)));
      return;
    }
  }
}

// Clears the two low bits that SpeakerTone sets and writes the other bits of the port back as
// read.
void SpeakerOff(pc::Machine& machine) {
  machine.Out(kSpeakerGate, static_cast<std::uint8_t>(machine.In(kSpeakerGate) & 0xFC));
}

}  // namespace

void WaitFor(pc::Machine& machine, double ticks) {
  WaitUntil(machine, machine.TicksNow() + ticks);
}

void WaitFor(Runtime& rt, double ticks) {
  WaitFor(MachineAccess::Of(rt), ticks);
}

void SpeakerTone(pc::Machine& machine, double frequency, double ticks) {
  // Taken before the port writes, so any time they use counts towards the tone's length.
  const double start = machine.TicksNow();
  // 800 Hz gives 1491, or 0x05D3, sent as 0xD3 and then 0x05. The channel expects the low byte
  // first.
  const long divisor = std::lround(1193182.0 / frequency);
  const auto d = static_cast<std::uint16_t>(std::clamp(divisor, 1L, 65535L));
  machine.Out(kPitControl, 0xB6);
  machine.Out(kPitChannel2, static_cast<std::uint8_t>(d & 0xFF));
  machine.Out(kPitChannel2, static_cast<std::uint8_t>(d >> 8));
  machine.Out(kSpeakerGate, static_cast<std::uint8_t>(machine.In(kSpeakerGate) | 0x03));
  WaitUntil(machine, start + ticks);
  SpeakerOff(machine);
}

void Sound::Tone(double frequency, double ticks) {
  // Written as a negated range so that NaN is rejected too. Zero ticks silences the speaker before
  // the frequency is looked at, so any frequency is accepted with it.
  if (!(ticks >= 0 && ticks <= 65535)) IllegalFunctionCall();
  if (ticks == 0) {
    SpeakerOff(machine_);
    return;
  }
  if (!(frequency >= 37 && frequency <= 32767)) IllegalFunctionCall();
  SpeakerTone(machine_, frequency, ticks);
}

void Sound::Pause(double ticks) {
  SpeakerOff(machine_);
  WaitFor(machine_, ticks);
}

void Sound::Beep() {
  SpeakerTone(machine_, 800, 4);
}

void Sound::Play(const std::string& tune) {
  TuneReader in(tune);
  // Whole notes last four quarters, a quarter 60 / tempo seconds.
  auto note_ticks = [&](long length, int dots) {
    double ticks = 4.0 / length * 60.0 / tempo_ * pc::VirtualClock::kTicksPerSecond;
    double extra = ticks;
    for (int i = 0; i < dots; ++i) {
      extra /= 2;
      ticks += extra;
    }
    return ticks;
  };
  auto dots = [&] {
    int n = 0;
    while (in.Peek('.')) {
      in.Next();
      ++n;
    }
    return n;
  };
  // A negative index stands for a pause. Otherwise the sounding part and the silence after it add
  // up to the full note length, so style does not change the tempo.
  auto note = [&](int octave, int index, long length, int n_dots) {
    const double ticks = note_ticks(length, n_dots);
    if (index < 0) {
      Pause(ticks);
      return;
    }
    SpeakerTone(machine_, NoteFrequency(octave, index), ticks * style_);
    if (style_ < 1) Pause(ticks * (1 - style_));
  };

  // Notes sound while the string is still being read, so an error further on leaves the earlier
  // notes played and the earlier settings in force.
  while (!in.AtEnd()) {
    const char c = in.Next();
    switch (c) {
      case 'O':
        octave_ = static_cast<int>(in.NumberIn(0, 6));
        break;
      case '>':
        octave_ = std::min(octave_ + 1, 6);
        break;
      case '<':
        octave_ = std::max(octave_ - 1, 0);
        break;
      case 'L':
        length_ = static_cast<int>(in.NumberIn(1, 64));
        break;
      case 'T':
        tempo_ = static_cast<int>(in.NumberIn(32, 255));
        break;
      case 'P': {
        const long length = in.NumberIn(1, 64);
        Pause(note_ticks(length, dots()));
        break;
      }
      case 'N': {
        // Notes count from 1 at C of octave 0: n = 34 gives octave 2, index 9, which is 440 Hz.
        const long n = in.NumberIn(0, 84);
        const int d = dots();
        if (n == 0) {
          note(0, -1, length_, d);
        } else {
          note(static_cast<int>((n - 1) / 12), static_cast<int>((n - 1) % 12), length_, d);
        }
        break;
      }
      case 'M': {
        // At the end of the string the blank matches no style and raises the error.
        const char m = in.AtEnd() ? ' ' : in.Next();
        if (m == 'N')
          style_ = 7.0 / 8.0;
        else if (m == 'L')
          style_ = 1.0;
        else if (m == 'S')
          style_ = 3.0 / 4.0;
        else if (m != 'F' && m != 'B')
          IllegalFunctionCall();
        break;
      }
      default: {
        if (c < 'A' || c > 'G') IllegalFunctionCall();
        int index = kLetterIndex[c - 'A'];
        int octave = octave_;
        if (in.Peek('#') || in.Peek('+')) {
          in.Next();
          ++index;
        } else if (in.Peek('-')) {
          in.Next();
          --index;
        }
        // A sharp on B or a flat on C leaves the octave: in octave 3, B# becomes index 0 of octave
        // 4 and C- index 11 of octave 2. The local copy keeps octave_ unchanged for later notes.
        if (index > 11) {
          index -= 12;
          octave = std::min(octave + 1, 6);
        } else if (index < 0) {
          index += 12;
          octave = std::max(octave - 1, 0);
        }
        // A length here holds for this note alone. A written 0 is an error, while a missing number
        // falls back to length_.
        long length = in.Number();
        if (length == -1) length = length_;
        if (length < 1 || length > 64) IllegalFunctionCall();
        note(octave, index, length, dots());
        break;
      }
    }
  }
}

}  // namespace runtime
