#include "runtime/program.h"

#include "pc/machine.h"

namespace runtime {

namespace {

void ReportUntrappedError(Runtime& rt, const RuntimeError& error) {
  // Files first, quietly: the error being reported is the one that counts.
  try {
    rt.files.CloseAll();
  } catch (const RuntimeError&) {
  }
  rt.machine.Log("error", std::to_string(error.number()) + " " + ErrorMessage(error.number()));
  if (rt.console.CursorColumn() != 1) rt.console.NewLine();
  rt.console.PrintLine("Run-time error " + std::to_string(error.number()) + ": " +
                       ErrorMessage(error.number()));
}

}  // namespace

pc::ExitStatus RunProgram(pc::Machine& machine, const std::string& tail,
                          const std::function<void(Runtime&)>& start) {
  Runtime rt(machine, tail);
  pc::ExitStatus status;
  try {
    for (;;) {
      try {
        start(rt);
        break;
      } catch (const Restart&) {
        rt.ResetForRestart();
      }
    }
    rt.files.CloseAll();
  } catch (const End& end) {
    status.code = end.code;
    try {
      rt.files.CloseAll();
    } catch (const RuntimeError& error) {
      ReportUntrappedError(rt, error);
      status.runtime_error = error.number();
    }
  } catch (const RuntimeError& error) {
    ReportUntrappedError(rt, error);
    status.runtime_error = error.number();
  }
  // Back at the DOS prompt the cursor shows again.
  rt.console.ShowCursor(true);
  return status;
}

}  // namespace runtime
