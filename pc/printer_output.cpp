#include "pc/printer_output.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "text/cp437.h"

extern char** environ;

namespace pc {

namespace {

std::string SystemError() {
  return std::strerror(errno);
}

// "" or why not.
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

// A job's file: appended to, or made afresh for the job. What a job could not finish writing
// is cut off again, and a file the job made is removed when nothing stays in it.
class FileOutput : public PrinterOutput {
 public:
  enum class Place { kAppend, kNewInFolder };
  FileOutput(std::string target, Place place, bool text, int port)
      : target_(std::move(target)), place_(place), text_(text), port_(port) {}
  ~FileOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }

  std::string Begin() override {
    if (fd_ >= 0) return "";
    if (place_ == Place::kAppend) {
      struct stat st;
      created_ = ::stat(target_.c_str(), &st) != 0;
      path_ = target_;
      fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
      if (fd_ < 0) return "cannot write " + path_ + ": " + SystemError();
      return "";
    }
    std::error_code ec;
    std::filesystem::create_directories(target_, ec);
    if (ec) return "cannot make the folder " + target_ + ": " + ec.message();
    created_ = true;
    for (int k = 1; k < 1000; ++k) {
      path_ = (std::filesystem::path(target_) / FileName(k)).string();
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return "";
      if (errno != EEXIST) return "cannot write " + path_ + ": " + SystemError();
    }
    return "cannot find a free name in " + target_;
  }

  std::string End(const std::string& job) override {
    if (fd_ < 0) return "";
    const std::string data = !text_ ? job : HasInk(job) ? PrintedText(job) : "";
    const off_t start = ::lseek(fd_, 0, SEEK_END);
    std::string err = WriteAll(fd_, data);
    if (!err.empty() && start >= 0) (void)::ftruncate(fd_, start);
    if (::close(fd_) != 0 && err.empty()) {
      err = SystemError();
      if (start >= 0) (void)::truncate(path_.c_str(), start);
    }
    fd_ = -1;
    struct stat st;
    if (created_ && ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
      ::unlink(path_.c_str());
    return err.empty() ? "" : "cannot write " + path_ + ": " + err;
  }

 private:
  // Named by the host's date and time, so that the newest printout comes last.
  std::string FileName(int k) const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::string name = "Ausdruck_";
    if (port_ > 0) name += "LPT" + std::to_string(port_ + 1) + "_";
    name += stamp;
    if (k > 1) name += "_" + std::to_string(k);
    return name + ".txt";
  }

  std::string target_;
  Place place_;
  bool text_;
  int port_;
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
};

// Each job is handed to `/bin/sh -c COMMAND` on its standard input. The command line is the
// user's own setting; what a program printed reaches the command only as that input.
class CommandOutput : public PrinterOutput {
 public:
  CommandOutput(std::string command, int seconds)
      : command_(std::move(command)), seconds_(seconds) {}

  std::string Begin() override { return ""; }

  std::string End(const std::string& job) override {
    if (!HasInk(job)) return "";
    std::FILE* input = std::tmpfile();
    std::FILE* output = std::tmpfile();
    std::string err = input && output ? Run(PrintedText(job), fileno(input), fileno(output))
                                      : "cannot make a temporary file: " + SystemError();
    if (input) std::fclose(input);
    if (output) std::fclose(output);
    return err;
  }

 private:
  std::string Run(const std::string& text, int input, int output) {
    if (std::string err = WriteAll(input, text); !err.empty())
      return "cannot hold the job for the command: " + err;
    ::lseek(input, 0, SEEK_SET);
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
    posix_spawnattr_setflags(
        &attrs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    char sh[] = "/bin/sh", dash_c[] = "-c";
    std::string line = command_;
    char* argv[] = {sh, dash_c, line.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, sh, &files, &attrs, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attrs);
    if (spawned != 0) return "cannot start " + command_ + ": " + std::strerror(spawned);
    int status = 0;
    if (std::string err = WaitUpTo(pid, status); !err.empty()) return err;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    std::string why = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status));
    if (std::string said = LastLine(output); !said.empty()) why += ": " + said;
    return "the command " + command_ + " failed (" + why + ")";
  }

  // Waits for the command to end within its time, its status in `status`; "" or why not (a
  // command past its time is ended with everything it started).
  std::string WaitUpTo(pid_t pid, int& status) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds_);
    for (;;) {
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) return "";
      if (done < 0 && errno != EINTR) return "cannot wait for " + command_ + ": " + SystemError();
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return "the command " + command_ + " did not end within " + std::to_string(seconds_) + " s";
  }

  // The last line the command wrote, for the message.
  static std::string LastLine(int fd) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size <= 0) return "";
    const off_t from = size > 512 ? size - 512 : 0;
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    if (::pread(fd, tail.data(), tail.size(), from) <= 0) return "";
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    const auto start = tail.find_last_of('\n');
    return start == std::string::npos ? tail : tail.substr(start + 1);
  }

  std::string command_;
  int seconds_;
};

}  // namespace

std::optional<std::string> ParsePrinterOutput(const std::string& text,
                                              PrinterDestination& destination) {
  using Kind = PrinterDestination::Kind;
  if (text.empty() || text == "none") {
    destination = {};
    return std::nullopt;
  }
  const auto colon = text.find(':');
  const std::string kind = text.substr(0, colon);
  Kind k;
  if (kind == "text")
    k = Kind::kText;
  else if (kind == "raw")
    k = Kind::kRaw;
  else if (kind == "folder")
    k = Kind::kFolder;
  else if (kind == "command")
    k = Kind::kCommand;
  else
    return "a printer output is text:FILE, raw:FILE, folder:DIR, command:CMD or none, not " + text;
  if (colon == std::string::npos || colon + 1 == text.size())
    return "the printer output " + kind + ": needs " +
           (k == Kind::kCommand  ? "a command"
            : k == Kind::kFolder ? "a folder"
                                 : "a file");
  destination.kind = k;
  destination.target = text.substr(colon + 1);
  return std::nullopt;
}

bool HasInk(std::string_view job) {
  for (char c : job) {
    const auto b = static_cast<unsigned char>(c);
    if (b > 0x20 && b != 0x7F) return true;
  }
  return false;
}

std::string PrintedText(std::string_view job) {
  std::string out;
  std::string line;  // code page 437
  std::size_t column = 0;
  auto end_line = [&] {
    out += text::cp437::ToUtf8(line);
    out += '\n';
    line.clear();
    column = 0;
  };
  auto put = [&](char c) {
    if (column < line.size()) {
      if (c != ' ') line[column] = c;  // a blank prints nothing over what stands there
    } else {
      line.resize(column, ' ');
      line += c;
    }
    ++column;
  };
  for (char c : job) {
    switch (c) {
      case '\r':
        column = 0;
        break;
      case '\n':
        end_line();
        break;
      case '\f':
        if (!line.empty()) end_line();
        out += '\f';
        column = 0;
        break;
      case '\b':
        if (column > 0) --column;
        break;
      case '\t':
        do put(' ');
        while (column % 8 != 0);
        break;
      default:
        put(c);
    }
  }
  if (!line.empty()) end_line();
  const auto last_page = out.find_last_of('\f');
  if (last_page != std::string::npos &&
      out.find_first_not_of('\n', last_page + 1) == std::string::npos)
    out.erase(last_page + 1);
  return out;
}

std::unique_ptr<PrinterOutput> PrinterOutput::Make(const PrinterDestination& destination,
                                                   int port) {
  using Kind = PrinterDestination::Kind;
  using Place = FileOutput::Place;
  switch (destination.kind) {
    case Kind::kNone:
      return nullptr;
    case Kind::kText:
      return std::make_unique<FileOutput>(destination.target, Place::kAppend, true, port);
    case Kind::kRaw:
      return std::make_unique<FileOutput>(destination.target, Place::kAppend, false, port);
    case Kind::kFolder:
      return std::make_unique<FileOutput>(destination.target, Place::kNewInFolder, true, port);
    case Kind::kCommand:
      return std::make_unique<CommandOutput>(destination.target, destination.command_seconds);
  }
  return nullptr;
}

}  // namespace pc
