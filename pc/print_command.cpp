#include "pc/print_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/host_write.h"

extern char** environ;

namespace pc {

namespace {

// The last line the command wrote, for the message.
std::string LastLine(int fd) {
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size <= 0) return "";
  const off_t from = size > 512 ? size - 512 : 0;
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  if (::pread(fd, tail.data(), tail.size(), from) <= 0) return "";
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
  const auto start = tail.find_last_of('\n');
  return start == std::string::npos ? tail : tail.substr(start + 1);
}

// How often a waiting worker looks whether its command has ended.
constexpr auto kWaitStep = std::chrono::milliseconds(10);

std::atomic<bool> g_give_up_waiting{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}  // namespace

void GiveUpWaitingForPrintCommands() {
  g_give_up_waiting.store(true);
}

void ResumeWaitingForPrintCommands() {
  g_give_up_waiting.store(false);
}

CommandOutput::CommandOutput(std::string command, int seconds)
    : command_(std::move(command)), seconds_(seconds) {}

CommandOutput::~CommandOutput() {
  Finish(kFinishSeconds);
}

void CommandOutput::SetBackground(bool on) {
  background_ = on;
}

std::string CommandOutput::End(const std::string& job) {
  if (!HasInk(job)) return "";
  if (!background_) return Run(PrintedText(job));
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(PrintedText(job));
  }
  if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  wake_.notify_all();
  return "";
}

std::vector<std::string> CommandOutput::TakeFailures() {
  if (!failed_.load()) return {};
  std::lock_guard lock(mutex_);
  failed_ = false;
  std::vector<std::string> taken;
  taken.swap(failures_);
  return taken;
}

std::vector<std::string> CommandOutput::Finish(double seconds) {
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      give_up_at_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(seconds));
    }
    wake_.notify_all();
    worker_.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    give_up_at_.reset();
  }
  return TakeFailures();
}

void CommandOutput::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return !waiting_.empty() || stopping_; });
    if (waiting_.empty()) return;
    if (give_up_at_ && (g_give_up_waiting.load() || Clock::now() >= *give_up_at_)) {
      for (std::size_t i = 0; i < waiting_.size(); ++i)
        failures_.push_back("the command " + command_ + " never got the job before the run ended");
      waiting_.clear();
      failed_ = true;
      return;
    }
    const std::string text = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    const std::string err = Run(text);
    lock.lock();
    if (!err.empty()) {
      failures_.push_back(err);
      failed_ = true;
    }
  }
}

bool CommandOutput::PastGivingUp() {
  std::lock_guard lock(mutex_);
  return give_up_at_ && (g_give_up_waiting.load() || Clock::now() >= *give_up_at_);
}

std::string CommandOutput::Run(const std::string& text) {
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  const std::string err = input && output ? RunOver(text, fileno(input), fileno(output))
                                          : "cannot make a temporary file: " + SystemError();
  if (input) std::fclose(input);
  if (output) std::fclose(output);
  return err;
}

std::string CommandOutput::RunOver(const std::string& text, int input, int output) {
  if (std::string err = WriteAll(input, text); !err.empty())
    return "cannot hold the job for the command: " + err;
  ::lseek(input, 0, SEEK_SET);
  pid_t pid = 0;
  if (std::string err = Spawn(input, output, pid); !err.empty()) return err;
  int status = 0;
  if (std::string err = Wait(pid, status); !err.empty()) return err;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  std::string why = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                      : "signal " + std::to_string(WTERMSIG(status));
  if (std::string said = LastLine(output); !said.empty()) why += ": " + said;
  return "the command " + command_ + " failed (" + why + ")";
}

// `/bin/sh -c COMMAND` with the job on its standard input and its output in `output`. The
// command line is the user's own setting; what a program printed reaches the command only as
// that input.
std::string CommandOutput::Spawn(int input, int output, pid_t& pid) const {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, input, 0);
  posix_spawn_file_actions_adddup2(&files, output, 1);
  posix_spawn_file_actions_adddup2(&files, output, 2);
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  posix_spawnattr_t attrs;
  posix_spawnattr_init(&attrs);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attrs, &none);
  posix_spawnattr_setsigdefault(&attrs, &all);
  // A group of its own, so that a command that does not end can be ended with all it started.
  posix_spawnattr_setpgroup(&attrs, 0);
  posix_spawnattr_setflags(&attrs,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  char sh[] = "/bin/sh", dash_c[] = "-c";
  std::string line = command_;
  char* argv[] = {sh, dash_c, line.data(), nullptr};
  const int spawned = posix_spawn(&pid, sh, &files, &attrs, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attrs);
  return spawned == 0 ? "" : "cannot start " + command_ + ": " + std::strerror(spawned);
}

std::string CommandOutput::Wait(pid_t pid, int& status) {
  const auto until = Clock::now() + std::chrono::seconds(seconds_);
  std::string why;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return "";
    if (done < 0 && errno != EINTR) {
      why = "cannot wait for " + command_ + ": " + SystemError();
      break;
    }
    if (Clock::now() >= until) {
      why = "the command " + command_ + " did not end within " + std::to_string(seconds_) + " s";
      break;
    }
    if (PastGivingUp()) {
      why = "the command " + command_ +
            (g_give_up_waiting.load() ? " was still at work when the run was interrupted"
                                      : " had not finished when the run ended");
      break;
    }
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, kWaitStep);
  }
  ::kill(-pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return why;
}

}  // namespace pc
