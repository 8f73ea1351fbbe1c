// The run time's string functions, on code-page-437 byte strings. Positions are 1-based as the
// programs count them; arguments outside what a function takes raise error 5.
#pragma once

#include <cstdint>
#include <string>

namespace runtime {

std::string Chr(int code);         // error 5 outside 0..255
int Asc(const std::string& text);  // error 5 for an empty text
std::string Left(const std::string& text, int count);
std::string Right(const std::string& text, int count);
std::string Mid(const std::string& text, int start, int count = -1);  // count -1: to the end
// Replaces characters of `target` from `start` with those of `source`, never changing its length.
void SetMid(std::string& target, int start, const std::string& source, int count = -1);
int Instr(const std::string& text, const std::string& sought, int start = 1);  // 0: not found
std::string Space(int count);
std::string StringOf(int count, char ch);
std::string UCase(const std::string& text);  // only a-z change, as the run time did
std::string LCase(const std::string& text);
std::string LTrim(const std::string& text);  // blanks only
std::string RTrim(const std::string& text);
// The hex digits of an integer (negative numbers as their 16-bit two's complement).
std::string Hex(long value);

}  // namespace runtime
