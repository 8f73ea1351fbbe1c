// Runs toolkit code as a program on a fresh machine driven by the headless host: a key script
// in, the screen out. `{snap NAME}` in the script keeps the screen as it is once the program
// has answered the steps before it (it looks at an empty keyboard again).
//
//   ToolkitSession s("{snap box}x");
//   s.Run([&](Toolkit& tk) { ...; dialog::MessageBox(tk, 1, key, attr); });
//   EXPECT_EQ(s.Text("box", 21, 28, 3), "╔══");
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/headless_host.h"
#include "lib/dialog/toolkit.h"
#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/program.h"

namespace dialog::testing {

// The text screen's characters (code page 437) and attributes, 80 x 25.
struct Screen {
  std::string chars, attrs;
};

class ToolkitSession {
 public:
  explicit ToolkitSession(const std::string& keys,
                          std::initializer_list<std::pair<std::string, std::string>> settings = {});
  ~ToolkitSession();

  // Runs body inside a program start with a fresh Toolkit; the mouse is initialised first.
  // Returns when the body returns or the script is used up.
  void Run(const std::function<void(Toolkit&)>& body);

  // Pointer input at a tick counted from the BIOS tick in which Run starts (fractions allowed),
  // applied at the
  // first poll at or after it.
  void AtTick(double tick, std::function<void(pc::PointerInput&)> action);
  // Polls that find nothing cost their small amount instead of letting time jump to the next
  // tick, as on a real PC: a polling loop then runs many times within each tick, so that times
  // read in it are exact to the tick.
  void UseFineTime() { fine_time_ = true; }

  pc::Machine& machine() { return *machine_; }
  pc::MouseDriver* mouse() { return pc::MouseDriver::Of(*machine_); }
  bool halted() const { return halted_; }
  int runtime_error() const { return status_.runtime_error; }

  // The screen now, or as kept by {snap NAME}; n cells from row, col (1-based) as UTF-8.
  Screen Now();
  const Screen& Snap(const std::string& name) const;
  std::string Text(const std::string& snap, int row, int col, int n) const;
  std::string Text(int row, int col, int n);
  int Attr(const std::string& snap, int row, int col) const;
  int Attr(int row, int col);
  // Attributes of n cells as one value when they are all alike, -1 otherwise.
  int AttrRun(const std::string& snap, int row, int col, int n) const;
  int AttrRun(int row, int col, int n);

 private:
  class Link;
  struct Timed {
    double tick;
    std::function<void(pc::PointerInput&)> action;
  };
  void OnPoll(pc::PollKind kind);

  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<Link> link_;
  std::vector<Timed> timed_;
  std::vector<std::vector<host::ScriptStep>> parts_;
  std::vector<std::string> snap_names_;
  std::size_t part_ = 0;
  int empty_looks_ = 0;
  std::size_t next_timed_ = 0;
  double base_tick_ = 0;
  bool fine_time_ = false;
  std::unique_ptr<host::HeadlessHost> host_;
  std::map<std::string, Screen> snaps_;
  pc::ExitStatus status_;
  bool halted_ = false;
};

std::string TextOf(const Screen& screen, int row, int col, int n);
int AttrRunOf(const Screen& screen, int row, int col, int n);

}  // namespace dialog::testing
