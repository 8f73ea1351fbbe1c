// The launch through a batch file and the keyboard buffer: the launcher writes "TBX-lad.bat",
// types its name and Enter into the BIOS keyboard buffer and ends; the command interpreter
// runs the batch file, which starts the chosen program and then the launcher again.
#pragma once

#include <string>
#include <vector>

namespace apps::inhalt {

inline constexpr const char* kLaunchBatchName = "TBX-lad.bat";

// The eight lines of the contents browser's batch file.
std::vector<std::string> BrowserLaunchLines(const std::string& directory,
                                            const std::string& command,
                                            const std::string& start_drive);

}  // namespace apps::inhalt
