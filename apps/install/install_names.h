// The names the installer takes from its catalogue and shows on its screens.
#pragma once

#include <cstdint>
#include <string>

namespace apps::install {

// A plain DOS 8.3 name without drive or path, no device.
bool IsDosFileName(const std::string& name);
// A catalogue target path: a two-character drive prefix, then "\NAME" one or more times.
bool IsTargetPath(const std::string& path);
// The adapter's name by display type code 1..11 (with its leading blank); "" otherwise.
std::string AdapterName(std::int16_t display_type);

}  // namespace apps::install
