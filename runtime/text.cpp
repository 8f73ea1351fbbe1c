/*
 * Cuts, searches and converts byte strings without keeping state between calls. Positions arrive
 * counted from 1 and are lowered by one for std::string, and Instr adds the one back. Range checks
 * come first and must not return on failure, because the code after them turns counts into
 * unsigned sizes and indexes without looking again.
 */
#include "runtime/text.h"

#include <algorithm>
#include <cstdio>

#include "runtime/errors.h"

namespace runtime {

std::string Chr(int code) {
  if (code < 0 || code > 255) IllegalFunctionCall();
  return std::string(1, static_cast<char>(code));
}

int Asc(const std::string& text) {
  if (text.empty()) IllegalFunctionCall();
  // Without the unsigned step a byte such as 0xE1 could come out negative instead of as 225.
  return static_cast<unsigned char>(text[0]);
}

std::string Left(const std::string& text, int count) {
  if (count < 0) IllegalFunctionCall();
  return text.substr(0, std::min<std::size_t>(count, text.size()));
}

std::string Right(const std::string& text, int count) {
  if (count < 0) IllegalFunctionCall();
  const std::size_t n = std::min<std::size_t>(count, text.size());
  return text.substr(text.size() - n);
}

std::string Mid(const std::string& text, int start, int count) {
  if (start < 1 || count < -1) IllegalFunctionCall();
  // A start past the end is an ordinary empty result here, while SetMid raises an error for it.
  if (static_cast<std::size_t>(start) > text.size()) return "";
  return count == -1 ? text.substr(start - 1) : text.substr(start - 1, count);
}

void SetMid(std::string& target, int start, const std::string& source, int count) {
  if (start < 1 || count < -1 || static_cast<std::size_t>(start) > target.size()) {
    IllegalFunctionCall();
  }
  std::size_t n = count == -1 ? source.size() : std::min<std::size_t>(count, source.size());
  // The room left in target limits the copy: "ABCDE" from 4 with "xyz" has room for 5 - 3 = 2
  // characters and becomes "ABCxy".
  n = std::min(n, target.size() - (start - 1));
  target.replace(start - 1, n, source.substr(0, n));
}

int Instr(const std::string& text, const std::string& sought, int start) {
  if (start < 1) IllegalFunctionCall();
  if (static_cast<std::size_t>(start) > text.size()) return 0;
  // Comes after the length test, so an empty text gives 0 even when the sought string is empty
  // too.
  if (sought.empty()) return start;
  const std::size_t at = text.find(sought, start - 1);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Space(int count) {
  if (count < 0) IllegalFunctionCall();
  return std::string(count, ' ');
}

std::string StringOf(int count, char ch) {
  if (count < 0) IllegalFunctionCall();
  return std::string(count, ch);
}

std::string UCase(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

std::string LCase(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

std::string LTrim(const std::string& text) {
  const std::size_t b = text.find_first_not_of(' ');
  return b == std::string::npos ? "" : text.substr(b);
}

std::string RTrim(const std::string& text) {
  const std::size_t e = text.find_last_not_of(' ');
  return e == std::string::npos ? "" : text.substr(0, e + 1);
}

std::string Hex(long value) {
  char buffer[24];
  // Only negative values are cut to 16 bits: -1 gives FFFF, while 70000 keeps its five digits as
  // 11170.
  const unsigned long v =
      value < 0 ? static_cast<unsigned long>(value) & 0xFFFFul : static_cast<unsigned long>(value);
  std::snprintf(buffer, sizeof buffer, "%lX", v);
  return buffer;
}

}  // namespace runtime
