// The names the installer takes from its catalogue.
#pragma once

#include <string>

namespace apps::install {

// A plain DOS 8.3 name without drive or path, no device.
bool IsDosFileName(const std::string& name);
// A catalogue target path: a two-character drive prefix, then "\NAME" one or more times.
bool IsTargetPath(const std::string& path);

}  // namespace apps::install
