// The last line of defence of the `tbx` process: an exception nobody expected ends the run with
// one clear line and an exit status of its own, after the front end has put the terminal back
// (it does so while the exception passes through it).
#pragma once

#include <functional>

namespace host {

inline constexpr int kUnexpectedErrorStatus = 4;

// Runs `body` and returns its exit status, or kUnexpectedErrorStatus after writing
// "tbx: unexpected error: ..." to standard error.
int ExitStatusOrUnexpectedError(const std::function<int()>& body);

}  // namespace host
