// Where a printer's jobs go on the host: appended to a text file (code page 437 as UTF-8, line
// ends as the host writes them, form feeds kept as page breaks), the bytes unchanged into a
// file, one text file a job into a folder, or each job on the standard input of a command.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct PrinterDestination {
  enum class Kind { kNone, kText, kRaw, kFolder, kCommand };
  Kind kind = Kind::kNone;
  std::string target;        // the file, the folder or the command line
  int command_seconds = 60;  // how long a command may take over a job before it has failed
  double lock_seconds = 5;   // how long a job waits for another run writing the same file
};

// "text:FILE", "raw:FILE", "folder:DIR", "command:CMD", "none" or "" (nothing leaves the
// machine); returns an error text for anything else.
std::optional<std::string> ParsePrinterOutput(const std::string& text,
                                              PrinterDestination& destination);

// A job as the text a reader sees: UTF-8 lines, a backspace or a lone carriage return letting
// the next characters print over the line, tabs to the next of every eight columns, and line
// ends after the last form feed left out (they would only feed the next sheet).
std::string PrintedText(std::string_view job);
// The name of the `k`th printout (from 1) of printer `port` made at the time `local` in a folder.
std::string PrintoutFileName(int port, const std::tm& local, int k);
// Whether a job puts anything on paper (a printer test's blank and backspace do not).
bool HasInk(std::string_view job);

// One destination. A job is begun at its first byte and ended as a whole.
class PrinterOutput {
 public:
  // Null for kNone. `port` 0..2 names the files of a folder destination.
  static std::unique_ptr<PrinterOutput> Make(const PrinterDestination& destination, int port);
  virtual ~PrinterOutput() = default;
  // "" or why the destination cannot take a job now.
  virtual std::string Begin() = 0;
  // Delivers the job; "" or why it could not, in which case nothing of it stays behind.
  virtual std::string End(const std::string& job) = 0;

  // Whether End may hand a job on and return before it is delivered (where a person uses the
  // machine, which goes on meanwhile); why such jobs failed comes from TakeFailures.
  virtual void SetBackground(bool) {}
  // Why jobs handed on since the last call failed.
  virtual std::vector<std::string> TakeFailures() { return {}; }
  // The run ends: waits up to `seconds` for the jobs handed on and ends the rest; returns why
  // each job that was not delivered failed.
  virtual std::vector<std::string> Finish(double /*seconds*/) { return {}; }
  // How long a job handed on may still take when the run ends.
  static constexpr double kFinishSeconds = 2.0;
};

}  // namespace pc
