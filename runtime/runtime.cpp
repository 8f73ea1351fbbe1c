/*
 * Binds the devices to one machine and passes console colour changes on to the graphics.
 */
#include "runtime/runtime.h"

#include "pc/machine.h"
#include "runtime/text.h"

namespace runtime {

Runtime::Runtime(pc::Machine& m, std::string command_tail)
    : console(m),
      files(m),
      sound(m),
      printer(m),
      clock(m),
      graphics(m, [](int number) { Raise(number); }),
      machine_(m),
      command_tail_(UCase(LTrim(command_tail))) {
  console.SetForegroundListener([this](int colour) { graphics.SetForeground(colour); });
}

// Closing comes first: if it raises an error, the generator, tune settings and console are left as
// they were.
void Runtime::ResetForRestart() {
  files.CloseAll();
  random.Reset();
  sound.Reset();
  console.Resync();
}

}  // namespace runtime
