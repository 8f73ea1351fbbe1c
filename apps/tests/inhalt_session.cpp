#include "apps/tests/inhalt_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>

#include "apps/tests/session_driver.h"
#include "host/headless/screen_dump.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace inhalt_test {

namespace fs = std::filesystem;

std::string Cells(pc::Machine& m, int row, int col, int count) {
  return apps_test::Cells(m, row, col, count);
}

bool MenuOpen(pc::Machine& m, const std::string& chapter_status) {
  return m.video().mode().text &&
         Cells(m, 1, 1, static_cast<int>(chapter_status.size())) == chapter_status &&
         Cells(m, 2, 4, 4) == "QV  " && Cells(m, 21, 1, 1) == "╔";
}

bool ScreenHas(pc::Machine& m, const std::string& utf8) {
  return m.video().mode().text && host::DumpScreenText(m).find(utf8) != std::string::npos;
}

std::string RunningProgram(pc::Machine& m) {
  const auto& lines = m.log().lines();
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const auto start = it->find(" start ");
    if (start != std::string::npos) return it->substr(start + 7);
    if (it->find(" end ") != std::string::npos) return "";
  }
  return "";
}

std::string PackageRun::File(const std::string& path) const {
  std::ifstream in(drive_c / path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int PackageRun::Count(const std::string& text) const {
  int n = 0;
  for (const auto& line : log) n += line.find(text) != std::string::npos;
  return n;
}

namespace {
constexpr std::uint64_t kSteadyCycles =
    static_cast<std::uint64_t>(pc::VirtualClock::kCyclesPerSecond / 18.2);

// Types a script of characters and {Key} words into the ring.
void Push(pc::Machine& m, const std::string& keys) {
  for (std::size_t i = 0; i < keys.size();) {
    if (keys[i] == '{') {
      const auto end = keys.find('}', i);
      apps_test::Press(m, keys.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      std::size_t j = i + 1;
      while (j < keys.size() && (static_cast<unsigned char>(keys[j]) & 0xC0) == 0x80) ++j;
      apps_test::Type(m, keys.substr(i, j - i));
      i = j;
    }
  }
}

fs::path FreshDriveC() {
  static std::atomic<int> counter{0};
  const fs::path dir = fs::temp_directory_path() / ("inhalt_test_" + std::to_string(::getpid()) +
                                                    "_" + std::to_string(counter++));
  fs::remove_all(dir);
  fs::copy(fs::path(TBX_BINARY_DIR) / "package" / "C", dir, fs::copy_options::recursive);
  return dir;
}
}  // namespace

PackageRun RunPackage(std::vector<Step> steps, const PackageOptions& o) {
  PackageRun run;
  run.drive_c = FreshDriveC();
  run.drive_c_owner = std::make_shared<const RemovedFolder>(run.drive_c);
  if (o.prepare) o.prepare(run.drive_c);
  host::SessionOptions options;
  options.frontend = "headless";
  options.keys = o.script;
  options.program = o.program;
  options.max_seconds = 3600;
  EXPECT_EQ(options.settings.Set("start_time", "10:00:00"), std::nullopt);
  EXPECT_EQ(options.settings.Set("drive.C", run.drive_c.string() + "," + o.drive_options),
            std::nullopt);
  for (const auto& [key, value] : o.settings) {
    if (auto err = options.settings.Set(key, value)) ADD_FAILURE() << *err;
  }
  std::size_t next = 0;
  std::optional<std::uint64_t> ready_since;
  std::string last_program;
  host::SessionHooks hooks;
  hooks.before_run = [&](pc::Machine& m) {
    m.memory().Write16(0x40, 0xF0, o.mailbox);
    if (o.before) o.before(m);
  };
  hooks.on_poll = [&](pc::Machine& m, pc::PollKind) {
    m.Attachment<pc::Dos>()->GetCurrentDirectory(0, run.directory);
    const std::string program = RunningProgram(m);
    if (program != last_program) {
      last_program = program;
      if (!program.empty()) {
        std::string dir;
        m.Attachment<pc::Dos>()->GetCurrentDirectory(0, dir);
        run.starts.emplace_back(program, dir);
      }
    }
    if (!m.keyboard().Empty()) {
      ready_since.reset();
      return;
    }
    // A repeating step gives way as soon as the next one's screen is there.
    while (next < steps.size()) {
      Step& step = steps[next];
      if (step.repeat && next + 1 < steps.size() && steps[next + 1].ready(m)) {
        ++next;
        ready_since.reset();
        continue;
      }
      const std::string keys = step.answer ? step.answer(m) : step.keys;
      if (!step.ready(m) || (step.answer && keys.empty())) {
        ready_since.reset();
        return;
      }
      const std::uint64_t now = m.clock().cycles();
      if (!ready_since) ready_since = now;
      if (now - *ready_since < kSteadyCycles) return;
      ready_since.reset();
      if (step.fired) step.fired(m);
      Push(m, keys);
      if (!step.repeat) ++next;
      return;
    }
  };
  hooks.after_run = [&](pc::Machine& m) {
    run.log = m.log().lines();
    if (o.after) o.after(m);
  };
  run.result = host::RunSession(options, hooks);
  EXPECT_EQ(run.result.error, "");
  for (std::size_t i = next; i < steps.size(); ++i) {
    if (!(steps[i].repeat && i + 1 == steps.size())) run.unfinished.push_back(steps[i].what);
  }
  return run;
}

}  // namespace inhalt_test
