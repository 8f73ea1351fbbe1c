#include "host/window/screenshot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/png_output.h"

namespace host {

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

ScreenshotResult WriteScreenshot(const pc::Frame& frame, std::time_t now,
                                 const std::string& folder) {
  char stamp[32];
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "tbx-%Y%m%d-%H%M%S", &local);
  const std::filesystem::path dir(folder);
  ScreenshotResult result;
  // A new file only, and never where a link leads: anyone who can write into the folder may
  // have put links under the coming names.
  constexpr int kTries = 1000;
  for (int n = 1;; ++n) {
    std::string name = stamp;
    if (n > 1) name += '-' + std::to_string(n);
    name += ".png";
    const std::string path = (dir / name).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST && n < kTries) continue;
    if (fd < 0) {
      result.error = "cannot write " + name + ": " + std::strerror(errno);
      return result;
    }
    std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "wb"));
    if (!file) {
      ::close(fd);
      result.error = "cannot write " + name;
      return result;
    }
    result.error = WritePng(frame, file.get(), name);
    if (result.error.empty()) result.name = name;
    return result;
  }
}

}  // namespace host
