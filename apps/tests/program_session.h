// Runs one program of the package headless, in-process, with a key script, and keeps what the
// end-to-end tests look at: the screen rows, attributes, tones and the event log.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/session.h"
#include "pc/machine.h"

namespace apps::testing {

struct ProgramRun {
  host::SessionResult result;
  std::vector<std::string> rows;       // row 1 at index 0, trailing blanks removed
  std::vector<std::string> attr_rows;  // two hex digits per cell
  std::vector<pc::ToneEvent> tones;
  std::uint8_t final_mode = 0;

  // Row `row` (1-based), trailing blanks removed.
  const std::string& Row(int row) const { return rows.at(static_cast<std::size_t>(row - 1)); }
  // The attribute byte of a cell (1-based), as two hex digits.
  std::string Attr(int row, int col) const {
    return attr_rows.at(static_cast<std::size_t>(row - 1))
        .substr(static_cast<std::size_t>(col - 1) * 2, 2);
  }
  // The characters of row `row` from `col` on (UTF-8; the screen is code page 437).
  std::string At(int row, int col, std::size_t count) const;
  // The frequencies of the tones, rounded to Hz.
  std::vector<int> Frequencies() const;
  bool Contains(const std::string& text) const;
};

struct RunOptions {
  std::vector<std::pair<std::string, std::string>> settings;
  std::function<void(pc::Machine&)> before;  // after power-on, before the program starts
  std::function<void(pc::Machine&)> after;   // when the run has ended
  // At every poll, before the key script: a driver that reads the screen and acts.
  std::function<void(pc::Machine&, pc::PollKind)> on_poll;
  double max_seconds = 3600;      // of virtual time from power-on
  std::vector<std::string> args;  // the program's command line
};

ProgramRun RunProgram(const std::string& program, const std::string& keys,
                      const RunOptions& options = {});

// Virtual seconds from power-on (at the default start time) to a tone's start.
double SecondsFromPowerOn(const pc::ToneEvent& tone);

}  // namespace apps::testing
