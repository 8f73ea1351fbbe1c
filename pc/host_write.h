#pragma once

#include <string>
#include <string_view>

namespace pc {

// The host's reason for the last failed call (errno as text).
std::string SystemError();

// Writes all of `data` to `fd`, going on after interrupted or partial writes; "" or why not.
std::string WriteAll(int fd, std::string_view data);

}  // namespace pc
