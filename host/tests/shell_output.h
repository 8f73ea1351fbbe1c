// Shell commands and files as text, for the tests that run tbx and tmux.
#pragma once

#include <filesystem>
#include <string>

namespace host_test {

// What a shell command writes on its standard output.
std::string ShellOutput(const std::string& command);

// `s` as one word for /bin/sh, in single quotes.
std::string ShellQuote(const std::string& s);

// A file's bytes ("" when it cannot be read).
std::string FileText(const std::filesystem::path& file);

}  // namespace host_test
