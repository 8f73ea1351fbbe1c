/*
 * Runs toolkit code on a virtual PC and feeds it from a key script. The constructor cuts the
 * script at each {snap NAME} and installs a link as the machine's host. While Run executes the
 * body, the machine's polls come back through that link to OnPoll, which applies due pointer
 * input, keeps a screen and moves to the next script part when one is finished, then hands the
 * poll to the current headless host. The text and attribute queries read either a kept screen or
 * the live one through the same two free functions.
 */
#include "lib/dialog/tests/toolkit_session.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/headless/key_script.h"
#include "lib/system/library.h"
#include "lib/system/mouse.h"
#include "runtime/program.h"
#include "text/cp437.h"

namespace dialog::testing {

// The machine holds this one host for the whole session while host_ is replaced from part to part,
// so calls go through the session and reach whichever host is current.
class ToolkitSession::Link : public pc::HostLink {
 public:
  explicit Link(ToolkitSession& session) : session_(session) {}
  void OnPoll(pc::Machine&, pc::PollKind kind) override { session_.OnPoll(kind); }
  std::uint64_t OnIdle(pc::Machine& machine, std::uint64_t until) override {
    return session_.host_->OnIdle(machine, until);
  }

 private:
  ToolkitSession& session_;
};

// Add actions before Run: next_timed_ is a plain index into the sorted list, and an entry sorted
// in below it would shift those already taken. The stable sort keeps actions for the same tick in
// the order they were added.
void ToolkitSession::AtTick(double tick, std::function<void(pc::PointerInput&)> action) {
  timed_.push_back({tick, std::move(action)});
  std::stable_sort(timed_.begin(), timed_.end(),
                   [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
}

void ToolkitSession::OnPoll(pc::PollKind kind) {
  const double now = machine_->TicksNow() - base_tick_;
  // One poll takes all actions that are due: with ticks 2.5 and 3, a poll at 3.2 runs both in that
  // order. Without a mouse driver they stay pending.
  while (next_timed_ < timed_.size() && timed_[next_timed_].tick <= now && mouse()) {
    timed_[next_timed_++].action(*mouse());
  }
  if (fine_time_) machine_->NoteOutput();
  // Only a part with another one behind it ends in a snapshot; two {snap} marks give three parts.
  if (part_ + 1 < parts_.size() && host_->script_done()) {
    // A few looks at an empty keyboard: a poll of the shift keys while the program still
    // answers the last key does not count alone.
    if (kind != pc::PollKind::kKeyboard || !machine_->keyboard().Empty()) return;
    // The first two empty looks return before the host sees them. Other kinds of poll neither
    // count nor reset the counter.
    if (++empty_looks_ < 3) return;
    empty_looks_ = 0;
    // The screen is kept before the next part gets a host, so none of that part's keys can show in
    // it. A name used twice keeps the later screen.
    snaps_[snap_names_[part_]] = Now();
    host_ = std::make_unique<host::HeadlessHost>(parts_[++part_]);
  }
  host_->OnPoll(*machine_, kind);
}

ToolkitSession::ToolkitSession(
    const std::string& keys, std::initializer_list<std::pair<std::string, std::string>> settings) {
  pc::Settings s;
  for (const auto& [key, value] : settings) s.Set(key, value);
  machine_ = std::make_unique<pc::Machine>(s);
  // The script runs in parts; each {snap NAME} keeps the screen once the part before it is used
  // up and the program looks at an empty keyboard again, that is when it has answered it.
  std::string rest = keys;
  for (;;) {
    const auto at = rest.find("{snap ");
    const std::string part = rest.substr(0, at);
    host::ParsedScript script = host::ParseKeyScript(part);
    if (!script.error.empty()) throw std::invalid_argument(script.error);
    parts_.push_back(std::move(script.steps));
    if (at == std::string::npos) break;
    const auto end = rest.find('}', at);
    if (end == std::string::npos) throw std::invalid_argument("unclosed {snap");
    // "{snap " has 6 characters. In "ab{snap box}x", at is 2 and end is 11, so the name is the 3
    // characters from 8, and "x" remains.
    snap_names_.push_back(rest.substr(at + 6, end - at - 6));
    rest = rest.substr(end + 1);
  }
  host_ = std::make_unique<host::HeadlessHost>(parts_[0]);
  link_ = std::make_unique<Link>(*this);
  machine_->SetHost(link_.get());
}

ToolkitSession::~ToolkitSession() {
  // link_ is destroyed before machine_, which would otherwise be left with a pointer to a dead
  // host.
  machine_->SetHost(nullptr);
}

void ToolkitSession::Run(const std::function<void(Toolkit&)>& body) {
  base_tick_ = std::floor(machine_->TicksNow());  // tick numbers count whole BIOS ticks
  try {
    status_ = runtime::RunProgram(*machine_, "", [&](runtime::Runtime& rt) {
      sys::Library lib(rt);
      Toolkit tk(lib, rt);
      std::int16_t present = 0;
      sys::MouseInit(lib, present);
      tk.MouseAvailable = present != 0 ? 1 : 0;
      body(tk);
    });
  } catch (const pc::MachineHalt&) {
    // On a halt the assignment to status_ never happens, so runtime_error() says nothing about
    // this run.
    halted_ = true;
  }
  // A snapshot whose steps were all taken when the program ended shows the screen it left.
  if (part_ + 1 < parts_.size() && host_->script_done()) snaps_[snap_names_[part_]] = Now();
}

Screen ToolkitSession::Now() {
  pc::Video& video = machine_->video();
  const std::uint16_t seg = video.PageSegment(video.active_page());
  Screen screen;
  for (int i = 0; i < 80 * 25; ++i) {
    // A cell is two bytes, character then attribute: row 2, column 1 is cell 80, at offsets 160
    // and 161.
    const auto off = static_cast<std::uint16_t>(i * 2);
    screen.chars += static_cast<char>(machine_->memory().Raw(pc::Memory::Linear(seg, off)));
    screen.attrs += static_cast<char>(
        machine_->memory().Raw(pc::Memory::Linear(seg, static_cast<std::uint16_t>(off + 1))));
  }
  return screen;
}

const Screen& ToolkitSession::Snap(const std::string& name) const {
  auto it = snaps_.find(name);
  if (it == snaps_.end()) throw std::out_of_range("no snapshot " + name);
  return it->second;
}

// Row 2, column 3 is index 82. A start off the end gives an empty string, a run over the end is
// cut short, and a run past column 80 goes on in the next row.
std::string TextOf(const Screen& screen, int row, int col, int n) {
  const auto at = static_cast<std::size_t>((row - 1) * 80 + col - 1);
  if (at >= screen.chars.size()) return "";
  return text::cp437::ToUtf8(screen.chars.substr(at, static_cast<std::size_t>(n)));
}

// Unlike TextOf, a run over the end of the screen fails as a whole. Reading bytes as unsigned
// keeps attributes in 0..255, apart from the -1.
int AttrRunOf(const Screen& screen, int row, int col, int n) {
  const auto at = static_cast<std::size_t>((row - 1) * 80 + col - 1);
  if (at >= screen.attrs.size()) return -1;
  const int first = static_cast<unsigned char>(screen.attrs[at]);
  for (int i = 1; i < n; ++i) {
    if (at + static_cast<std::size_t>(i) >= screen.attrs.size() ||
        static_cast<unsigned char>(screen.attrs[at + static_cast<std::size_t>(i)]) != first)
      return -1;
  }
  return first;
}

std::string ToolkitSession::Text(const std::string& snap, int row, int col, int n) const {
  return TextOf(Snap(snap), row, col, n);
}
std::string ToolkitSession::Text(int row, int col, int n) {
  return TextOf(Now(), row, col, n);
}
int ToolkitSession::Attr(const std::string& snap, int row, int col) const {
  return AttrRunOf(Snap(snap), row, col, 1);
}
int ToolkitSession::Attr(int row, int col) {
  return AttrRunOf(Now(), row, col, 1);
}
int ToolkitSession::AttrRun(const std::string& snap, int row, int col, int n) const {
  return AttrRunOf(Snap(snap), row, col, n);
}
int ToolkitSession::AttrRun(int row, int col, int n) {
  return AttrRunOf(Now(), row, col, n);
}

}  // namespace dialog::testing
