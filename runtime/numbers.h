// Numbers as the programs write and read them.
//
// The printed form: a blank or a minus sign, the digits, one trailing blank (" 5 ", "-1.5 ",
// " .5 "). Single-precision reals show at most 7 significant digits, doubles at most 16, without
// trailing zeros or a leading zero before the point; a number that needs more places is written
// with an exponent ("1E+07", "1.234568E-08", doubles "1D+16"). The text form is the same without
// the trailing blank; it is what a number looks like when joined to other text.
#pragma once

#include <cstdint>
#include <string>

namespace runtime {

std::string NumberForm(int value);
std::string NumberForm(float value);
std::string NumberForm(double value);  // double precision
std::string NumberText(int value);
std::string NumberText(float value);
std::string NumberText(double value);

// The leading part of `text` that reads as a number, as the run time's VAL does: leading blanks
// skipped, blanks between digits ignored, "&H"/"&O" prefixes, exponents with E or D; 0 when
// nothing reads as a number.
double Val(const std::string& text);

// Whether an input item is exactly one number (blanks around it allowed; an empty item is 0;
// a number beyond the range of a double is none).
bool ParseNumberItem(const std::string& item, double& value);

// A real assigned to an integer: nearest, halves to the even neighbour. Error 6 outside the
// 16-bit (32-bit) range.
std::int16_t ToInteger(double value);
std::int32_t ToLong(double value);
// The largest integer not above `value` (kept as a real, as the programs use it).
double Floor(double value);
// Truncation towards zero.
double Fix(double value);

// Integer division and remainder of the run time (both arguments rounded to integers first;
// error 11 for a zero divisor).
std::int16_t IntDiv(double a, double b);
std::int16_t Mod(double a, double b);

}  // namespace runtime
