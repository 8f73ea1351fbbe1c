/*
 * Runs whole headless sessions from a key script and checks what a program inside the machine
 * makes of the scripted mouse. Watch and EditResult each register a small program in the
 * before_run hook, start it by name and expect it to end by itself. MouseWatcher reports through a
 * vector that Watch owns, while EditOnce reports through the text screen, which EditResult reads
 * back from the session result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/session.h"
#include "lib/system/library.h"
#include "lib/system/line_editor.h"
#include "lib/system/mouse.h"
#include "lib/system/text_screen.h"
#include "pc/machine.h"

namespace {

struct Sighting {
  int buttons, x, y;
  double ticks;
};

// Looks at the keyboard twice for each look at the mouse (as a reader that checks the ring and
// then reads a key does) until Esc; notes every change of the mouse it sees.
class MouseWatcher : public pc::Program {
 public:
  explicit MouseWatcher(std::vector<Sighting>& seen) : seen_(seen) {}
  pc::ExitStatus Run(pc::Machine& m, const std::string&) override {
    pc::Regs r;
    r.ax = 0x0000;
    m.Int(0x33, r);
    // No real reading has -1 buttons, so the first look is recorded even when the mouse has not
    // moved yet.
    Sighting last{-1, -1, -1, 0};
    for (;;) {
      r.ax = 0x0100;
      m.Int(0x16, r);
      r.ax = 0x0100;
      m.Int(0x16, r);
      // Function 1 only peeks and clears the zero flag when a key waits; function 0 then takes the
      // key out, or the next peek would find it again.
      if (!r.zero()) {
        r.ax = 0x0000;
        m.Int(0x16, r);
        if (r.al() == 27) return {};
      }
      r.ax = 0x0003;
      m.Int(0x33, r);
      if (r.bx != last.buttons || r.cx != last.x || r.dx != last.y) {
        last = {r.bx, r.cx, r.dx, m.TicksNow()};
        seen_.push_back(last);
      }
    }
  }

 private:
  std::vector<Sighting>& seen_;
};

std::vector<Sighting> Watch(const std::string& keys) {
  std::vector<Sighting> seen;
  host::SessionOptions options;
  options.frontend = "headless";
  options.program = "mousewatch";
  options.keys = keys;
  options.max_seconds = 60;
  host::SessionHooks hooks;
  hooks.before_run = [&](pc::Machine& m) {
    m.programs().Add("mousewatch", [&] { return std::make_unique<MouseWatcher>(seen); });
  };
  const host::SessionResult result = host::RunSession(options, hooks);
  EXPECT_EQ(result.end_reason, "program ended") << result.error;
  return seen;
}

TEST(HeadlessMouse, ClickIsSeenPressedThenReleasedAtItsCell) {
  const auto seen = Watch("{click left 3,5}{Esc}");
  ASSERT_GE(seen.size(), 3u);
  // Counted from the end, because the entries before the press include the watcher's first look.
  const Sighting& press = seen[seen.size() - 2];
  const Sighting& release = seen.back();
  EXPECT_EQ(press.buttons, 1);
  // Positions are in pixels of 8 by 8 cells counted from 1: column 5 gives (5-1)*8 = 32, row 3
  // gives (3-1)*8 = 16.
  EXPECT_EQ(press.x, 32);
  EXPECT_EQ(press.y, 16);
  EXPECT_EQ(release.buttons, 0);
  EXPECT_EQ(release.x, 32);
}

TEST(HeadlessMouse, HeldPressLastsItsWait) {
  const auto seen = Watch("{mouse 1,1}{press right}{wait 4}{release right}{Esc}");
  ASSERT_GE(seen.size(), 2u);
  const Sighting& press = seen[seen.size() - 2];
  const Sighting& release = seen.back();
  EXPECT_EQ(press.buttons, 2);
  EXPECT_EQ(release.buttons, 0);
  EXPECT_GE(release.ticks - press.ticks, 3.0);
  EXPECT_LE(release.ticks - press.ticks, 6.0);
}

TEST(HeadlessMouse, SameScriptSameSightings) {
  const std::string keys = "{click left 10,20}{wait 2}{click right 11,21}{Esc}";
  const auto a = Watch(keys), b = Watch(keys);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].buttons, b[i].buttons);
    // Exact equality of doubles holds only if the ticks come from the script and the machine, not
    // from wall time.
    EXPECT_EQ(a[i].ticks, b[i].ticks);
  }
}

// Edits a field on row 5 from column 10 and writes how editing ended on row 1.
class EditOnce : public pc::Program {
 public:
  pc::ExitStatus Run(pc::Machine& m, const std::string&) override {
    sys::Library lib(m);
    std::int16_t present = 0;
    sys::MouseInit(lib, present);
    std::string text = "abcd";
    std::int16_t used = 0, code = 0, row = 5, col = 10, cursor = 10;
    sys::EditLine(lib, text, used, code, 0, 0, 0x07, 0x70, row, col, cursor);
    const std::string result = text + " " + std::to_string(code) + " " + std::to_string(row) + "," +
                               std::to_string(col) + " " + std::to_string(cursor);
    sys::PrintAt(lib, result, 1, 1, 0x07);
    return {};
  }
};

std::string EditResult(const std::string& keys) {
  host::SessionOptions options;
  options.frontend = "headless";
  options.program = "editonce";
  options.keys = keys;
  options.max_seconds = 60;
  host::SessionHooks hooks;
  hooks.before_run = [](pc::Machine& m) {
    m.programs().Add("editonce", [] { return std::make_unique<EditOnce>(); });
  };
  const host::SessionResult result = host::RunSession(options, hooks);
  EXPECT_EQ(result.end_reason, "program ended") << result.error;
  // The report has only single spaces, so the first double space is the blank rest of row 1.
  return result.screen.substr(0, result.screen.find("  "));
}

TEST(HeadlessMouse, ClicksIntoTheLineEditor) {
  EXPECT_EQ(EditResult("{click left 6,12}"), "abcd 1000 6,12 10");
  // The field starts at column 10, so column 12 holds the c; the click puts the cursor there, X
  // overwrites it and the cursor moves on to 13.
  EXPECT_EQ(EditResult("{click left 5,12}X{Esc}"), "abXd 27 5,10 13");
  EXPECT_EQ(EditResult("{click right 5,11}"), "abcd 1001 5,11 10");
}

}  // namespace
