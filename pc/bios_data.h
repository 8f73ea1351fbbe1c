// Offsets of the BIOS data area fields (segment 0x40) that the machine keeps.
#pragma once

#include <cstdint>

namespace pc::bda {

inline constexpr std::uint16_t kSegment = 0x0040;
inline constexpr std::uint16_t kComPorts = 0x00;  // four words
inline constexpr std::uint16_t kLptPorts = 0x08;  // three words
inline constexpr std::uint16_t kEquipment = 0x10;
inline constexpr std::uint16_t kMemorySizeKb = 0x13;
inline constexpr std::uint16_t kShiftFlags = 0x17;
inline constexpr std::uint16_t kShiftFlags2 = 0x18;
inline constexpr std::uint16_t kKeyHead = 0x1A;
inline constexpr std::uint16_t kKeyTail = 0x1C;
inline constexpr std::uint16_t kKeyBufferStart = 0x1E;
inline constexpr std::uint16_t kKeyBufferEnd = 0x3E;  // one past the last byte
inline constexpr std::uint16_t kVideoMode = 0x49;
inline constexpr std::uint16_t kColumns = 0x4A;
inline constexpr std::uint16_t kRegenLength = 0x4C;
inline constexpr std::uint16_t kPageStart = 0x4E;
inline constexpr std::uint16_t kCursorPositions = 0x50;  // eight words, column low, row high
inline constexpr std::uint16_t kCursorShape = 0x60;      // end line low, start line high
inline constexpr std::uint16_t kActivePage = 0x62;
inline constexpr std::uint16_t kCrtcBase = 0x63;
inline constexpr std::uint16_t kModeControl = 0x65;
inline constexpr std::uint16_t kPaletteRegister = 0x66;
inline constexpr std::uint16_t kTicks = 0x6C;  // 32-bit count since midnight
inline constexpr std::uint16_t kMidnightFlag = 0x70;
inline constexpr std::uint16_t kBreakFlag = 0x71;
inline constexpr std::uint16_t kPrinterTimeouts = 0x78;
inline constexpr std::uint16_t kRows = 0x84;  // rows minus one
inline constexpr std::uint16_t kCharHeight = 0x85;
inline constexpr std::uint16_t kVideoControl = 0x87;
inline constexpr std::uint16_t kVideoSwitches = 0x88;
inline constexpr std::uint16_t kDisplayMailbox = 0xF0;  // inter-application area

inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

}  // namespace pc::bda
