// Reads the terminal's input on a thread of its own and notes when each chunk arrived, so
// that the decoder can tell bytes sent together from keys typed apart while the machine was
// busy. The machine's thread waits on wake_fd() (readable when input came, or after Wake()).
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

class TerminalReader {
 public:
  using Clock = std::chrono::steady_clock;
  struct Chunk {
    std::string bytes;
    Clock::time_point arrived;
  };

  // Starts reading `fd`. The stop signals stay with the other threads.
  explicit TerminalReader(int fd);
  ~TerminalReader();
  TerminalReader(const TerminalReader&) = delete;
  TerminalReader& operator=(const TerminalReader&) = delete;

  // What arrived since the last call.
  std::vector<Chunk> Take();
  // The input ended (the terminal hung up, or an error).
  bool ended();
  int wake_fd() const { return wake_[0]; }
  // Makes wake_fd() readable; safe in a signal handler.
  static void WakeFromSignal();

 private:
  void Run();
  void Wake();

  int fd_;
  int wake_[2] = {-1, -1};
  int stop_[2] = {-1, -1};
  std::mutex mutex_;
  std::vector<Chunk> chunks_;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace host
