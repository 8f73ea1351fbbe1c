// Number formatting by picture: a number text laid out in a field such as "##.##", with
// rounding, sign, dollar sign, asterisk fill and thousands separators.
#pragma once

#include <string>

#include "lib/system/library.h"

namespace sys {

// `number` is a number as the run time writes it ("-" or a blank, digits with at most one
// ".", optionally "E", a sign and two digits); `picture` is read as: an optional "+" (always
// show the sign), an optional "$$", an optional "**" with an optional "$", then "#", "," and
// ".". The result is as long as the picture; a number that does not fit is "%" followed by
// the rightmost characters that do. Also left in lib.ResultBuffer.
std::string FormatUsing(Library& lib, const std::string& number, const std::string& picture);

}  // namespace sys
