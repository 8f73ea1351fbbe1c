// Tones and tunes on the PC speaker (PIT channel 2 and port 0x61), each recorded by the machine
// as a tone event. Every sound is waited for: the program goes on when it has ended.
//
// Tunes are note strings:
//   O n      octave 0..6 (octave 6 starts at 4186 Hz, each lower one at half; middle C is
//            the first note of octave 2); > and < step the octave
//   L n      the following notes are 1/n of a whole note (n 1..64)
//   T n      tempo in quarter notes a minute (32..255, 120 at the start)
//   A..G     a note of the current octave, either case, optionally # or + (sharp), - (flat),
//            a length number and dots
//   N n      note n (1..84, 0 a pause), P n   a pause of 1/n
//   MN ML MS normal (7/8 sounds, 1/8 silent), legato, staccato; MF MB accepted, always waited
// Letters and commands in either case; blanks are skipped. A wrong string is error 5.
#pragma once

#include <string>

namespace pc {
class Machine;
}

namespace runtime {

class Runtime;

// One tone through the speaker ports, waited for: `frequency` Hz for `ticks` clock ticks
// (fractions included). The console bell and the tune player use it too.
void SpeakerTone(pc::Machine& machine, double frequency, double ticks);
// Lets `ticks` clock ticks pass as a polling wait would (the speaker silent or not).
void WaitFor(pc::Machine& machine, double ticks);
void WaitFor(Runtime& rt, double ticks);

class Sound {
 public:
  explicit Sound(pc::Machine& machine);

  // SOUND: `frequency` Hz (37..32767) for `ticks` clock ticks, fractions of a tick included.
  void Tone(double frequency, double ticks);
  // Silence for `ticks` ticks.
  void Pause(double ticks);
  // PLAY: the tune of a note string. Octave, length, tempo and style carry over from tune to
  // tune within a program's run.
  void Play(const std::string& tune);
  // BEEP and the console bell: 800 Hz for 4 ticks.
  void Beep();

  // Resets the tune settings to those of a program start.
  void Reset();

 private:
  pc::Machine& machine_;
  int octave_ = 4;
  int length_ = 4;
  int tempo_ = 120;
  double style_ = 7.0 / 8.0;  // sounding part of each note
};

}  // namespace runtime
