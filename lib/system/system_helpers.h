// Keyboard buffer and shift flags, the tick counter, speaker, printer port, raw memory words,
// processor and equipment, and string and number conveniences. Truth values are -1 and 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/system/library.h"

namespace sys {

// --- The BIOS keyboard buffer and shift flags -----------------------------------------------
void ClearKeyBuffer(Library& lib);
// Types `keys` into the BIOS buffer from its start: each byte is a key (character, scan 0); a
// 0 byte and the byte after it make one extended key (character 0, that scan code). At most
// 15 keys fit; further keys and a trailing lone 0 byte are dropped.
void StuffKeyBuffer(Library& lib, const std::string& keys);
std::int16_t KeyBufferCount(Library& lib);
// Each of these reads the shift flags as a keyboard poll.
std::int16_t AltKeyDown(Library& lib);
std::int16_t CapsLockOn(Library& lib);
std::int16_t NumLockOn(Library& lib);
std::int16_t ScrollLockOn(Library& lib);

// --- Timer -------------------------------------------------------------------------------
// Waits for n changes of the tick counter's low byte (n <= 0: no wait).
void WaitTicks(Library& lib, std::int16_t n);
std::int32_t GetTicks(Library& lib);
// Passes of a counting loop during one full tick.
std::int32_t LoopsPerTick(Library& lib);

// --- Processor, equipment ------------------------------------------------------------------
std::int16_t CpuType(Library& lib);  // 86, 286, 386 or 486
void GetEquipment(Library& lib, std::int16_t& floppies, std::int16_t& printers,
                  std::int16_t& serial);

// --- Speaker, printer ----------------------------------------------------------------------
// freq in Hz (below 37, taken unsigned, sounds nothing and does not wait) for `ticks` ticks.
void Tone(Library& lib, std::int16_t freq, std::int16_t ticks);
// Waits one tick, then plays tune n (1..10) of the installer's tune table.
void PlayTune(Library& lib, std::int16_t n);
// -1 when printer `port` (1 = first) takes a space and a backspace with a ready status.
std::int16_t PrinterReady(Library& lib, std::int16_t port);

// --- Memory, DOS, interrupts ---------------------------------------------------------------
std::int16_t PeekWord(Library& lib, std::uint16_t segment, std::uint16_t offset);
void PokeWord(Library& lib, std::uint16_t segment, std::uint16_t offset, std::int16_t value);
// major x 100 + minor; clears LibraryErrorNumber.
std::int16_t DosVersion(Library& lib);
// The DOS version as DosVersion gives it, without touching LibraryErrorNumber (for the
// library's own tests of the version).
std::int16_t QueryDosVersion(Library& lib);
void EnableInterrupts(Library& lib);
void DisableInterrupts(Library& lib);

// --- Strings and numbers -------------------------------------------------------------------
std::int16_t FirstCharCode(Library& lib, const std::string& s);  // -1 for ""
void LowerCaseInPlace(Library& lib, std::string& s);             // A-Z only
void UpperCaseInPlace(Library& lib, std::string& s);             // a-z only
std::string IntToText(Library& lib, std::int16_t n);
std::string LongToText(Library& lib, std::int32_t n);
std::int16_t MinInt(Library& lib, std::int16_t a, std::int16_t b);
// Among the n elements ending at list[last] (list[last - n + 1] .. list[last]): the position
// of the last non-empty one counted from the first, 0 when all are empty or n <= 0.
std::int16_t CountUsed(Library& lib, const std::vector<std::string>& list, std::size_t last,
                       std::int16_t n);

}  // namespace sys
