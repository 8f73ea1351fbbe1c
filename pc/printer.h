// The parallel printers behind INT 17h: a status per port (ready, paper out, off-line, time-out)
// and every byte a ready printer receives, handed to the host as print jobs. A job ends with a
// form feed (and the line end printed with it), when the program ends, when the machine is
// switched off, or after kJobPauseSeconds of virtual time without a byte. A destination that
// cannot take a job makes the printer report an I/O error.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/printer_output.h"

namespace pc {

class Machine;
struct Regs;

enum class PrinterState { kReady, kPaperOut, kOffline, kTimeout };

bool ParsePrinterState(const std::string& text, PrinterState& state);

class Printers {
 public:
  // Throws std::invalid_argument for a wrong printerN.output setting.
  explicit Printers(Machine& machine);
  ~Printers();

  static constexpr double kJobPauseSeconds = 10.0;

  void SetState(int port, PrinterState state);  // port 0..2
  PrinterState state(int port) const { return ports_[port % 3].state; }
  const std::string& printed(int port) const { return ports_[port % 3].printed; }
  std::uint8_t Status(int port) const;
  // Where the port's jobs go from now on (a job begun is ended first).
  void SetOutput(int port, const PrinterDestination& destination);

  void Bios(Regs& r);  // INT 17h
  void CheckPause();   // ends jobs that have waited long enough for another byte
  void EndJobs();      // the program has ended
  // The machine stops: logs a line still being printed, ends every job and waits a little for
  // those still with a command.
  void Flush();
  // Jobs that could not be delivered when no program was there to be told.
  const std::vector<std::string>& lost_jobs() const { return lost_jobs_; }

  // Where a person uses the machine, a job for a command is handed to it in the background and
  // the machine goes on. Such a job that fails makes its printer report an error at the next
  // access, is logged and counts as lost; otherwise the machine waits for each command, so that
  // a run gives the same log every time.
  void SetBackgroundDelivery(bool on);
  // Jobs delivered in the background that failed since the last call, for the front end.
  std::vector<std::string> TakeNotices();

 private:
  struct Port {
    PrinterState state = PrinterState::kOffline;
    std::string printed;
    std::string line;
    std::unique_ptr<PrinterOutput> output;  // null: the bytes stay in the machine
    std::string job;
    bool job_open = false;
    bool form_fed = false;  // the job is complete but for the line end after its form feed
    double last_byte_ticks = 0;
    bool failed = false;          // the destination refused the last job
    bool failure_unseen = false;  // a job failed in the background; the next access is told
  };

  void Take(int port, std::uint8_t byte);
  void Record(int port, std::uint8_t byte);
  void LogLine(int port);
  bool BeginJob(int port);
  bool EndJob(int port, bool program_told);
  void Fail(int port, const std::string& why);
  void CollectFailures();
  void Lost(int port, const std::string& why);

  Machine& machine_;
  std::array<Port, 3> ports_;
  std::vector<std::string> lost_jobs_;
  bool background_ = false;
  std::vector<std::string> notices_;
};

}  // namespace pc
