// One run of the machine as `tbx` makes it: settings, a front end, a program or the command
// interpreter, and the outputs (screen, attributes, PNG, log) written when the run ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pc/host_link.h"
#include "pc/settings.h"

namespace pc {
class Machine;
}

namespace host {

struct SessionOptions {
  pc::Settings settings;
  std::string frontend;  // window, terminal, headless; empty: chosen by what is there
  std::string keys;      // the key script
  std::string program;   // empty: the command interpreter
  std::vector<std::string> args;
  double max_seconds = 0;
  std::string screen_file, attrs_file, png_file, log_file;
  bool help = false;
};

struct SessionResult {
  // 0 ended, 2 wrong command line or setting or a program too big to start, 3 ended on a
  // run-time error
  int exit_status = 0;
  std::string screen, attrs, log;
  std::string error;  // what went wrong, for the user
  std::string end_reason;
};

// Parses the command line of `tbx`; returns false with an error text when it is wrong.
bool ParseCommandLine(const std::vector<std::string>& args, SessionOptions& options,
                      std::string& error);
std::string UsageText();

// Hooks for callers (tests, front ends) around the run.
struct SessionHooks {
  std::function<void(pc::Machine&)> before_run;  // after power-on, before the program starts
  std::function<void(pc::Machine&)> after_run;   // after the run, before the outputs
  // Headless runs: called at every poll before the key script is looked at, so that a test
  // driver can read the screen and answer (by pushing keys into the ring).
  std::function<void(pc::Machine&, pc::PollKind)> on_poll;
};

SessionResult RunSession(const SessionOptions& options, const SessionHooks& hooks = {});

// A front end other than the headless one: it makes itself the machine's host, calls `run`
// (which runs the program to its end) and returns "" or why it could not start. The window
// and the terminal are built in; a caller may register another under a name (or replace one).
using FrontEndRunner = std::function<std::string(pc::Machine&, const std::function<void()>& run)>;
// Returns the runner that had the name before.
FrontEndRunner RegisterFrontEnd(const std::string& name, FrontEndRunner runner);

}  // namespace host
