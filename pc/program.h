// Programs are files on the virtual drives: a program file holds one line naming the built-in
// program it starts. The registry maps those names to factories; each start builds the program
// afresh, so its variables never outlive its run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pc {

class Machine;

// How a program ended, as DOS service 0x4D reports it.
enum class ExitKind : unsigned char { kNormal = 0, kBreak = 1, kCriticalError = 2, kResident = 3 };

struct ExitStatus {
  int code = 0;
  ExitKind kind = ExitKind::kNormal;
  int runtime_error = 0;  // the run-time error number the program ended on, 0 if none
};

class Program {
 public:
  virtual ~Program() = default;
  // Runs the program to its end. `tail` is the DOS command tail (without the program name).
  virtual ExitStatus Run(Machine& machine, const std::string& tail) = 0;
};

using ProgramFactory = std::function<std::unique_ptr<Program>()>;

class ProgramRegistry {
 public:
  void Add(const std::string& name, ProgramFactory factory);
  std::unique_ptr<Program> Create(const std::string& name) const;
  bool Has(const std::string& name) const { return programs_.count(name) != 0; }
  std::vector<std::string> Names() const;

  // The contents of a program file, and the name read back from one (nothing if not one).
  static std::string ProgramFileText(const std::string& name);
  static std::optional<std::string> ProgramNameFromFile(const std::string& contents);

 private:
  std::map<std::string, ProgramFactory> programs_;
};

// A program ending itself (DOS service 0x4C, or an abort answered to a critical error)
// unwinds to the DOS that started it.
struct ProgramTerminate {
  ExitStatus status;
};

// Thrown through every program when the machine is switched off (window closed, run over).
struct MachineHalt {
  std::string reason;
};

}  // namespace pc
