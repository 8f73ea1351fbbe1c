#include "runtime/program.h"

#include "pc/machine.h"
#include "pc/program.h"
#include "runtime/machine_access.h"

namespace runtime {

namespace {

// The message stands on a row of its own of a text screen, light grey on black, so that it can
// be read whatever the program left on the screen: a graphics screen gives way to the text
// screen, and the rest of the message's row is blanked.
void ShowErrorMessage(Runtime& rt, int number) {
  Console& con = rt.console;
  if (rt.graphics.screen_mode() != 0 || !MachineAccess::Of(rt).video().mode().text) {
    rt.graphics.Screen(0);
    con.Resync();
  } else if (con.CursorColumn() != 1) {
    con.NewLine();
  }
  con.Color(7, 0);
  std::string line = "Laufzeitfehler " + std::to_string(number) + ": " + GermanErrorMessage(number);
  const auto width = static_cast<std::size_t>(con.columns());
  line.resize((line.size() + width - 1) / width * width, ' ');
  con.Print(line);
  con.NewLine();
}

void ReportUntrappedError(Runtime& rt, const RuntimeError& error) {
  // Files first, quietly: the error being reported is the one that counts.
  try {
    rt.files.CloseAll();
  } catch (const RuntimeError&) {
  } catch (const pc::ProgramTerminate&) {
    // A Ctrl+C met by the closing writes (BREAK ON): the program is ending already.
  }
  MachineAccess::Of(rt).Log("error",
                            std::to_string(error.number()) + " " + ErrorMessage(error.number()));
  ShowErrorMessage(rt, error.number());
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
