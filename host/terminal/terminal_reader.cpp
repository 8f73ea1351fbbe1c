#include "host/terminal/terminal_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace host {

namespace {
std::atomic<int> g_wake_fd{-1};  // the write end of the running reader's wake pipe

void MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make a pipe");
}

void Poke(int fd) {
  if (fd < 0) return;
  const char b = 1;
  ssize_t ignored = write(fd, &b, 1);  // a full pipe wakes as well
  (void)ignored;
}
}  // namespace

TerminalReader::TerminalReader(int fd) : fd_(fd) {
  MakePipe(wake_);
  MakePipe(stop_);
  g_wake_fd = wake_[1];
  thread_ = std::thread([this] { Run(); });
}

TerminalReader::~TerminalReader() {
  g_wake_fd = -1;
  Poke(stop_[1]);
  thread_.join();
  for (int f : {wake_[0], wake_[1], stop_[0], stop_[1]}) close(f);
}

void TerminalReader::WakeFromSignal() {
  Poke(g_wake_fd.load());
}

void TerminalReader::Wake() {
  Poke(wake_[1]);
}

std::vector<TerminalReader::Chunk> TerminalReader::Take() {
  char drain[64];
  while (read(wake_[0], drain, sizeof drain) > 0) {
  }
  std::lock_guard lock(mutex_);
  std::vector<Chunk> out;
  out.swap(chunks_);
  return out;
}

bool TerminalReader::ended() {
  std::lock_guard lock(mutex_);
  return ended_;
}

void TerminalReader::Run() {
  // Signals go to the machine's thread, where they cut its wait short.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
  for (;;) {
    const int n = poll(fds, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || fds[1].revents) break;
    bool end = false;
    if (fds[0].revents & POLLIN) {
      char buffer[256];
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      const Clock::time_point now = Clock::now();
      if (got > 0) {
        std::lock_guard lock(mutex_);
        chunks_.push_back({std::string(buffer, static_cast<std::size_t>(got)), now});
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        end = true;
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      end = true;
    }
    if (end) {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    Wake();
    if (end) break;
  }
}

}  // namespace host
