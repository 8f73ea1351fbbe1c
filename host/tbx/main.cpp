// The `tbx` command: the TBX package on its virtual PC.
#include <iostream>

#include "host/session.h"
#include "host/unexpected_error.h"

namespace {

int Tbx(int argc, char** argv) {
  host::SessionOptions options;
  std::string error;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!host::ParseCommandLine(args, options, error)) {
    std::cerr << "tbx: " << error << "\n(tbx --help lists the options)\n";
    return 2;
  }
  if (options.help) {
    std::cout << host::UsageText();
    return 0;
  }
  host::SessionResult result = host::RunSession(options);
  // Also printed when the status is 0, as after a lost print job.
  if (!result.error.empty()) std::cerr << "tbx: " << result.error << "\n";
  return result.exit_status;
}

}  // namespace

int main(int argc, char** argv) {
  // RunSession lets exceptions other than a halt out of a run, after the terminal front end has
  // restored the screen; ExitStatusOrUnexpectedError receives them here.
  return host::ExitStatusOrUnexpectedError([&] { return Tbx(argc, argv); });
}
