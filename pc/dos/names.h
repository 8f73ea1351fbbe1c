// DOS file names: the eleven-character FCB form ("NAME    EXT"), wildcards, upper case, the
// device names, and which host names a DOS program can see at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

// DOS's upper case for code page 437 (ASCII letters and the German umlauts).
char UpperChar(char c);
std::string Upper(std::string_view s);

// One path component in FCB form: name truncated to 8, extension to 3, blank-padded, upper
// case; "*" fills its part with "?". Returns nothing for an invalid name ("?" and "*" only
// with `wildcards`).
std::optional<std::string> ToFcbName(std::string_view component, bool wildcards);
// "NAME.EXT" from the FCB form.
std::string FromFcbName(std::string_view fcb);
// Matches an FCB name against an FCB pattern ("?" matches any character, blanks included).
bool FcbMatch(std::string_view pattern, std::string_view name);

// The FCB form of a host file name, when DOS can name it (a valid 8.3 name, any case).
std::optional<std::string> HostNameToFcb(std::string_view host_name);
// The host file name for a new DOS name ("NAME.EXT", upper case, code page 437 as UTF-8).
std::string HostNameFor(std::string_view fcb);

// Index into the device table (CON, NUL, PRN, AUX, COM1..4, LPT1..3, CLOCK$) when the name
// part of a component names a device, whatever its extension.
int DeviceIndex(std::string_view component);
std::string_view DeviceName(int index);
inline constexpr int kDeviceCon = 0;
inline constexpr int kDeviceNul = 1;
inline constexpr int kDevicePrn = 2;
inline constexpr int kDeviceAux = 3;
inline constexpr int kDeviceCom1 = 4;  // COM1..COM4: 4..7
inline constexpr int kDeviceLpt1 = 8;  // LPT1..LPT3: 8..10
inline constexpr int kDeviceClock = 11;

}  // namespace pc::dos
