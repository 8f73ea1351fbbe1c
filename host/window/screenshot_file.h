// The window's screenshot key: what the window shows, as a new PNG file named by the local time.
#pragma once

#include <ctime>
#include <string>

namespace pc {
struct Frame;
}

namespace host {

struct ScreenshotResult {
  std::string name;   // the file's name in the folder, when written
  std::string error;  // why it was not, or ""
};

// Writes `frame` into `folder` as tbx-YYYYmmdd-HHMMSS.png for the local time `now`, or
// tbx-YYYYmmdd-HHMMSS-2.png and so on where that name is taken.
ScreenshotResult WriteScreenshot(const pc::Frame& frame, std::time_t now,
                                 const std::string& folder = ".");

}  // namespace host
