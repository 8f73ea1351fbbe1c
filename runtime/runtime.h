// The run time of one program run: the console, files, sound, printer, clock and random
// generator on the machine, and the program's command tail. `BasicProgram` builds one for each
// start and hands it to the program; it lives through restarts (the screen and console state
// stay), while `ResetForRestart` closes the files and resets the generator and the tunes.
//
//   rt.console.PrintLine("MOLMASSE:", m, "g");
//   rt.files.Open("EWIGBEST.LST", runtime::FileMode::kInput, 1);
//   rt.sound.Play("L16O4ceg");
//   rt.graphics.Line(0, 0, 319, 199, 3);
//   if (rt.console.KeyText() == "\x1b") rt.End();
#pragma once

#include <string>

#include "runtime/clock.h"
#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/graphics/graphics.h"
#include "runtime/printer.h"
#include "runtime/random.h"
#include "runtime/sound.h"

namespace pc {
class Machine;
}

namespace runtime {

class Runtime {
 public:
  Runtime(pc::Machine& machine, std::string command_tail);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Console console;
  Files files;
  Sound sound;
  Printer printer;
  Clock clock;
  Random random;
  Graphics graphics;  // SCREEN, PSET, LINE, CIRCLE, PAINT, DRAW, GET/PUT, PALETTE

  // COMMAND$: the command tail in capitals, leading blanks removed.
  const std::string& command_tail() const { return command_tail_; }

  // Statements that leave the program's Main(): they throw, and `BasicProgram` acts.
  [[noreturn]] void End(int exit_code = 0) { throw runtime::End{exit_code}; }
  [[noreturn]] void Restart() { throw runtime::Restart{}; }
  [[noreturn]] void Error(int number) { Raise(number); }

  // What a restart resets besides the program's own variables.
  void ResetForRestart();

 private:
  friend class MachineAccess;  // the run time's statements and the library (machine_access.h)

  pc::Machine& machine_;
  std::string command_tail_;
};

}  // namespace runtime
