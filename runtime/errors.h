// Numbered run-time errors and the two ways a program leaves its Main() early: a restart and an
// end. A run-time error is an exception carrying its number; a program that traps errors
// (`inhalt`) catches `RuntimeError`, every other program lets it reach `BasicProgram`, which
// ends the program with the German message of the error on a text screen.
//
// `Restart` and `End` deliberately do not derive from std::exception, so that a handler for
// run-time errors or library failures can never swallow them.
#pragma once

#include <exception>
#include <string>

namespace runtime {

// The error numbers the programs meet (the DOS-related ones match sys::LibraryErrorNumber).
namespace err {
inline constexpr int kOutOfData = 4;
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kStringTooLong = 15;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kCaseElseExpected = 39;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kBadRecordLength = 59;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;  // "Write protect violation"
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kPathFileAccessError = 75;  // "Access denied"
inline constexpr int kPathNotFound = 76;
}  // namespace err

class RuntimeError : public std::exception {
 public:
  explicit RuntimeError(int number);
  int number() const { return number_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int number_;
  std::string text_;
};

// Throws RuntimeError(number).
[[noreturn]] void Raise(int number);
// Error 5, the run time's answer to an argument outside what a function takes.
[[noreturn]] void IllegalFunctionCall();

// The English message of an error number ("File not found"); "Unprintable error" for a
// number without one. The event log names errors by it.
std::string ErrorMessage(int number);
// The message that the user reads, German in code page 437 ("Datei nicht gefunden");
// "Unbekannter Fehler" for a number without one.
std::string GermanErrorMessage(int number);

// The program runs again from its start with all its variables reset (files are closed, the
// screen stays as it is).
struct Restart {};

// The program ends and returns to DOS with this exit code.
struct End {
  int code = 0;
};

}  // namespace runtime
