/*
 * Ties the devices to one virtual clock and one table of host handlers. Construction checks the
 * settings, starts the clock, builds the devices, then powers on and installs DOS. An interrupt
 * takes its far address from emulated memory, and CallFar looks that address up among the
 * handlers. Time moves in Charge and AfterPoll, which also keep the BIOS tick count in step. A
 * look for a key or at the clock is bracketed by Poll before and AfterPoll after. RequestHalt only
 * records a halt; it leaves as an exception from a later Charge or Poll.
 */
#include "pc/machine.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "pc/bios_data.h"
#include "pc/costs.h"
#include "pc/dos/dos.h"
#include "pc/mouse/mouse_driver.h"

namespace pc {

namespace {
// Handler addresses are made up from these segments. They serve as keys into handlers_, and no
// machine code is stored behind them.
constexpr std::uint16_t kBiosSegment = 0xF000;
constexpr std::uint16_t kCallbackSegment = 0xF800;

bool ParseClock(const std::string& text, double& seconds) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  // For example, 01:02:03 gives 3600 + 120 + 3 = 3723 seconds.
  seconds = h * 3600.0 + m * 60.0 + s;
  return true;
}

bool ParseDate(const std::string& text, int& month, int& day, int& year) {
  if (std::sscanf(text.c_str(), "%d-%d-%d", &month, &day, &year) != 3) return false;
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1980 && year <= 2099;
}
}  // namespace

Machine::Machine(const Settings& settings) : settings_(settings), keyboard_(memory_) {
  auto model = FindAdapterModel(settings_.Get("adapter"));
  if (!model) {
    throw std::invalid_argument("unknown adapter " + settings_.Get("adapter") +
                                " (known: " + AdapterModelNames() + ")");
  }
  double start_seconds = 0;
  if (!ParseClock(settings_.Get("start_time"), start_seconds)) {
    throw std::invalid_argument("start time must be HH:MM:SS: " + settings_.Get("start_time"));
  }
  int month, day, year;
  if (!ParseDate(settings_.Get("date"), month, day, year)) {
    throw std::invalid_argument("date must be MM-DD-YYYY: " + settings_.Get("date"));
  }
  // The clock must run before PowerOn, which copies its tick count into the BIOS data area. The
  // devices must exist by then as well, since PowerOn asks the video adapter for its model.
  clock_.Start(start_seconds, month, day, year);
  video_ = std::make_unique<Video>(*this, *model, settings_.GetBool("hercules_second"));
  graphics_ = std::make_unique<GraphicsAdapter>(*this);
  video_->SetExtension(graphics_.get());
  speaker_ = std::make_unique<Speaker>(*this);
  printers_ = std::make_unique<Printers>(*this);
  cmos_ = std::make_unique<Cmos>(*this);
  PowerOn();
  Dos::Install(*this);
}

Machine::~Machine() = default;

void Machine::PowerOn() {
  // The interrupt table starts empty; built-in services fill their vectors.
  for (std::uint16_t off = 0; off < 0x400; ++off) memory_.Write8(0, off, 0);
  const std::uint16_t b = bda::kSegment;
  const char* coms[] = {"com1", "com2", "com3", "com4"};
  const char* lpts[] = {"lpt1", "lpt2", "lpt3"};
  int serial = 0, parallel = 0;
  for (int i = 0; i < 4; ++i) {
    auto v = static_cast<std::uint16_t>(settings_.GetInt(coms[i]));
    memory_.Write16(b, static_cast<std::uint16_t>(bda::kComPorts + 2 * i), v);
    // A port address of zero means the port is absent, so it is stored but not counted.
    if (v) ++serial;
  }
  for (int i = 0; i < 3; ++i) {
    auto v = static_cast<std::uint16_t>(settings_.GetInt(lpts[i]));
    memory_.Write16(b, static_cast<std::uint16_t>(bda::kLptPorts + 2 * i), v);
    if (v) ++parallel;
  }
  const int floppies = static_cast<int>(settings_.GetInt("floppies"));
  const bool mono = video_->model().mono_crtc;
  // Builds the equipment word that INT 11h returns. Two floppies give 0x0041, a colour adapter
  // adds 0x0020, two serial ports 0x0400 and one parallel port 0x4000, which makes 0x4461. The
  // masks keep each count inside its own bit field.
  std::uint16_t equipment = 0;
  if (floppies > 0) equipment |= 0x0001 | static_cast<std::uint16_t>(((floppies - 1) & 3) << 6);
  equipment |= mono ? 0x0030 : 0x0020;
  equipment |= static_cast<std::uint16_t>((serial & 7) << 9);
  equipment |= static_cast<std::uint16_t>((parallel & 3) << 14);
  memory_.Write16(b, bda::kEquipment, equipment);
  memory_.Write16(b, bda::kMemorySizeKb, static_cast<std::uint16_t>(settings_.GetInt("memory_kb")));
  keyboard_.Reset();
  if (settings_.GetBool("numlock")) keyboard_.SetShiftBit(shift::kNumLock, true);
  memory_.Write16(b, bda::kDisplayMailbox, 0);
  memory_.Write8(b, bda::kVideoSwitches, video_->model().ega_switches);
  SyncTickCounter();
  video_->PowerOn();
  InstallBiosServices();
  MouseDriver::InstallIfConfigured(*this);
}

void Machine::InstallBiosServices() {
  SetBiosHandler(0x10, [this](Regs& r) { video_->Bios(r); });
  SetBiosHandler(0x11, [this](Regs& r) { r.ax = memory_.Read16(bda::kSegment, bda::kEquipment); });
  SetBiosHandler(0x12,
                 [this](Regs& r) { r.ax = memory_.Read16(bda::kSegment, bda::kMemorySizeKb); });
  SetBiosHandler(0x16, [this](Regs& r) {
    const std::uint8_t service = r.ah();
    switch (service) {
      case 0x00:
      case 0x10:
        // The blocking read leaves this loop only with a key or through the exception of a halt.
        // Each empty look reports that it found nothing, which lets time jump ahead instead of
        // spinning through small costs.
        for (;;) {
          Poll(PollKind::kKeyboard);
          if (auto key = keyboard_.Pop()) {
            AfterPoll(false);
            r.ax = *key;
            return;
          }
          AfterPoll(true);
        }
      case 0x01:
      case 0x11: {
        Poll(PollKind::kKeyboard);
        auto key = keyboard_.Peek();
        AfterPoll(!key);
        // The zero flag set means no key is waiting, and AX is then left alone. Peek keeps the key
        // in the ring for a later read.
        r.set_zero(!key);
        if (key) r.ax = *key;
        return;
      }
      case 0x02:
      case 0x12:
        r.set_al(keyboard_.ShiftFlags());
        return;
      default:
        return;
    }
  });
  SetBiosHandler(0x17, [this](Regs& r) { printers_->Bios(r); });
  SetBiosHandler(0x1A, [this](Regs& r) {
    switch (r.ah()) {
      case 0x00: {
        // Reading the count may move time past midnight, so it comes before the flag is read. The
        // flag is then cleared, so each midnight is reported to one caller.
        std::uint32_t t = ReadTicks();
        r.cx = static_cast<std::uint16_t>(t >> 16);
        r.dx = static_cast<std::uint16_t>(t & 0xFFFF);
        r.set_al(memory_.Read8(bda::kSegment, bda::kMidnightFlag));
        memory_.Write8(bda::kSegment, bda::kMidnightFlag, 0);
        return;
      }
      case 0x02:
        r.set_ch(cmos_->Read(0x04));
        r.set_cl(cmos_->Read(0x02));
        r.set_dh(cmos_->Read(0x00));
        r.set_carry(false);
        return;
      case 0x04:
        r.set_ch(cmos_->Read(0x32));
        r.set_cl(cmos_->Read(0x09));
        r.set_dh(cmos_->Read(0x08));
        r.set_dl(cmos_->Read(0x07));
        r.set_carry(false);
        return;
      default:
        return;
    }
  });
}

std::uint8_t Machine::In(std::uint16_t port) {
  // The cost is charged first, so the device is reached at the later time, or not at all if the
  // charge throws a halt.
  Charge(cost::kPortAccess);
  return io_.In(port);
}

void Machine::Out(std::uint16_t port, std::uint8_t value) {
  Charge(cost::kPortAccess);
  io_.Out(port, value);
}

void Machine::Out16(std::uint16_t port, std::uint16_t value) {
  // The low byte goes out first, as index and data port pairs need: 0x0E01 to port 0x3D4 writes
  // 0x01 there and then 0x0E to 0x3D5. Each byte is charged as its own access.
  Out(port, value & 0xFF);
  Out(static_cast<std::uint16_t>(port + 1), value >> 8);
}

void Machine::SetBiosHandler(std::uint8_t vector, InterruptHandler handler) {
  // Each vector gets its own 16-byte slot; vector 0x10 lands at F000:E100. The address goes into
  // the emulated interrupt table, so a program can read it, replace it and still chain to the old
  // service.
  const std::uint16_t offset = static_cast<std::uint16_t>(0xE000 + vector * 16);
  handlers_[Memory::Linear(kBiosSegment, offset)] = std::move(handler);
  SetVector(vector, (static_cast<std::uint32_t>(kBiosSegment) << 16) | offset);
}

std::uint32_t Machine::RegisterCallback(InterruptHandler handler) {
  // A slot still in use is never handed out again (callbacks come and go with every DOS call
  // of the library, while a program's own handlers stay).
  std::uint16_t offset = 0;
  for (int tries = 0; tries < 0x1000; ++tries) {
    offset = static_cast<std::uint16_t>(next_callback_ * 16);
    next_callback_ = static_cast<std::uint16_t>((next_callback_ + 1) & 0x0FFF);
    // The test uses the linear address, so a slot held by a built-in service under the other
    // segment is skipped too: F800:6100 and F000:E100 are both 0xFE100.
    if (!handlers_.count(Memory::Linear(kCallbackSegment, offset))) break;
  }
  handlers_[Memory::Linear(kCallbackSegment, offset)] = std::move(handler);
  return (static_cast<std::uint32_t>(kCallbackSegment) << 16) | offset;
}

// Removes only the handler and leaves the interrupt table as it is, so a vector holding this
// address should be restored first. An unknown address is ignored.
void Machine::ReleaseCallback(std::uint32_t address) {
  handlers_.erase(Memory::Linear(static_cast<std::uint16_t>(address >> 16),
                                 static_cast<std::uint16_t>(address & 0xFFFF)));
}

std::uint32_t Machine::Vector(std::uint8_t vector) {
  // Each entry is four bytes, offset word first and segment word second; vector 0x21 sits at
  // 0x0084.
  const std::uint16_t off = static_cast<std::uint16_t>(vector * 4);
  return (static_cast<std::uint32_t>(memory_.Read16(0, static_cast<std::uint16_t>(off + 2)))
          << 16) |
         memory_.Read16(0, off);
}

void Machine::SetVector(std::uint8_t vector, std::uint32_t address) {
  const std::uint16_t off = static_cast<std::uint16_t>(vector * 4);
  memory_.Write16(0, off, static_cast<std::uint16_t>(address & 0xFFFF));
  memory_.Write16(0, static_cast<std::uint16_t>(off + 2),
                  static_cast<std::uint16_t>(address >> 16));
}

// Matches by linear address, so different segment and offset pairs that name the same byte reach
// the same handler. Returns false, with the registers untouched, when no handler is there.
bool Machine::CallFar(std::uint32_t address, Regs& regs) {
  auto it = handlers_.find(Memory::Linear(static_cast<std::uint16_t>(address >> 16),
                                          static_cast<std::uint16_t>(address & 0xFFFF)));
  if (it == handlers_.end()) return false;
  auto handler = it->second;  // the handler may replace itself
  handler(regs);
  return true;
}

void Machine::Int(std::uint8_t vector, Regs& regs) {
  Charge(cost::kBiosCall);
  // The result is ignored: an interrupt whose vector leads to no handler costs its time and
  // changes no register.
  CallFar(Vector(vector), regs);
}

void Machine::SyncTickCounter() {
  const std::uint32_t t = clock_.ticks_since_midnight();
  // Within one tick nothing is written, so a count that a program stored itself stands until the
  // next tick.
  if (t == last_synced_tick_) return;
  // The count falls only when the day rolls over. The initial 0xFFFFFFFF is excluded, so the first
  // sync after power-on does not report a midnight.
  if (last_synced_tick_ != 0xFFFFFFFF && t < last_synced_tick_) {
    memory_.Write8(bda::kSegment, bda::kMidnightFlag, 1);
  }
  last_synced_tick_ = t;
  memory_.Write32(bda::kSegment, bda::kTicks, t);
}

void Machine::Charge(std::uint64_t cycles) {
  clock_.Advance(cycles);
  SyncTickCounter();
  if (time_limit_cycles_ && clock_.cycles() >= time_limit_cycles_ && !halt_requested_) {
    RequestHalt("time limit");
  }
  // Thrown once from here or from a poll, so that code cleaning up while the halt unwinds can
  // still run; every later poll throws again.
  if (halt_requested_ && !halt_thrown_) ThrowHalt();
}

void Machine::ThrowHalt() {
  // Set before the throw, so that charges made while the stack unwinds do not throw a second
  // exception.
  halt_thrown_ = true;
  throw MachineHalt{halt_reason_};
}

void Machine::Poll(PollKind kind) {
  // Checked before the front end is called, so it is not asked for input after a halt, and again
  // afterwards because OnPoll may itself request one.
  if (halt_requested_) ThrowHalt();
  printers_->CheckPause();
  if (host_) host_->OnPoll(*this, kind);
  if (halt_requested_) ThrowHalt();
}

void Machine::AfterPoll(bool found_nothing) {
  // Frame memory writes are noticed by comparing the change counter with its value at the last
  // poll; other output arrives through NoteOutput. Both marks are then reset, so each poll judges
  // only what happened since the one before.
  const bool busy = output_since_poll_ || memory_.video_changes() != video_changes_at_poll_;
  output_since_poll_ = false;
  video_changes_at_poll_ = memory_.video_changes();
  if (found_nothing && !busy) {
    std::uint64_t next = clock_.CycleOfTick(clock_.ticks_elapsed() + 1);
    // The front end may end the wait early when input arrives, but the minimum keeps it from
    // carrying time beyond the next tick.
    if (host_) next = std::min(next, host_->OnIdle(*this, next));
    clock_.AdvanceTo(next);
    // Adds no cycles, but runs the tick sync and the time limit check for the jump just made.
    Charge(0);
  } else {
    Charge(cost::kPoll);
  }
}

void Machine::WaitTicks(int n) {
  // One look at the clock (the tick it is in), then a wait for each change: reading it afresh
  // for every tick would count each tick twice, as a read that repeats the last count moves
  // time on.
  Poll(PollKind::kClock);
  std::uint32_t seen = memory_.Read32(bda::kSegment, bda::kTicks);
  AfterPoll(false);
  last_clock_read_ = seen;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t start = seen;
    // Tests for a change rather than an increase, so the reset at midnight also ends a wait. With
    // 100 seen last, an idle read jumps to the next tick and returns 101, ending the loop on its
    // first pass. After fresh output the read costs only a poll and the loop goes round again.
    while ((seen = ReadTicks()) == start) {
    }
  }
}

std::uint32_t Machine::ReadTicks() {
  Poll(PollKind::kClock);
  // Only a read that would see the count it saw last time is a busy wait that may let time
  // jump to the next tick; the first read of a wait sees the tick it is in, as on a PC.
  const std::uint32_t now = memory_.Read32(bda::kSegment, bda::kTicks);
  AfterPoll(now == last_clock_read_);
  // Read again because AfterPoll may have moved time; the caller gets the count as it stands now.
  last_clock_read_ = memory_.Read32(bda::kSegment, bda::kTicks);
  return last_clock_read_;
}

void Machine::SetTimeLimit(double seconds) {
  // The limit is compared with the clock's total cycles, not counted from this call. Zero or a
  // negative value removes it.
  time_limit_cycles_ =
      seconds > 0 ? static_cast<std::uint64_t>(seconds * VirtualClock::kCyclesPerSecond) : 0;
}

void Machine::Log(const std::string& kind, const std::string& detail) {
  log_.Add(TicksNow(), kind, detail);
}

// Lines are appended in call order, so an event stamped with an earlier tick can follow a later
// one.
void Machine::LogAt(double ticks, const std::string& kind, const std::string& detail) {
  log_.Add(ticks, kind, detail);
}

void Machine::RequestHalt(const std::string& reason) {
  // The first reason is kept; later requests change nothing.
  if (halt_requested_) return;
  halt_requested_ = true;
  halt_reason_ = reason;
}

void Machine::Flush() {
  speaker_->Flush();
  printers_->Flush();
}

ExitStatus Machine::RunBuiltin(const std::string& name, const std::string& tail) {
  auto program = programs_.Create(name);
  if (!program) throw std::invalid_argument("no program " + name);
  Log("start", name + (tail.empty() ? "" : " " + tail));
  ++program_depth_;
  ExitStatus status;
  try {
    status = program->Run(*this, tail);
  } catch (const ProgramTerminate& end) {
    // Termination by exception counts as a normal end and supplies the exit status. Any other
    // exception restores the depth and passes on, skipping the end line and the closing of print
    // jobs.
    status = end.status;
  } catch (...) {
    --program_depth_;
    throw;
  }
  --program_depth_;
  printers_->EndJobs();  // what the program printed is a finished job
  // When programs nest, the outer one ends last, so its value is the one that remains.
  last_runtime_error_ = status.runtime_error;
  Log("end", name + " " + std::to_string(status.code) +
                 (status.runtime_error ? " error " + std::to_string(status.runtime_error) : ""));
  return status;
}

}  // namespace pc
