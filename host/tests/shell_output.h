// What a shell command writes on its standard output, for the tests that drive tmux.
#pragma once

#include <string>

namespace host_test {

std::string ShellOutput(const std::string& command);

}  // namespace host_test
