// Runs the package as `tbx` without a program does, in-process, on a fresh copy of the built
// drive C, with a screen-reading driver: a list of steps, each waiting for its screen and then
// typing its keys. A step fires only when its screen has stood for a clock tick of polls with
// the keyboard empty, so that a screen the program is just leaving does not count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/session.h"

namespace pc {
class Machine;
}

namespace inhalt_test {

struct Step {
  std::string what;                         // for failure messages
  std::function<bool(pc::Machine&)> ready;  // the screen this step waits for
  std::string keys;                         // characters and {Key} words
  bool repeat = false;                      // fires at every ready screen until the next is ready
  std::function<void(pc::Machine&)> fired;  // called as the keys go in
  // Keys read off the screen in place of `keys` (a repeating step's answers): "" for none yet.
  std::function<std::string(pc::Machine&)> answer;
};

// A host folder, removed with what it holds when its owner goes.
struct RemovedFolder {
  explicit RemovedFolder(std::filesystem::path p) : path(std::move(p)) {}
  ~RemovedFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

struct PackageRun {
  host::SessionResult result;
  std::filesystem::path drive_c;
  std::shared_ptr<const RemovedFolder> drive_c_owner;  // removes it when the last copy goes
  std::vector<std::string> unfinished;                 // steps the run never reached
  std::vector<std::string> log;
  // Directories (DOS form, "TBX\KP14") current at the first poll of each program started.
  std::vector<std::pair<std::string, std::string>> starts;
  std::string directory;  // the current directory at the last poll

  std::string File(const std::string& path) const;  // from the drive, "" when missing
  int Count(const std::string& log_text) const;     // log lines containing it
};

struct PackageOptions {
  std::uint16_t mailbox = 0;  // the display mailbox at power-on
  std::vector<std::pair<std::string, std::string>> settings;
  std::string drive_options = "hard";
  std::string script;   // the headless key script, besides the steps
  std::string program;  // started in place of the command interpreter (with the setting "cd")
  std::function<void(const std::filesystem::path&)> prepare;  // edits the drive copy
  std::function<void(pc::Machine&)> before;
  std::function<void(pc::Machine&)> after;
};

PackageRun RunPackage(std::vector<Step> steps, const PackageOptions& options = {});

// Screen tests for steps.
std::string Cells(pc::Machine& m, int row, int col, int count);
bool MenuOpen(pc::Machine& m, const std::string& chapter_status);  // " QV   - Utilities"
bool ScreenHas(pc::Machine& m, const std::string& utf8);
// The program the DOS runs now (from the event log), "" between programs.
std::string RunningProgram(pc::Machine& m);

inline const std::string kChapter0 = " QV   - Utilities";
inline const std::string kChapter1 = " KP01 - KESTRIN";

// What a step waits for: inhalt's menu with a chapter's status line, a text on the screen, a
// program running.
inline std::function<bool(pc::Machine&)> Menu(const std::string& status = kChapter0) {
  return [status](pc::Machine& m) { return MenuOpen(m, status); };
}
inline std::function<bool(pc::Machine&)> Shows(const std::string& text) {
  return [text](pc::Machine& m) { return ScreenHas(m, text); };
}
inline std::function<bool(pc::Machine&)> Running(const std::string& program) {
  return [program](pc::Machine& m) { return RunningProgram(m) == program; };
}

}  // namespace inhalt_test
