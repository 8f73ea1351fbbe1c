// `tbx --help`: what a teacher setting up a class needs besides the options.
#include <gtest/gtest.h>

#include <string>

#include "host/session.h"

namespace {

TEST(UsageText, NamesTheEnvironmentVariablesTbxReads) {
  const std::string usage = host::UsageText();
  const auto section = usage.find("\nenvironment:\n");
  ASSERT_NE(section, std::string::npos);
  const std::string environment = usage.substr(section, usage.find("\n\n", section + 1) - section);
  for (const char* name : {"TBX_HOME", "TBX_PACKAGE_DIR", "XDG_DATA_HOME", "DISPLAY",
                           "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    EXPECT_NE(environment.find("\n  " + std::string(name) + " "), std::string::npos)
        << name << " in" << environment;
}

}  // namespace
