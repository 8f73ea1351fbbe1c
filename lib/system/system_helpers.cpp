/*
 * Gives the program BIOS-level services by reading and writing the BIOS data area, driving I/O
 * ports and calling interrupts on the emulated machine behind the Library, plus a few string and
 * number conveniences. Busy waits go through machine polls, so that the front end and the clock
 * can move on between looks. Tone and PlayTune build on WaitTicks, which watches the low byte of
 * the tick counter, and LoopsPerTick takes its cost per pass from CpuType. Code that rewrites the
 * keyboard buffer's pointers does so with interrupts off and then puts the earlier interrupt state
 * back.
 */
#include "lib/system/system_helpers.h"

#include <array>
#include <cstdio>

#include "lib/system/machine_access.h"
#include "pc/bios_data.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace sys {

namespace {

namespace bda = pc::bda;

constexpr int kKeyBufferKeys = 15;  // the 16-word ring keeps one slot free
constexpr std::uint32_t kPitDivisorClock = 1190000;

// The installer's tunes as stored: -number, note count, then frequency and ticks per note.
constexpr auto kTuneTable = std::to_array<std::int16_t>({
    -1,   1,  100,  5,                                                        //
    -2,   1,  200,  5,                                                        //
    -3,   1,  400,  5,                                                        //
    -4,   1,  800,  5,                                                        //
    -5,   1,  1600, 5,                                                        //
    -6,   4,  659,  1, 523,  1, 659,  1, 523,  1,                             //
    -7,   10, 300,  1, 350,  1, 400,  1, 450,  1, 500,  1, 550,  1, 600,  1,  //
    650,  1,  700,  1, 750,  1,                                               //
    -8,   8,  1000, 1, 1100, 1, 1200, 1, 1300, 1, 1400, 1, 1500, 1,           //
    1600, 1,  1700, 1,                                                        //
    -9,   6,  200,  1, 400,  1, 800,  1, 1600, 1, 3200, 1, 6400, 1,           //
    -10,  7,  220,  1, 330,  1, 440,  1, 660,  1, 880,  1, 1319, 1, 1760, 1,
});

std::uint8_t ShiftFlags(Library& lib) {
  return MachineAccess::Of(lib).memory().Read8(bda::kSegment, bda::kShiftFlags);
}

// A look at the shift flags is a keyboard poll: the front end may press or release a key.
std::int16_t ShiftBit(Library& lib, std::uint8_t bit) {
  // The poll comes before the read, so a key change made by the front end during it already shows
  // in the flags. AfterPoll is told whether the look found the bit clear.
  MachineAccess::Of(lib).Poll(pc::PollKind::kKeyboard);
  const bool on = (ShiftFlags(lib) & bit) != 0;
  MachineAccess::Of(lib).AfterPoll(!on);
  return on ? -1 : 0;
}

std::uint8_t TickLowByte(Library& lib) {
  return MachineAccess::Of(lib).ReadTicks() & 0xFF;
}

// Channel 2 takes its divisor through one port, low byte first. The control word 0xB6 must have
// gone to port 0x43 before, as both callers do. For 440 Hz, 1190000 / 440 is cut to 2704 (0x0A90),
// sent as 0x90 and then 0x0A.
void ProgramChannel2(Library& lib, std::uint16_t divisor) {
  MachineAccess::Of(lib).Out(0x42, divisor & 0xFF);
  MachineAccess::Of(lib).Out(0x42, divisor >> 8);
}

// Bits 0 and 1 of port 0x61 start channel 2 and connect it to the speaker. The other bits serve
// other hardware, so they are read and written back unchanged.
void SpeakerOn(Library& lib) {
  MachineAccess::Of(lib).Out(0x61,
                             static_cast<std::uint8_t>(MachineAccess::Of(lib).In(0x61) | 0x03));
}

void SpeakerOff(Library& lib) {
  MachineAccess::Of(lib).Out(0x61,
                             static_cast<std::uint8_t>(MachineAccess::Of(lib).In(0x61) & ~0x03));
}

// Cycles of one pass of the counting loop (read the tick byte, count, compare) per processor.
std::uint64_t LoopPassCycles(std::int16_t cpu) {
  // Fewer cycles per pass mean more passes in a tick. The default covers 486, the one other value
  // CpuType returns.
  switch (cpu) {
    case 86:
      return 32;
    case 286:
      return 8;
    case 386:
      return 4;
    default:
      return 2;
  }
}

// Bits 7 (not busy) and 6 (acknowledge) are left out of the comparison. What remains must be
// selected (0x10) with no paper-out, error or timeout bit: 0x50 counts as ready, 0xB0 (paper out)
// does not.
bool PrinterStatusReady(std::uint8_t status) {
  return static_cast<std::uint8_t>((status | 0x80) & ~0x40) == 0x90;
}

std::uint8_t PrintByte(Library& lib, std::int16_t port, std::uint8_t byte) {
  pc::Regs r;
  r.ax = byte;  // service 0x00
  // The BIOS counts printers from 0, the callers from 1.
  r.dx = static_cast<std::uint16_t>(port - 1);
  MachineAccess::Of(lib).Int(0x17, r);
  return r.ah();
}

}  // namespace

// Equal head and tail pointers mean an empty ring. With interrupts off, no keyboard handler can
// run while one pointer has moved and the other has not.
void ClearKeyBuffer(Library& lib) {
  pc::Machine& m = MachineAccess::Of(lib);
  const bool was_enabled = m.interrupts_enabled();
  m.DisableInterrupts();
  m.memory().Write16(bda::kSegment, bda::kKeyHead, bda::kKeyBufferStart);
  m.memory().Write16(bda::kSegment, bda::kKeyTail, bda::kKeyBufferStart);
  if (was_enabled) m.EnableInterrupts();
}

void StuffKeyBuffer(Library& lib, const std::string& keys) {
  // An empty string leaves keys already waiting in place; a string that is not empty replaces
  // them.
  if (keys.empty()) return;
  std::vector<std::uint16_t> words;
  // The limit counts keys, not bytes. The bytes 0x41, 0x00, 0x3B become two words, 0x0041 and
  // 0x3B00. Fifteen words end 30 bytes into the 32-byte ring, so the tail needs no wrapping and
  // stays different from the head.
  for (std::size_t i = 0; i < keys.size() && words.size() < kKeyBufferKeys; ++i) {
    const auto c = static_cast<std::uint8_t>(keys[i]);
    if (c != 0) {
      words.push_back(c);
    } else if (i + 1 < keys.size()) {
      words.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(keys[++i]) << 8));
    }
  }
  pc::Machine& m = MachineAccess::Of(lib);
  const bool was_enabled = m.interrupts_enabled();
  m.DisableInterrupts();
  m.memory().Write16(bda::kSegment, bda::kKeyHead, bda::kKeyBufferStart);
  auto at = bda::kKeyBufferStart;
  for (std::uint16_t w : words) {
    m.memory().Write16(bda::kSegment, at, w);
    at = static_cast<std::uint16_t>(at + 2);
  }
  m.memory().Write16(bda::kSegment, bda::kKeyTail, at);
  if (was_enabled) m.EnableInterrupts();
}

std::int16_t KeyBufferCount(Library& lib) {
  pc::Machine& m = MachineAccess::Of(lib);
  m.Poll(pc::PollKind::kKeyboard);
  const int head = m.memory().Read16(bda::kSegment, bda::kKeyHead);
  const int tail = m.memory().Read16(bda::kSegment, bda::kKeyTail);
  int bytes = tail - head;
  // The tail is below the head once it has wrapped: head 0x3A and tail 0x20 give -26, then 6
  // bytes, which are 3 keys.
  if (bytes < 0) bytes += 32;
  m.AfterPoll(bytes == 0);
  return static_cast<std::int16_t>(bytes / 2);
}

std::int16_t AltKeyDown(Library& lib) {
  return ShiftBit(lib, pc::shift::kAlt);
}
std::int16_t CapsLockOn(Library& lib) {
  return ShiftBit(lib, pc::shift::kCapsLock);
}
std::int16_t NumLockOn(Library& lib) {
  return ShiftBit(lib, pc::shift::kNumLock);
}
std::int16_t ScrollLockOn(Library& lib) {
  return ShiftBit(lib, pc::shift::kScrollLock);
}

void WaitTicks(Library& lib, std::int16_t n) {
  for (std::int16_t i = 0; i < n; ++i) {
    // The first look is a plain read; the loop's looks are the clock polls that let the
    // machine skip to the next tick.
    const std::uint8_t start = MachineAccess::Of(lib).memory().Read8(bda::kSegment, bda::kTicks);
    // Compares for a change, not for a greater value, so the step from 255 to 0 counts as well.
    // The first change may come at once if the wait starts late in a tick.
    while (TickLowByte(lib) == start) {
    }
  }
}

std::int32_t GetTicks(Library& lib) {
  return static_cast<std::int32_t>(MachineAccess::Of(lib).ReadTicks());
}

std::int32_t LoopsPerTick(Library& lib) {
  pc::Machine& m = MachineAccess::Of(lib);
  const std::uint64_t pass = LoopPassCycles(CpuType(lib));
  // Waits for a tick to begin, so that the count below covers a whole tick and not the rest of
  // one.
  const std::uint8_t start = m.memory().Read8(bda::kSegment, bda::kTicks);
  while (TickLowByte(lib) == start) {
  }
  // The counting loop reads the tick byte straight from memory, so it is no idle poll: each
  // pass costs the processor's time for the loop.
  std::int32_t count = 0;
  const std::uint8_t tick = m.memory().Read8(bda::kSegment, bda::kTicks);
  do {
    m.Charge(pass);
    ++count;
  } while (m.memory().Read8(bda::kSegment, bda::kTicks) == tick);
  return count;
}

std::int16_t CpuType(Library& lib) {
  const long cpu = MachineAccess::Of(lib).settings().GetInt("cpu");
  switch (cpu) {
    case 86:
    case 286:
    case 386:
    case 486:
      return static_cast<std::int16_t>(cpu);
    case 8086:
    case 8088:
      return 86;
    default:
      // Other settings fall to the nearer end: 586 counts as 486, while 186 or 0 counts as 386.
      return cpu >= 486 ? 486 : 386;
  }
}

void GetEquipment(Library& lib, std::int16_t& floppies, std::int16_t& printers,
                  std::int16_t& serial) {
  pc::Regs r;
  MachineAccess::Of(lib).Int(0x11, r);
  // Bits 6-7 hold the number of floppy drives less one, bits 14-15 the printers and bits 9-11 the
  // serial ports. An equipment word of 0x4241 gives 2, 1 and 1.
  floppies = static_cast<std::int16_t>(((r.ax >> 6) & 3) + 1);
  printers = static_cast<std::int16_t>((r.ax >> 14) & 3);
  serial = static_cast<std::int16_t>((r.ax >> 9) & 7);
}

void Tone(Library& lib, std::int16_t freq, std::int16_t ticks) {
  MachineAccess::Of(lib).Out(0x43, 0xB6);
  const auto hz = static_cast<std::uint16_t>(freq);
  // Also keeps 0 out of the division below and the divisor within 16 bits: 1190000 / 37 is 32162,
  // whereas 18 Hz would need 66111.
  if (hz < 37) return;
  ProgramChannel2(lib, static_cast<std::uint16_t>(kPitDivisorClock / hz));
  SpeakerOn(lib);
  WaitTicks(lib, ticks);
  SpeakerOff(lib);
}

void PlayTune(Library& lib, std::int16_t n) {
  WaitTicks(lib, 1);
  if (n < 1 || n > 10) return;
  // In the table, negative numbers are found only at the head of a tune, so the search for -n
  // cannot stop at a frequency or a duration.
  std::size_t i = 0;
  while (i < kTuneTable.size() && kTuneTable[i] != -n) ++i;
  if (i + 1 >= kTuneTable.size()) return;
  const int notes = kTuneTable[i + 1];
  std::size_t at = i + 2;
  for (int k = 0; k < notes && at + 1 < kTuneTable.size(); ++k, at += 2) {
    const auto hz = static_cast<std::uint16_t>(kTuneTable[at]);
    MachineAccess::Of(lib).Out(0x43, 0xB6);
    ProgramChannel2(lib, static_cast<std::uint16_t>(kPitDivisorClock / hz));
    // The speaker stays on from note to note; loading a new divisor changes the pitch, and one
    // SpeakerOff after the loop ends the tune.
    SpeakerOn(lib);
    WaitTicks(lib, kTuneTable[at + 1]);
  }
  SpeakerOff(lib);
}

std::int16_t PrinterReady(Library& lib, std::int16_t port) {
  // The backspace goes out only if the space was taken, and moves the print position back over it.
  // A failing printer therefore gets one byte.
  if (!PrinterStatusReady(PrintByte(lib, port, 0x20))) return 0;
  return PrinterStatusReady(PrintByte(lib, port, 0x08)) ? -1 : 0;
}

std::int16_t PeekWord(Library& lib, std::uint16_t segment, std::uint16_t offset) {
  pc::Machine& m = MachineAccess::Of(lib);
  // The tick counter only moves while the program looks at the clock.
  const std::uint32_t linear = pc::Memory::Linear(segment, offset);
  const std::uint32_t ticks = pc::Memory::Linear(bda::kSegment, bda::kTicks);
  // The word covers two bytes, so one that starts a byte before the four-byte counter still
  // touches it. ReadTicks is called for its effect on the counter; its result is not used.
  if (linear + 1 >= ticks && linear < ticks + 4) m.ReadTicks();
  return static_cast<std::int16_t>(m.memory().Read16(segment, offset));
}

void PokeWord(Library& lib, std::uint16_t segment, std::uint16_t offset, std::int16_t value) {
  MachineAccess::Of(lib).memory().Write16(segment, offset, static_cast<std::uint16_t>(value));
}

std::int16_t DosVersion(Library& lib) {
  lib.LibraryErrorNumber = 0;
  return QueryDosVersion(lib);
}

std::int16_t QueryDosVersion(Library& lib) {
  pc::Machine& m = MachineAccess::Of(lib);
  // A zero vector means there is no DOS handler to call. DOS returns the major version in AL and
  // the minor in AH, so 3.30 becomes 3 * 100 + 30 = 330.
  if (m.Vector(0x21) != 0) {
    pc::Regs r;
    r.ax = 0x3000;
    m.Int(0x21, r);
    return static_cast<std::int16_t>(r.al() * 100 + r.ah());
  }
  // No DOS loaded (a program run straight on the machine): the configured version.
  int major = 0, minor = 0;
  // The minor part is read as a whole number: "3.30" gives 330 but "3.3" gives 303. Text that does
  // not start with a number leaves both at 0.
  std::sscanf(m.settings().Get("dos_version").c_str(), "%d.%d", &major, &minor);
  return static_cast<std::int16_t>(major * 100 + minor);
}

void EnableInterrupts(Library& lib) {
  MachineAccess::Of(lib).EnableInterrupts();
}
void DisableInterrupts(Library& lib) {
  MachineAccess::Of(lib).DisableInterrupts();
}

std::int16_t FirstCharCode(Library&, const std::string& s) {
  // The cast keeps codes above 127 positive, so byte 0xE4 gives 228 and cannot be confused with
  // the -1 for an empty string.
  return s.empty() ? -1 : static_cast<std::uint8_t>(s[0]);
}

void LowerCaseInPlace(Library&, std::string& s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

void UpperCaseInPlace(Library&, std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

std::string IntToText(Library& lib, std::int16_t n) {
  return LongToText(lib, n);
}

std::string LongToText(Library& lib, std::int32_t n) {
  // The text also stays in ResultBuffer until something overwrites it. IntToText comes through
  // here too.
  lib.ResultBuffer = std::to_string(n);
  return lib.ResultBuffer;
}

std::int16_t MinInt(Library&, std::int16_t a, std::int16_t b) {
  return b < a ? b : a;
}

// Walks back from `last` and subtracts the empty elements it passes. For {"a", "", "b", "", ""}
// with last = 4 and n = 4, it skips two and finds "b", giving 4 - 2 = 2. A `last` beyond the list
// is pulled back to its final element.
std::int16_t CountUsed(Library&, const std::vector<std::string>& list, std::size_t last,
                       std::int16_t n) {
  if (n <= 0 || list.empty()) return 0;
  if (last >= list.size()) last = list.size() - 1;
  std::int16_t skipped = 0;
  std::size_t i = last;
  for (std::int16_t k = 0; k < n; ++k) {
    if (!list[i].empty()) return static_cast<std::int16_t>(n - skipped);
    ++skipped;
    // The window may reach below the start of the list; the walk then ends at element 0, and the
    // result is 0 if that was empty too.
    if (i == 0) break;
    --i;
  }
  return 0;
}

}  // namespace sys
