/*
 * Runs a program in a headless session and turns what the session leaves into values that tests
 * can compare. RunProgram fills a ProgramRun in two stages: the end-of-run hook takes tones and
 * video mode from the machine, then the returned screen and attribute texts are split into rows. A
 * rejected setting or a session error is recorded as a test failure, yet the run is still
 * returned.
 */
#include "apps/tests/program_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "text/cp437.h"

namespace apps::testing {

namespace {
std::vector<std::string> Lines(const std::string& text, bool trim) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (trim) {
      const auto end = line.find_last_not_of(' ');
      // For "ab  " end is 1, so erasing starts at 2; a row of blanks gives npos and becomes empty.
      line.erase(end == std::string::npos ? 0 : end + 1);
    }
    lines.push_back(line);
  }
  return lines;
}
}  // namespace

std::string ProgramRun::At(int row, int col, std::size_t count) const {
  // In code page 437 one byte is one cell, so columns can index bytes; UTF-8 box characters or
  // umlauts would shift them.
  const std::string bytes = text::cp437::FromUtf8(Row(row));
  const auto from = static_cast<std::size_t>(col - 1);
  // Rows have lost their trailing blanks, so a column beyond the text yields "" where substr could
  // throw.
  if (from >= bytes.size()) return "";
  return text::cp437::ToUtf8(bytes.substr(from, count));
}

std::vector<int> ProgramRun::Frequencies() const {
  std::vector<int> out;
  for (const auto& t : tones) out.push_back(static_cast<int>(std::lround(t.frequency())));
  return out;
}

bool ProgramRun::Contains(const std::string& text) const {
  return result.screen.find(text) != std::string::npos;
}

double SecondsFromPowerOn(const pc::ToneEvent& tone) {
  // Ticks count from midnight and power-on is taken as 8:00, so a tone at 28805 s gives 5.
  constexpr double kPowerOnTicks = 8 * 3600 * pc::VirtualClock::kTicksPerSecond;
  return (tone.start_ticks - kPowerOnTicks) / pc::VirtualClock::kTicksPerSecond;
}

ProgramRun RunProgram(const std::string& program, const std::string& keys,
                      const RunOptions& run_options) {
  host::SessionOptions options;
  options.frontend = "headless";
  options.program = program;
  options.keys = keys;
  options.max_seconds = run_options.max_seconds;
  options.args = run_options.args;
  for (const auto& [key, value] : run_options.settings) {
    if (auto err = options.settings.Set(key, value)) ADD_FAILURE() << *err;
  }
  ProgramRun run;
  host::SessionHooks hooks;
  hooks.before_run = run_options.before;
  hooks.on_poll = run_options.on_poll;
  hooks.after_run = [&](pc::Machine& machine) {
    run.tones = machine.speaker().tones();
    run.final_mode = machine.video().mode().mode;
    if (run_options.after) run_options.after(machine);
  };
  run.result = host::RunSession(options, hooks);
  EXPECT_EQ(run.result.error, "") << program;
  run.rows = Lines(run.result.screen, true);
  // Left untrimmed, since Attr finds a cell by its offset of two digits per column.
  run.attr_rows = Lines(run.result.attrs, false);
  return run;
}

}  // namespace apps::testing
