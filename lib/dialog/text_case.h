// Filling with blanks and case conversion with the German umlauts.
#pragma once

#include <cstdint>
#include <string>

namespace dialog {

// s followed by blanks up to width characters; a longer s comes back as it is.
std::string PadRight(const std::string& s, std::int16_t width);
// a-z and ä ö ü to capitals (ß and every other code stay).
std::string UpperCase(const std::string& s);
// A-Z and Ä Ö Ü to small letters.
std::string LowerCase(const std::string& s);
// x := |v| + (x \ 256) * 256, the division truncating towards zero.
void SetLowByte(std::int16_t& x, std::int16_t v);

}  // namespace dialog
