// The headless front end: feeds a key script into the machine at its polls, ends the run when
// the input is used up, and has no notion of wall time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/click_holder.h"
#include "host/headless/key_script.h"
#include "host/type_ahead.h"
#include "pc/host_link.h"

namespace host {

class HeadlessHost : public pc::HostLink {
 public:
  // A script command such as {printer 1 paper-out}; returns an error text or "".
  using Command = std::function<std::string(pc::Machine&, const std::vector<std::string>&)>;

  explicit HeadlessHost(std::vector<ScriptStep> steps);

  void OnPoll(pc::Machine& machine, pc::PollKind kind) override;
  std::uint64_t OnIdle(pc::Machine& machine, std::uint64_t until_cycle) override;

  void AddCommand(const std::string& name, Command command) {
    commands_[name] = std::move(command);
  }
  // Called at every poll before the script is advanced (a screen-reading test driver).
  void SetPollObserver(std::function<void(pc::Machine&, pc::PollKind)> observer) {
    poll_observer_ = std::move(observer);
  }
  bool script_done() const { return next_ >= steps_.size() && keys_.idle(); }
  // The first error a script command reported, if any.
  const std::string& error() const { return error_; }

  // Seconds of empty polling after the script ran out before the run ends.
  static constexpr double kQuietSeconds = 10.0;
  // How long a pointer step waits for the program to look at the mouse before the next one
  // goes ahead anyway (a program that does not read the mouse there).
  static constexpr std::uint64_t kPointerPatienceTicks = 9;

 private:
  void Advance(pc::Machine& machine, pc::PollKind kind);
  // Feeds the waiting key (or its Alt); true when the program got something to see.
  bool FeedKey(pc::Machine& machine, pc::PollKind kind);

  std::vector<ScriptStep> steps_;
  TypeAhead keys_;
  ClickHolder buttons_;
  bool release_waited_ = false;  // at the last poll, a release waited for the program
  int released_button_ = -1;     // the last button step released this button
  std::size_t next_ = 0;
  std::uint64_t wait_until_ = 0;
  std::optional<std::uint64_t> quiet_since_;
  std::map<std::string, Command> commands_;
  std::string error_;
  std::function<void(pc::Machine&, pc::PollKind)> poll_observer_;
  bool last_poll_was_mouse_ = false;
  bool pointer_unseen_ = false;  // the last pointer change has not been looked at yet
  std::uint64_t pointer_deadline_ = 0;
  std::uint64_t key_deadline_ = 0;  // a pointer step waits for a keyboard look until then
};

// The built-in script commands ({printer N STATE}).
void AddStandardCommands(HeadlessHost& host);

}  // namespace host
