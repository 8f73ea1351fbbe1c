#include "pc/host_write.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {

std::string SystemError() {
  return std::strerror(errno);
}

std::string WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return SystemError();
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return "";
}

}  // namespace pc
