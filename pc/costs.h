// What repeated operations cost in virtual time, in PIT cycles (about 0.84 microseconds each).
// The figures are those of a mid-range 286/386: they keep busy loops finite and the pace of
// programs plausible without tying anything to the host's speed.
#pragma once

#include <cstdint>

namespace pc::cost {

inline constexpr std::uint64_t kPortAccess = 1;
inline constexpr std::uint64_t kBiosCall = 24;
inline constexpr std::uint64_t kDosCall = 120;
inline constexpr std::uint64_t kPoll = 30;          // a key, mouse or clock poll that found work
inline constexpr std::uint64_t kScreenCell = 2;     // one character cell written or read
inline constexpr std::uint64_t kPixel = 1;          // one pixel drawn by a graphics statement
inline constexpr std::uint64_t kFileParagraph = 1;  // per 16 bytes moved to or from a disk

}  // namespace pc::cost
