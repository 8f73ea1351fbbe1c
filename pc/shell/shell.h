// The command interpreter: a prompt, a line read from the BIOS keyboard ring, internal
// commands, batch files and program start. A launcher that typed a batch file's name and Enter
// into the ring and ended is served exactly as a user at the keyboard would be.
//
//   pc::Shell shell(machine);
//   shell.Run();  // C:\AUTOEXEC.BAT, then the prompt until EXIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pc {

class Machine;
class Dos;

class Shell {
 public:
  explicit Shell(Machine& machine);

  // Runs C:\AUTOEXEC.BAT when there is one, then reads and runs lines at the prompt until
  // EXIT. A headless run ends at an empty prompt by the machine's halt.
  void Run();
  // Runs one line as if typed at the prompt, with every batch file it starts.
  void Execute(const std::string& line);
  bool exited() const { return exited_; }
  bool echo() const { return echo_; }

 private:
  struct Batch {
    std::vector<std::string> lines;  // a snapshot of the file taken when it started
    std::size_t next = 0;
    std::vector<std::string> args;  // %0 .. %9
  };

  std::string Prompt();
  std::string ReadLine();
  void Print(const std::string& text);
  void RunBatches(std::size_t floor);
  void RunLine(const std::string& line);
  bool RunInternal(const std::string& name, const std::string& rest);
  void RunExternal(const std::string& name, const std::string& tail, bool call);
  bool StartBatch(const std::string& dos_path, const std::string& name, const std::string& tail,
                  bool call);
  std::string Substitute(const std::string& line, const Batch& batch) const;
  std::string FindProgram(const std::string& name);

  void Goto(const std::string& arg);
  void If(const std::string& rest);
  void Cd(const std::string& arg);
  void Dir(const std::string& arg);
  void Type(const std::string& arg);
  void Cls();
  void Path(const std::string& arg);
  void Set(const std::string& arg);

  Machine& machine_;
  Dos& dos_;
  std::vector<Batch> batches_;
  bool echo_ = true;
  bool exited_ = false;
  int error_level_ = 0;  // the exit code of the last program run
};

}  // namespace pc
