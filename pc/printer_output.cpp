#include "pc/printer_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "pc/host_write.h"
#include "pc/print_command.h"
#include "text/cp437.h"

namespace pc {

namespace {

// Data on its way to the disk: a write error the system holds back shows here.
std::string Sync(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return ::fdatasync(fd) == 0 ? "" : SystemError();
}

// The folder a file of `path` lies in.
std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// A file that jobs are appended to. Other runs may print into the same file: each job is
// written under a lock on the open file, and a job that cannot be written whole is cut back to
// where it began. The file is made by the first job that has something in it and is never
// removed, as another run may be writing it.
class AppendedFile : public PrinterOutput {
 public:
  AppendedFile(std::string path, bool text, double lock_seconds)
      : path_(std::move(path)), text_(text), lock_seconds_(lock_seconds) {}

  std::string Begin() override {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return "";
    }
    if (errno == ENOENT && ::access(FolderOf(path_).c_str(), W_OK | X_OK) == 0) return "";
    return "cannot write " + path_ + ": " + SystemError();
  }

  std::string End(const std::string& job) override {
    const std::string data = !text_ ? job : HasInk(job) ? PrintedText(job) : "";
    if (data.empty()) return "";
    const int fd = ::open(path_.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return "cannot write " + path_ + ": " + SystemError();
    std::string err = Lock(fd);
    if (err.empty()) {
      struct stat st;
      const off_t start = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
      err = WriteAll(fd, data);
      if (err.empty()) err = Sync(fd);
      if (!err.empty() && start >= 0) (void)::ftruncate(fd, start);
      err = err.empty() ? "" : "cannot write " + path_ + ": " + err;
    }
    ::close(fd);  // lets go of the lock
    return err;
  }

 private:
  // Another run holds the file only while it writes a job.
  std::string Lock(int fd) const {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration<double>(std::max(lock_seconds_, 0.0));
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return "";
      if (errno != EWOULDBLOCK && errno != EINTR)
        return "cannot lock " + path_ + ": " + SystemError();
      if (std::chrono::steady_clock::now() >= until)
        return "cannot write " + path_ + ": it is in use by another program";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::string path_;
  bool text_;
  double lock_seconds_;
};

// A text file a job in a folder, named by the host's date and time so that the newest comes
// last. The job is written under a hidden name and named only when it is whole.
class FolderOfPrintouts : public PrinterOutput {
 public:
  FolderOfPrintouts(std::string folder, int port) : folder_(std::move(folder)), port_(port) {}

  std::string Begin() override {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return "cannot make the folder " + folder_ + ": " + ec.message();
    if (::access(folder_.c_str(), W_OK | X_OK) != 0)
      return "cannot write into " + folder_ + ": " + SystemError();
    return "";
  }

  std::string End(const std::string& job) override {
    if (!HasInk(job)) return "";
    if (std::string err = Begin(); !err.empty()) return err;
    std::string hidden = (std::filesystem::path(folder_) / ".Ausdruck-XXXXXX").string();
    const int fd = ::mkostemp(hidden.data(), O_CLOEXEC);
    if (fd < 0) return "cannot write into " + folder_ + ": " + SystemError();
    std::string err = WriteAll(fd, PrintedText(job));
    if (err.empty()) err = Sync(fd);
    if (::close(fd) != 0 && err.empty()) err = SystemError();
    if (err.empty()) err = GiveName(hidden);
    if (!err.empty()) {
      ::unlink(hidden.c_str());  // a name of its own, made for this job
      return "cannot write into " + folder_ + ": " + err;
    }
    return "";
  }

 private:
  // The first free name of the second the job ended in; "" or why not.
  std::string GiveName(const std::string& hidden) const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (int k = 1; k < 1000; ++k) {
      const std::string name =
          (std::filesystem::path(folder_) / PrintoutFileName(port_, local, k)).string();
      if (::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return "";
      if (errno == EEXIST) continue;
      if (errno != EINVAL && errno != ENOSYS) return SystemError();
      // A file system that cannot rename without replacing: the name is taken first with a
      // file of this job's own, which the job then replaces.
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return SystemError();
      }
      ::close(fd);
      if (::rename(hidden.c_str(), name.c_str()) == 0) return "";
      const std::string err = SystemError();
      ::unlink(name.c_str());
      return err;
    }
    return "no free name is left for this second";
  }

  std::string folder_;
  int port_;
};

}  // namespace

// Returns nothing on success and the message on failure, when destination is left unchanged. Only
// kind and target are set for a real output, so command_seconds keeps the caller's value, while
// "none" resets the whole destination.
std::optional<std::string> ParsePrinterOutput(const std::string& text,
                                              PrinterDestination& destination) {
  using Kind = PrinterDestination::Kind;
  if (text.empty() || text == "none") {
    destination = {};
    return std::nullopt;
  }
  const auto colon = text.find(':');
  // Only the first colon splits: "command:echo a:b" has the target "echo a:b". Without a colon the
  // whole text is the kind, so a bare "raw" gets the message about the missing file.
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

std::string PrintoutFileName(int port, const std::tm& local, int k) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  std::string name = "Ausdruck_";
  if (port > 0) name += "LPT" + std::to_string(port + 1) + "_";
  name += stamp;
  // Numbered with three digits, so that the names of one second sort in their order.
  if (k > 1) {
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", k);
    name += number;
  }
  return name + ".txt";
}

bool HasInk(std::string_view job) {
  for (char c : job) {
    // Plain char may be signed; without the cast, code page 437 bytes from 0x80 up would be
    // negative and not count as ink.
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
  switch (destination.kind) {
    case Kind::kNone:
      return nullptr;
    case Kind::kText:
      return std::make_unique<AppendedFile>(destination.target, true, destination.lock_seconds);
    case Kind::kRaw:
      return std::make_unique<AppendedFile>(destination.target, false, destination.lock_seconds);
    case Kind::kFolder:
      return std::make_unique<FolderOfPrintouts>(destination.target, port);
    case Kind::kCommand:
      return std::make_unique<CommandOutput>(destination.target, destination.command_seconds);
  }
  return nullptr;
}

}  // namespace pc
