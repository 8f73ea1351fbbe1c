#include "runtime/errors.h"

#include <map>

namespace runtime {

namespace {

const std::map<int, const char*>& Messages() {
  static const std::map<int, const char*> messages = {
      {1, "NEXT without FOR"},
      {2, "Syntax error"},
      {3, "RETURN without GOSUB"},
      {4, "Out of DATA"},
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {10, "Duplicate definition"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {15, "String too long"},
      {19, "No RESUME"},
      {20, "RESUME without error"},
      {24, "Device timeout"},
      {25, "Device fault"},
      {27, "Out of paper"},
      {39, "CASE ELSE expected"},
      {52, "Bad file number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {58, "File already exists"},
      {59, "Bad record length"},
      {61, "Disk is full"},
      {62, "Input past end"},
      {63, "Bad record number"},
      {64, "Bad filename"},
      {67, "Directory is full"},
      {68, "Device unavailable"},
      {70, "Write protect violation"},
      {71, "Drive not ready"},
      {72, "Disk media error"},
      {73, "Network not installed"},
      {74, "Rename across disks"},
      {75, "Access denied"},
      {76, "Path not found"},
      {77, "Invalid drive spec"},
      {78, "Too many handles"},
  };
  return messages;
}

}  // namespace

RuntimeError::RuntimeError(int number)
    : number_(number), text_(ErrorMessage(number) + " (" + std::to_string(number) + ")") {}

void Raise(int number) {
  throw RuntimeError(number);
}

void IllegalFunctionCall() {
  Raise(err::kIllegalFunctionCall);
}

std::string ErrorMessage(int number) {
  auto it = Messages().find(number);
  return it == Messages().end() ? "Unprintable error" : it->second;
}

}  // namespace runtime
