/*
 * Turns an exception that leaves the callable into text, so that both catch branches fall through
 * to one message and one return.
 */
#include "host/unexpected_error.h"

#include <cstdio>
#include <exception>
#include <string>

namespace host {

int ExitStatusOrUnexpectedError(const std::function<int()>& body) {
  std::string what;
  try {
    return body();
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an exception of unknown type";
  }
  std::fprintf(stderr, "tbx: unexpected error: %s\n", what.c_str());
  return kUnexpectedErrorStatus;
}

}  // namespace host
