// How a program of the package is written and registered.
//
// A program is a class whose members are its program-wide variables, constructed from the run
// time, with a Main() that runs it from its start:
//
//   class Masscalc {
//    public:
//     explicit Masscalc(runtime::Runtime& rt) : rt(rt), lib(rt) {}
//     void Main();            // may call rt.Restart(), rt.End(code), raise run-time errors
//    private:
//     runtime::Runtime& rt;
//     sys::Library lib;
//     runtime::ConstantTable weights{...};
//     float factor = 1;
//   };
//
//   registry.Add("masscalc", runtime::ProgramFactoryFor<Masscalc>());
//
// `BasicProgram<P>` is the pc::Program around it. Each start builds a fresh Runtime and P.
// - Restart: P is destroyed and built anew (every variable back to its initial value), files
//   are closed, the screen is kept, and Main() runs again.
// - End (or Main() returning): files are closed and the exit code goes back to DOS.
// - A run-time error that Main() lets through: files are closed, the message naming the error
//   is written on a line of its own, the log gets an "error" event, and the exit status
//   carries the number (so `tbx` exits with 3).
// - pc::MachineHalt passes through untouched.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pc/program.h"
#include "runtime/errors.h"
#include "runtime/runtime.h"

namespace runtime {

// Runs a program's starts until it ends: `start` builds the program afresh and runs its Main().
pc::ExitStatus RunProgram(pc::Machine& machine, const std::string& tail,
                          const std::function<void(Runtime&)>& start);

template <typename P>
class BasicProgram : public pc::Program {
 public:
  pc::ExitStatus Run(pc::Machine& machine, const std::string& tail) override {
    return RunProgram(machine, tail, [](Runtime& rt) {
      auto program = std::make_unique<P>(rt);
      program->Main();
    });
  }
};

template <typename P>
pc::ProgramFactory ProgramFactoryFor() {
  return [] { return std::make_unique<BasicProgram<P>>(); };
}

}  // namespace runtime
