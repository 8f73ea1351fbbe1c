// How a front end meets the running machine. The machine calls these at every poll point (a key,
// mouse or clock poll); the front end feeds input, holds virtual time to wall time, presents the
// screen, and may ask the machine to halt.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

enum class PollKind {
  kKeyboard,  // a program looked at the BIOS keyboard ring
  kMouse,     // a program asked the mouse driver for its state
  kClock,     // a program read the tick counter or the time of day
  kPrompt,    // the command interpreter waits for a line at its prompt
};

class HostLink {
 public:
  virtual ~HostLink() = default;
  // Before the machine looks: the front end may put keys into the ring or move the mouse.
  virtual void OnPoll(Machine& machine, PollKind kind) = 0;
  // The program found nothing and did nothing since its last poll: virtual time is about to
  // jump to `until_cycle`. An interactive front end sleeps until then or until input arrives.
  // Returns the cycle time moves on to: `until_cycle`, or the moment input arrived.
  virtual std::uint64_t OnIdle(Machine& machine, std::uint64_t until_cycle) = 0;
};

// Pointer input from a front end, in text cells of the current screen (1-based) or in the
// driver's pixel coordinates.
class PointerInput {
 public:
  virtual ~PointerInput() = default;
  virtual void MoveToCell(int row, int col) = 0;
  virtual void MoveToPixel(int x, int y) = 0;
  virtual void SetButton(int button, bool down) = 0;  // 0 left, 1 right, 2 middle
};

}  // namespace pc
