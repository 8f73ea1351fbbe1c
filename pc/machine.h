// The virtual PC. It owns the address space, the ports, the clock and every device, dispatches
// software interrupts through the interrupt table, and keeps virtual time: each repeated
// operation costs a fixed amount, and a program that polls with nothing to do lets time jump
// to the next tick.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "pc/clock.h"
#include "pc/cmos.h"
#include "pc/event_log.h"
#include "pc/host_link.h"
#include "pc/io_bus.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/printer.h"
#include "pc/program.h"
#include "pc/regs.h"
#include "pc/settings.h"
#include "pc/speaker.h"
#include "pc/video/graphics_adapter.h"
#include "pc/video/video.h"

namespace pc {

using InterruptHandler = std::function<void(Regs&)>;

class Machine {
 public:
  // Builds the machine from its settings; throws std::invalid_argument for a wrong setting.
  explicit Machine(const Settings& settings);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const Settings& settings() const { return settings_; }
  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  IoBus& io() { return io_; }
  VirtualClock& clock() { return clock_; }
  const VirtualClock& clock() const { return clock_; }
  EventLog& log() { return log_; }
  Keyboard& keyboard() { return keyboard_; }
  Video& video() { return *video_; }
  const Video& video() const { return *video_; }
  GraphicsAdapter& graphics() { return *graphics_; }
  const GraphicsAdapter& graphics() const { return *graphics_; }
  Speaker& speaker() { return *speaker_; }
  Printers& printers() { return *printers_; }
  Cmos& cmos() { return *cmos_; }
  ProgramRegistry& programs() { return programs_; }

  // --- The processor's view -------------------------------------------------------------
  std::uint8_t In(std::uint16_t port);
  void Out(std::uint16_t port, std::uint8_t value);
  void Out16(std::uint16_t port, std::uint16_t value);
  // A software interrupt through the interrupt table.
  void Int(std::uint8_t vector, Regs& regs);
  void EnableInterrupts() { interrupts_enabled_ = true; }
  void DisableInterrupts() { interrupts_enabled_ = false; }
  bool interrupts_enabled() const { return interrupts_enabled_; }

  // Installs a built-in service as the handler of a vector (BIOS, DOS, mouse driver).
  void SetBiosHandler(std::uint8_t vector, InterruptHandler handler);
  // A far address that, when put into the interrupt table, calls `handler` (a program's own
  // interrupt handler, such as a critical-error handler). Returns segment << 16 | offset.
  std::uint32_t RegisterCallback(InterruptHandler handler);
  void ReleaseCallback(std::uint32_t address);
  std::uint32_t Vector(std::uint8_t vector);
  void SetVector(std::uint8_t vector, std::uint32_t address);
  // Calls whatever the far address is (for a DOS that invokes INT 24h's handler itself).
  bool CallFar(std::uint32_t address, Regs& regs);

  // --- Virtual time ----------------------------------------------------------------------
  void Charge(std::uint64_t cycles);
  // Something visible or audible changed (so the next poll is not idle).
  void NoteOutput() { output_since_poll_ = true; }
  // A poll point: lets the front end feed input, checks for a halt. Call before looking.
  void Poll(PollKind kind);
  // After looking: `found_nothing` with no output since the last poll lets time jump to the
  // next tick; otherwise the poll costs its small fixed amount.
  void AfterPoll(bool found_nothing);
  // Lets n ticks pass, polling the clock as a busy wait would.
  void WaitTicks(int n);
  // The BIOS tick counter, read as a program reads it (a clock poll).
  std::uint32_t ReadTicks();
  double TicksNow() const { return clock_.ticks_elapsed_exact(); }
  // The run ends after this much virtual time (0: no limit).
  void SetTimeLimit(double seconds);

  // --- Front end, log, power -------------------------------------------------------------
  void SetHost(HostLink* host) { host_ = host; }
  HostLink* host() const { return host_; }
  void Log(const std::string& kind, const std::string& detail);
  void LogAt(double ticks, const std::string& kind, const std::string& detail);
  void RequestHalt(const std::string& reason);
  bool halt_requested() const { return halt_requested_; }
  // Ends sounding tones and printer lines so that the log is complete.
  void Flush();

  // Starts a built-in program in this machine (used by DOS's program start and by `tbx NAME`).
  ExitStatus RunBuiltin(const std::string& name, const std::string& tail);
  // The run-time error the last program ended on, if any, for the exit status of `tbx`.
  int last_runtime_error() const { return last_runtime_error_; }

  // The mouse driver takes pointer moves and buttons from the front end through this.
  void SetPointerInput(PointerInput* input) { pointer_input_ = input; }
  PointerInput* pointer_input() const { return pointer_input_; }

  // Devices of higher issues attach here by name (DOS, mouse driver, graphics, shell).
  template <typename T>
  T* Attachment() const {
    auto it = attachments_.find(typeid(T).name());
    return it == attachments_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <typename T>
  void Attach(std::shared_ptr<T> device) {
    attachments_[typeid(T).name()] = std::static_pointer_cast<void>(device);
  }

 private:
  void PowerOn();
  void SyncTickCounter();
  [[noreturn]] void ThrowHalt();
  void InstallBiosServices();

  Settings settings_;
  Memory memory_;
  IoBus io_;
  VirtualClock clock_;
  EventLog log_;
  Keyboard keyboard_;
  std::unique_ptr<Video> video_;
  std::unique_ptr<GraphicsAdapter> graphics_;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<Printers> printers_;
  std::unique_ptr<Cmos> cmos_;
  ProgramRegistry programs_;
  HostLink* host_ = nullptr;
  PointerInput* pointer_input_ = nullptr;

  std::map<std::uint32_t, InterruptHandler> handlers_;  // by linear address
  std::uint16_t next_callback_ = 0;
  bool interrupts_enabled_ = true;
  bool output_since_poll_ = false;
  std::uint64_t video_changes_at_poll_ = 0;
  std::uint32_t last_synced_tick_ = 0xFFFFFFFF;
  std::uint32_t last_clock_read_ = 0xFFFFFFFF;
  std::uint64_t time_limit_cycles_ = 0;
  bool halt_requested_ = false;
  bool halt_thrown_ = false;
  std::string halt_reason_;
  int last_runtime_error_ = 0;
  int program_depth_ = 0;
  std::map<std::string, std::shared_ptr<void>> attachments_;
};

}  // namespace pc
