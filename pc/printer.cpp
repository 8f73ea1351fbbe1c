#include "pc/printer.h"

#include <stdexcept>

#include "pc/bios_data.h"
#include "pc/machine.h"
#include "text/cp437.h"

namespace pc {

bool ParsePrinterState(const std::string& text, PrinterState& state) {
  if (text == "ready")
    state = PrinterState::kReady;
  else if (text == "paper-out")
    state = PrinterState::kPaperOut;
  else if (text == "offline" || text == "off-line")
    state = PrinterState::kOffline;
  else if (text == "timeout" || text == "time-out")
    state = PrinterState::kTimeout;
  else
    return false;
  return true;
}

namespace {
std::string PortName(int port) {
  return "LPT" + std::to_string(port + 1);
}
}  // namespace

Printers::Printers(Machine& machine) : machine_(machine) {
  for (int i = 0; i < 3; ++i) {
    const std::string key = "printer" + std::to_string(i + 1);
    PrinterState s = PrinterState::kOffline;
    ParsePrinterState(machine.settings().Get(key), s);
    ports_[i].state = s;
    PrinterDestination destination;
    if (auto err = ParsePrinterOutput(machine.settings().Get(key + ".output"), destination))
      throw std::invalid_argument(key + ".output: " + *err);
    ports_[i].output = PrinterOutput::Make(destination, i);
  }
}

// A job still with a command is waited for only briefly (see PrinterOutput::Finish).
Printers::~Printers() {
  for (auto& port : ports_) {
    if (port.job_open && port.output) port.output->End(port.job);
  }
}

void Printers::SetBackgroundDelivery(bool on) {
  background_ = on;
  for (auto& port : ports_) {
    if (port.output) port.output->SetBackground(on);
  }
}

std::vector<std::string> Printers::TakeNotices() {
  CollectFailures();
  std::vector<std::string> taken;
  taken.swap(notices_);
  return taken;
}

void Printers::Lost(int port, const std::string& why) {
  lost_jobs_.push_back(PortName(port) + ": " + why);
}

// Failures of jobs handed on in the background: the program was told the job was taken.
void Printers::CollectFailures() {
  if (!background_) return;
  for (int i = 0; i < 3; ++i) {
    if (!ports_[i].output) continue;
    for (const std::string& why : ports_[i].output->TakeFailures()) {
      Fail(i, why);
      ports_[i].failure_unseen = true;
      Lost(i, why);
      notices_.push_back("a print job was lost: " + lost_jobs_.back());
    }
  }
}

void Printers::SetState(int port, PrinterState state) {
  ports_[port % 3].state = state;
  machine_.Log("printer", PortName(port % 3) + " state " + std::to_string(static_cast<int>(state)));
}

void Printers::SetOutput(int port, const PrinterDestination& destination) {
  port %= 3;
  EndJob(port, false);
  if (ports_[port].output) {
    for (const std::string& why : ports_[port].output->Finish(PrinterOutput::kFinishSeconds))
      Lost(port, why);
  }
  ports_[port].output = PrinterOutput::Make(destination, port);
  if (ports_[port].output) ports_[port].output->SetBackground(background_);
  ports_[port].failed = false;
  ports_[port].failure_unseen = false;
}

std::uint8_t Printers::Status(int port) const {
  const Port& p = ports_[port % 3];
  switch (p.state) {
    case PrinterState::kReady:
      return p.failed ? 0x18 : 0x90;  // selected, I/O error : not busy
    case PrinterState::kPaperOut:
      return 0x38;  // paper out, selected, error
    case PrinterState::kOffline:
      return 0x08;  // not selected, error
    case PrinterState::kTimeout:
      return 0x11;  // selected, time-out
  }
  return 0;
}

void Printers::Fail(int port, const std::string& why) {
  ports_[port].failed = true;
  machine_.Log("printer", PortName(port) + " error: " + why);
}

bool Printers::BeginJob(int port) {
  Port& p = ports_[port];
  if (std::string err = p.output->Begin(); !err.empty()) {
    Fail(port, err);
    return false;
  }
  p.job.clear();
  p.job_open = true;
  p.form_fed = false;
  p.failed = false;
  return true;
}

bool Printers::EndJob(int port, bool program_told) {
  Port& p = ports_[port];
  if (!p.job_open) return true;
  p.job_open = false;
  p.form_fed = false;
  const std::string err = p.output->End(p.job);
  p.job.clear();
  if (err.empty()) return true;
  Fail(port, err);
  if (!program_told) Lost(port, err);
  return false;
}

// A job is handed on once its form feed and the line end after it have come; any other byte
// after the form feed begins the next job.
void Printers::Take(int port, std::uint8_t byte) {
  Port& p = ports_[port];
  if (p.output) {
    const bool line_end = byte == '\r' || byte == '\n';
    if (p.form_fed && !line_end && !EndJob(port, true)) return;
    if (!p.job_open && !BeginJob(port)) return;
    p.job += static_cast<char>(byte);
    p.last_byte_ticks = machine_.TicksNow();
    if (byte == '\f') p.form_fed = true;
  }
  Record(port, byte);
  if (p.output && p.form_fed && byte == '\n') EndJob(port, true);
}

// One log line for each line end, and for what stands before a form feed or is left over at
// the end.
void Printers::Record(int port, std::uint8_t byte) {
  Port& p = ports_[port];
  p.printed += static_cast<char>(byte);
  if (byte == '\n' || (byte == '\f' && !p.line.empty())) {
    LogLine(port);
  } else if (byte != '\r' && byte != '\f') {
    p.line += static_cast<char>(byte);
  }
}

void Printers::LogLine(int port) {
  Port& p = ports_[port];
  machine_.Log("print", PortName(port) + " \"" + text::cp437::ToUtf8(p.line) + "\"");
  p.line.clear();
}

void Printers::CheckPause() {
  CollectFailures();
  const double now = machine_.TicksNow();
  for (int i = 0; i < 3; ++i) {
    const Port& p = ports_[i];
    if (p.job_open && now - p.last_byte_ticks >= kJobPauseSeconds * VirtualClock::kTicksPerSecond)
      EndJob(i, false);
  }
}

void Printers::EndJobs() {
  for (int i = 0; i < 3; ++i) EndJob(i, false);
}

void Printers::Flush() {
  for (int i = 0; i < 3; ++i) {
    if (!ports_[i].line.empty()) LogLine(i);
  }
  EndJobs();
  for (int i = 0; i < 3; ++i) {
    if (!ports_[i].output) continue;
    for (const std::string& why : ports_[i].output->Finish(PrinterOutput::kFinishSeconds)) {
      machine_.Log("printer", PortName(i) + " error: " + why);
      Lost(i, why);
    }
  }
}

void Printers::Bios(Regs& r) {
  const int port = r.dx;
  if (port > 2 || machine_.memory().Read16(bda::kSegment, bda::kLptPorts + 2 * port) == 0) {
    r.set_ah(0x00);
    return;
  }
  CollectFailures();
  Port& p = ports_[port];
  switch (r.ah()) {
    case 0x00:
      if (p.failure_unseen) {
        p.failure_unseen = false;  // the printer takes no byte while it shows the error
      } else if (p.state == PrinterState::kReady) {
        Take(port, r.al());
      } else if (p.state == PrinterState::kTimeout) {
        machine_.WaitTicks(18);  // the BIOS gives up after its time-out loop
      }
      r.set_ah(Status(port));
      return;
    case 0x01:
      p.failed = false;  // initialising the printer clears its error
      p.failure_unseen = false;
      r.set_ah(Status(port));
      return;
    case 0x02:
      if (p.state == PrinterState::kReady) p.failure_unseen = false;
      r.set_ah(Status(port));
      return;
    default:
      return;
  }
}

}  // namespace pc
