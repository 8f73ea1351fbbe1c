/*
 * Runs a DOS command prompt and batch files on top of the machine's DOS and BIOS services. Run
 * executes the start-up batch if there is one, then loops: show the prompt, read a line key by
 * key, execute it. RunLine tries a drive change, then an internal command, then a program or batch
 * file found through PATH. Starting a batch only places its lines on a stack; RunBatches takes
 * them one at a time, substitutes parameters and hands them back to RunLine, so GOTO, SHIFT and
 * EXIT work by changing that stack.
 */
#include "pc/shell/shell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/bios_data.h"
#include "pc/dos/dos.h"
#include "pc/dos/names.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr std::size_t kMaxLine = 127;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Drops leading blanks and also = ; and , which separate arguments here like blanks, so "=C:\DOS"
// behind PATH becomes "C:\DOS".
std::string TrimLeft(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (IsBlank(s[i]) || s[i] == '=' || s[i] == ';' || s[i] == ',')) ++i;
  return s.substr(i);
}

std::string Trim(const std::string& s) {
  std::string out = TrimLeft(s);
  while (!out.empty() && IsBlank(out.back())) out.pop_back();
  return out;
}

// Where a program name ends on a command line.
bool EndsName(char c) {
  return std::strchr(" \t/,;=+<>|", c) != nullptr;
}

std::vector<std::string> SplitArgs(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (IsBlank(c) || c == ',' || c == ';' || c == '=') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string Extension(const std::string& name) {
  const auto slash = name.find_last_of("\\/:");
  const auto dot = name.rfind('.');
  // A dot before the last separator belongs to a directory: "..\GAME" and "A.B\GAME" have no
  // extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return dos::Upper(name.substr(dot + 1));
}

std::string TwoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

}  // namespace

// The machine must already have its Dos attached, since the reference to it is taken here.
Shell::Shell(Machine& machine) : machine_(machine), dos_(*machine.Attachment<Dos>()) {}

void Shell::Print(const std::string& text) {
  dos_.ConsoleWrite(text);
}

std::string Shell::Prompt() {
  Drive* d = dos_.drive(dos_.CurrentDrive());
  const std::string dir = d ? d->current_dir() : "";
  return std::string(1, static_cast<char>('A' + dos_.CurrentDrive())) + ":\\" + dir + ">";
}

std::string Shell::ReadLine() {
  // DOS line editing: characters are echoed, Backspace takes one back, Esc drops the line.
  std::string line;
  for (;;) {
    // The prompt poll tells the front end that the interpreter waits for a line (a headless
    // run ends here when its keys are used up); the key itself comes through INT 16h.
    machine_.Poll(PollKind::kPrompt);
    Regs r;
    // Function 01h only looks: the zero flag means no key is waiting, and the loop goes back to
    // poll the machine again. Function 00h then takes the key out of the buffer.
    r.set_ah(0x01);
    machine_.Int(0x16, r);
    if (r.zero()) continue;
    r.set_ah(0x00);
    machine_.Int(0x16, r);
    const std::uint16_t key = r.ax;
    const auto c = static_cast<char>(key & 0xFF);
    if (c == '\r') {
      Print("\r\n");
      return line;
    }
    if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        Print("\b \b");
      }
    } else if (c == 27) {
      Print("\\\r\n");
      line.clear();
    } else if ((key & 0xFF) == 0 || (key & 0xFF) == 0xE0) {
      // an extended key edits nothing here
    } else if (line.size() < kMaxLine) {
      line += c;
      Print(std::string(1, c));
    }
  }
}

void Shell::Run() {
  std::uint8_t attr;
  if (dos_.GetAttributes("C:\\AUTOEXEC.BAT", attr) == 0 && !(attr & dos::kDirectory)) {
    StartBatch("C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT", "", false);
    RunBatches(0);
  }
  while (!exited_) {
    // A batch may have left ECHO OFF behind; each round of the prompt starts with it on.
    echo_ = true;
    int row, col;
    machine_.video().CursorPosition(machine_.video().active_page(), row, col);
    if (col != 0) Print("\r\n");
    Print(Prompt());
    Execute(ReadLine());
    if (!exited_) {
      machine_.video().CursorPosition(machine_.video().active_page(), row, col);
      // Puts a line end after a command unless the cursor is at the top left corner, where CLS
      // leaves it.
      if (row != 0 || col != 0) Print("\r\n");
    }
  }
}

void Shell::Execute(const std::string& line) {
  // If the line names a batch file without CALL, RunLine only stacks it; the next call runs it to
  // its end.
  RunLine(line);
  RunBatches(0);
}

// Runs lines until the stack is no deeper than `floor`. Floor 0 empties it; a floor of 1 with two
// batches stacked finishes the upper one and leaves the lower waiting at its next line, which is
// how CALL comes back.
void Shell::RunBatches(std::size_t floor) {
  while (batches_.size() > floor && !exited_) {
    Batch& top = batches_.back();
    if (top.next >= top.lines.size()) {
      batches_.pop_back();
      continue;
    }
    // next moves on before the line runs, so a GOTO in it can set a new position. The line may
    // also push, replace or remove batches, after which `top` may no longer be valid; it is not
    // used past this point.
    std::string line = Substitute(top.lines[top.next++], top);
    std::string body = TrimLeft(line);
    const bool silent = !body.empty() && body[0] == '@';
    if (silent) body = TrimLeft(body.substr(1));
    if (Trim(body).empty()) continue;
    if (body[0] == ':') continue;  // a label
    machine_.Log("batch", body);
    if (echo_ && !silent) Print("\r\n" + Prompt() + body + "\r\n");
    RunLine(body);
  }
}

// Replaces %% by a percent sign, %0 to %9 by batch arguments and %NAME% by the environment. With
// arguments RUN and X, "%1%2 %%" becomes "X %", as a missing argument gives nothing.
std::string Shell::Substitute(const std::string& line, const Batch& batch) const {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char n = line[i + 1];
    if (n == '%') {
      out += '%';
      ++i;
    } else if (n >= '0' && n <= '9') {
      const std::size_t k = static_cast<std::size_t>(n - '0');
      if (k < batch.args.size()) out += batch.args[k];
      ++i;
    } else {
      const auto end = line.find('%', i + 1);
      if (end == std::string::npos) {
        out += line[i];
        continue;
      }
      const std::string name = dos::Upper(line.substr(i + 1, end - i - 1));
      auto& env = const_cast<Dos&>(dos_).environment();
      // Using find instead of [] keeps an unset name from adding an empty entry; it expands to
      // nothing.
      if (auto it = env.find(name); it != env.end()) out += it->second;
      i = end;
    }
  }
  return out;
}

void Shell::RunLine(const std::string& raw) {
  std::string line = TrimLeft(raw);
  if (!line.empty() && line[0] == '@') line = TrimLeft(line.substr(1));
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (Trim(line).empty()) return;

  // Drive changes: "X:" and "X:\", with blanks behind them.
  if (line.size() >= 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0]))) {
    std::string rest = Trim(line.substr(2));
    if (rest.empty() || rest == "\\") {
      const int d = dos::UpperChar(line[0]) - 'A';
      const std::uint8_t before = dos_.CurrentDrive();
      if (d >= dos_.DriveCount()) {
        Print("Invalid drive specification\r\n");
        return;
      }
      dos_.SelectDrive(static_cast<std::uint8_t>(d));
      std::string cwd;
      // Asking for the current directory shows whether the new drive answers. If it does not, the
      // former drive is selected again and the line ends with no message from here.
      if (dos_.GetCurrentDirectory(0, cwd) != 0) {
        dos_.SelectDrive(before);
        return;
      }
      if (rest == "\\") dos_.ChangeDirectory("\\");
      return;
    }
  }

  std::size_t end = 0;
  while (end < line.size() && !EndsName(line[end])) ++end;
  std::string name = line.substr(0, end);
  std::string rest = line.substr(end);
  // Internal commands may be followed directly by a backslash or a dot: "CD\TBX", "CD..".
  static const char* kInternal[] = {"CHDIR", "MKDIR", "RMDIR", "ERASE", "SHIFT", "CALL", "ECHO",
                                    "EXIT",  "GOTO",  "PATH",  "TYPE",  "PAUSE", "CLS",  "DEL",
                                    "DIR",   "REM",   "SET",   "VER",   "CD",    "MD",   "RD"};
  const std::string upper = dos::Upper(name);
  // Splits a command from a path stuck to it: "CD.." has a dot at index 2, so CD runs with "..".
  // Requiring the backslash or dot keeps longer names such as CDPLAY out.
  for (const char* cmd : kInternal) {
    const std::size_t n = std::strlen(cmd);
    if (upper.size() > n && upper.compare(0, n, cmd) == 0 &&
        (upper[n] == '\\' || upper[n] == '.')) {
      if (RunInternal(cmd, line.substr(n))) return;
    }
  }
  if (RunInternal(upper, rest)) return;
  RunExternal(name, rest, false);
}

// Returns whether `name` is an internal command, not whether it succeeded; false makes RunLine
// look for a program, so internal commands come before files of the same name.
bool Shell::RunInternal(const std::string& name, const std::string& rest) {
  const std::string arg = Trim(rest);
  if (name == "REM") return true;
  if (name == "ECHO") {
    // One separator is dropped and the rest printed as typed. "ECHO." arrives with rest ".", which
    // leaves an empty text and prints a blank line, while bare ECHO reports its state.
    const std::string text = rest.empty() ? "" : rest.substr(1);
    const std::string word = dos::Upper(Trim(text));
    if (rest.empty() || (Trim(rest).empty() && rest[0] != '.')) {
      Print(std::string("ECHO is ") + (echo_ ? "on" : "off") + "\r\n");
    } else if (word == "OFF") {
      echo_ = false;
    } else if (word == "ON") {
      echo_ = true;
    } else {
      Print(text + "\r\n");
    }
    return true;
  }
  if (name == "CD" || name == "CHDIR") {
    Cd(arg);
    return true;
  }
  if (name == "MD" || name == "MKDIR") {
    if (arg.empty()) {
      Print("Required parameter missing\r\n");
    } else if (dos_.MakeDirectory(arg)) {
      Print("Unable to create directory\r\n");
    }
    return true;
  }
  if (name == "RD" || name == "RMDIR") {
    if (dos_.RemoveDirectory(arg))
      Print("Invalid path, not directory,\r\nor directory not empty\r\n");
    return true;
  }
  if (name == "DEL" || name == "ERASE") {
    dos::FindBlock b;
    std::string dir = arg.substr(0, arg.find_last_of("\\:") + 1);
    if (arg.find_last_of("\\:") == std::string::npos) dir.clear();
    // The names are gathered before the first deletion so that the search does not run over a
    // directory that is changing. They come without a path, so the one from the argument is put in
    // front.
    std::vector<std::string> names;
    for (auto err = dos_.FindFirst(arg, 0, b); err == 0; err = dos_.FindNext(b))
      names.push_back(b.name());
    if (names.empty()) Print("File not found\r\n");
    for (const auto& n : names) dos_.Delete(dir + n);
    return true;
  }
  if (name == "CLS") {
    Cls();
    return true;
  }
  if (name == "PATH") {
    Path(rest);
    return true;
  }
  if (name == "SET") {
    Set(rest);
    return true;
  }
  if (name == "CALL") {
    std::string line = TrimLeft(rest);
    std::size_t end = 0;
    while (end < line.size() && !EndsName(line[end])) ++end;
    if (end > 0) RunExternal(line.substr(0, end), line.substr(end), true);
    return true;
  }
  if (name == "DIR") {
    Dir(arg);
    return true;
  }
  if (name == "TYPE") {
    Type(arg);
    return true;
  }
  if (name == "VER") {
    char b[64];
    std::snprintf(b, sizeof b, "\r\nMS-DOS Version %d.%02d\r\n", dos_.version_major(),
                  dos_.version_minor());
    Print(b);
    return true;
  }
  if (name == "PAUSE") {
    Print("Press any key to continue . . .");
    Regs k;
    k.set_ah(0x00);
    machine_.Int(0x16, k);
    Print("\r\n");
    return true;
  }
  if (name == "GOTO") {
    Goto(arg);
    return true;
  }
  if (name == "SHIFT") {
    // Argument 0, the batch's own name, is shifted out as well, so %0 then gives what %1 gave.
    if (!batches_.empty() && !batches_.back().args.empty())
      batches_.back().args.erase(batches_.back().args.begin());
    return true;
  }
  if (name == "IF") {
    If(rest);
    return true;
  }
  if (name == "EXIT") {
    exited_ = true;
    // Emptying the stack drops the calling batches too, and exited_ ends the loops of RunBatches
    // and Run.
    batches_.clear();
    return true;
  }
  return false;
}

std::string Shell::FindProgram(const std::string& name) {
  // With an extension only that file; without one .COM, .EXE and .BAT in turn; in the current
  // directory first, then along PATH (unless the name carries a path of its own).
  const std::string ext = Extension(name);
  std::vector<std::string> candidates;
  if (ext.empty()) {
    for (const char* e : {".COM", ".EXE", ".BAT"}) candidates.push_back(name + e);
  } else if (ext == "COM" || ext == "EXE" || ext == "BAT") {
    candidates.push_back(name);
  } else {
    return "";
  }
  std::vector<std::string> dirs = {""};
  if (name.find_first_of("\\:") == std::string::npos) {
    // Reading PATH with [] makes an empty entry when there is none; the listing in Set skips empty
    // values.
    std::string path = dos_.environment()["PATH"];
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t semi = path.find(';', start);
      if (semi == std::string::npos) semi = path.size();
      std::string dir = Trim(path.substr(start, semi - start));
      if (!dir.empty()) dirs.push_back(dir.back() == '\\' ? dir : dir + "\\");
      start = semi + 1;
    }
  }
  // Directories come before extensions: GAME.BAT in the current directory wins over GAME.COM along
  // PATH.
  for (const auto& dir : dirs) {
    for (const auto& c : candidates) {
      std::uint8_t attr;
      if (dos_.GetAttributes(dir + c, attr) == 0 && !(attr & dos::kDirectory)) return dir + c;
    }
  }
  return "";
}

void Shell::RunExternal(const std::string& name, const std::string& tail, bool call) {
  const std::string path = FindProgram(name);
  if (path.empty()) {
    Print("Bad command or file name\r\n");
    return;
  }
  if (Extension(path) == "BAT") {
    StartBatch(path, name, tail, call);
    if (call) RunBatches(batches_.size() - 1);
    return;
  }
  const std::uint16_t err =
      dos_.Exec(path, tail.substr(0, std::min<std::size_t>(tail.size(), 126)));
  // Just the low byte is kept, which is what IF ERRORLEVEL compares; it is taken even when Exec
  // reports an error.
  error_level_ = dos_.TakeExitStatus() & 0xFF;
  if (err == dos::kInsufficientMemory) {
    Print("Program too big to fit in memory\r\n");
  } else if (err == dos::kBadFormat) {
    Print("Error in EXE file\r\n");
  } else if (err) {
    Print("Bad command or file name\r\n");
  }
}

// Reads the whole file into memory and closes it before a line runs, so the batch goes on
// unchanged if its file is altered or deleted meanwhile.
bool Shell::StartBatch(const std::string& dos_path, const std::string& name,
                       const std::string& tail, bool call) {
  std::uint16_t h;
  if (dos_.Open(dos_path, dos::kOpenRead, h)) {
    Print("Batch file missing\r\n");
    return false;
  }
  std::string text;
  std::vector<std::uint8_t> buffer(4096);
  std::uint16_t n;
  while (dos_.Read(h, buffer, n) == 0 && n > 0) text.append(buffer.begin(), buffer.begin() + n);
  dos_.Close(h);
  // Ctrl-Z marks the end of a DOS text file; what follows it is dropped.
  if (auto eof = text.find('\x1A'); eof != std::string::npos) text.resize(eof);
  Batch batch;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      batch.lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) batch.lines.push_back(cur);
  batch.args.push_back(name);
  for (auto& a : SplitArgs(tail)) batch.args.push_back(a);
  if (!call && !batches_.empty()) {
    batches_.back() = std::move(batch);  // a batch named without CALL replaces the running one
  } else {
    batches_.push_back(std::move(batch));
  }
  return true;
}

void Shell::Goto(const std::string& arg) {
  if (batches_.empty()) return;
  std::string label = dos::Upper(arg);
  if (!label.empty() && label[0] == ':') label.erase(0, 1);
  Batch& b = batches_.back();
  // The search starts at the top, so jumps go backwards as well, and the first of two equal labels
  // wins. It looks at the lines as stored, before substitution.
  for (std::size_t i = 0; i < b.lines.size(); ++i) {
    const std::string line = TrimLeft(b.lines[i]);
    if (line.empty() || line[0] != ':') continue;
    std::string name = line.substr(1);
    const auto end = name.find_first_of(" \t");
    if (end != std::string::npos) name.resize(end);
    if (dos::Upper(name) == label) {
      b.next = i + 1;
      return;
    }
  }
  Print("Label not found\r\n");
  // An unknown label ends this batch: RunBatches finds no line left and removes it.
  b.next = b.lines.size();
}

void Shell::If(const std::string& rest) {
  // IF [NOT] ERRORLEVEL n command, IF [NOT] EXIST file command, IF [NOT] a==b command.
  std::string text = TrimLeft(rest);
  // Takes the next word off `text`, so whatever is left after the condition is the command.
  auto word = [&text] {
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    std::string w = text.substr(0, end);
    text = TrimLeft(text.substr(end));
    return w;
  };
  bool negate = false;
  std::string first = word();
  if (dos::Upper(first) == "NOT") {
    negate = true;
    first = word();
  }
  bool condition;
  const std::string kind = dos::Upper(first);
  if (kind == "ERRORLEVEL") {
    // True for the given level and above: after exit code 3, ERRORLEVEL 2 holds and ERRORLEVEL 4
    // does not.
    condition = error_level_ >= std::atoi(word().c_str());
  } else if (kind == "EXIST") {
    dos::FindBlock b;
    condition = dos_.FindFirst(word(), 0x06, b) == 0;
  } else {
    // first holds "a==b" (or "a==" with b behind blanks)
    std::string cond = first;
    while (cond.find("==") == std::string::npos && !text.empty()) cond += word();
    const auto eq = cond.find("==");
    if (eq == std::string::npos) {
      Print("Syntax error\r\n");
      return;
    }
    std::string right = cond.substr(eq + 2);
    // In "a== b" the first word ends at the blank, so the right side is the next word. The
    // comparison distinguishes case, unlike the keywords.
    if (right.empty()) right = word();
    condition = cond.substr(0, eq) == right;
  }
  // The inequality applies NOT. The command goes through RunLine, so it may be another IF or start
  // a batch.
  if (condition != negate) RunLine(text);
}

void Shell::Cd(const std::string& arg) {
  // Without a directory, or with only a drive, the current directory is shown. GetCurrentDirectory
  // counts drives from 1 for A, with 0 for the current one, hence d + 1 below.
  if (arg.empty() || (arg.size() == 2 && arg[1] == ':')) {
    int d = dos_.CurrentDrive();
    if (!arg.empty()) d = dos::UpperChar(arg[0]) - 'A';
    std::string cwd;
    if (d < 0 || d >= dos_.DriveCount()) {
      Print("Invalid drive specification\r\n");
    } else if (dos_.GetCurrentDirectory(static_cast<std::uint8_t>(d + 1), cwd) == 0) {
      Print(std::string(1, static_cast<char>('A' + d)) + ":\\" + cwd + "\r\n");
    }
    return;
  }
  if (dos_.ChangeDirectory(arg)) Print("Invalid directory\r\n");
}

void Shell::Cls() {
  Memory& m = machine_.memory();
  const int cols = m.Read16(bda::kSegment, bda::kColumns);
  const int rows = m.Read8(bda::kSegment, bda::kRows) + 1;
  Regs r;
  // Function 06h with a line count of 0 blanks the window from cx to dx in attribute 07h; on an 80
  // by 25 screen dx is row 24, column 79.
  r.ax = 0x0600;
  r.set_bh(0x07);
  r.cx = 0;
  r.set_dh(static_cast<std::uint8_t>(rows - 1));
  r.set_dl(static_cast<std::uint8_t>(cols - 1));
  machine_.Int(0x10, r);
  r = Regs{};
  // Scrolling leaves the cursor where it was, so function 02h moves it to the top left of the
  // active page.
  r.set_ah(0x02);
  r.set_bh(m.Read8(bda::kSegment, bda::kActivePage));
  r.dx = 0;
  machine_.Int(0x10, r);
}

void Shell::Path(const std::string& rest) {
  std::string arg = TrimLeft(rest);
  while (!arg.empty() && IsBlank(arg.back())) arg.pop_back();
  auto& env = dos_.environment();
  // TrimLeft removes a lone ; or =, so `rest` has to tell "PATH ;", which clears the path, from a
  // bare PATH, which shows it.
  if (arg.empty() && (rest.empty() || rest.find_first_of("=;") == std::string::npos)) {
    const std::string path = env["PATH"];
    Print(path.empty() ? "No Path\r\n" : "PATH=" + path + "\r\n");
    return;
  }
  env["PATH"] = dos::Upper(arg);
}

void Shell::Set(const std::string& rest) {
  const std::string arg = TrimLeft(rest);
  auto& env = dos_.environment();
  const auto eq = arg.find('=');
  if (eq == std::string::npos) {
    for (const auto& [k, v] : env) {
      if (!v.empty()) Print(k + "=" + v + "\r\n");
    }
    return;
  }
  // The name loses its blanks and becomes upper case to match the lookup in Substitute; the value
  // keeps its blanks and case.
  const std::string key = dos::Upper(Trim(arg.substr(0, eq)));
  const std::string value = arg.substr(eq + 1);
  if (value.empty()) {
    env.erase(key);
  } else {
    env[key] = value;
  }
}

void Shell::Type(const std::string& arg) {
  if (arg.empty()) {
    Print("Required parameter missing\r\n");
    return;
  }
  std::uint16_t h;
  if (dos_.Open(arg, dos::kOpenRead, h)) {
    Print("File not found - " + dos::Upper(arg) + "\r\n");
    return;
  }
  std::vector<std::uint8_t> buffer(512);
  std::uint16_t n;
  bool done = false;
  while (!done && dos_.Read(h, buffer, n) == 0 && n > 0) {
    std::string chunk(buffer.begin(), buffer.begin() + n);
    if (auto eof = chunk.find('\x1A'); eof != std::string::npos) {
      chunk.resize(eof);
      done = true;
    }
    Print(chunk);
  }
  dos_.Close(h);
}

void Shell::Dir(const std::string& arg) {
  std::string path_spec = arg.empty() ? "*.*" : arg;
  int d = dos_.CurrentDrive();
  if (path_spec.size() >= 2 && path_spec[1] == ':') d = dos::UpperChar(path_spec[0]) - 'A';
  if (d < 0 || d >= dos_.DriveCount()) {
    Print("Invalid drive specification\r\n");
    return;
  }
  // A directory named alone lists its contents.
  std::uint8_t attr;
  // Completes the pattern: "C:" becomes "C:*.*", a directory TBX becomes "TBX\*.*" and a file name
  // GAME becomes "GAME.*". The dot is looked for behind the last separator so that one in a
  // directory name does not count.
  if (path_spec.back() == '\\' || path_spec.back() == ':') {
    path_spec += "*.*";
  } else if (dos_.GetAttributes(path_spec, attr) == 0 && (attr & dos::kDirectory)) {
    path_spec += "\\*.*";
  } else if (path_spec.substr(path_spec.find_last_of("\\:") + 1).find('.') == std::string::npos) {
    path_spec += ".*";
  }
  std::string label;
  const char letter = static_cast<char>('A' + d);
  if (dos_.FindVolumeLabel(static_cast<std::uint8_t>(d + 1), label) == 0) {
    while (!label.empty() && label.back() == ' ') label.pop_back();
    Print(std::string("\r\n Volume in drive ") + letter + " is " + label + "\r\n");
  } else if (dos_.extended_error().code == dos::kFailOnInt24) {
    // A disk error that was answered with Fail ends the listing here; any other failure counts as
    // a missing label.
    return;
  } else {
    Print(std::string("\r\n Volume in drive ") + letter + " has no label\r\n");
  }
  std::string dir_part = path_spec.substr(0, path_spec.find_last_of("\\:") + 1);
  if (path_spec.find_last_of("\\:") == std::string::npos) dir_part.clear();
  std::string full;
  {
    // Builds the heading's path without drive or outer backslashes. "C:\TBX\*.*" gives "TBX";
    // "SUB\*.*" is relative, so in C:\TBX the current directory is put in front and gives
    // "TBX\SUB".
    std::string rel = dir_part;
    if (rel.size() >= 2 && rel[1] == ':') rel = rel.substr(2);
    while (!rel.empty() && rel.back() == '\\') rel.pop_back();
    if (!dir_part.empty() &&
        (dir_part[0] == '\\' || (dir_part.size() > 2 && dir_part[2] == '\\'))) {
      full = rel.empty() || rel[0] != '\\' ? rel : rel.substr(1);
    } else {
      dos_.GetCurrentDirectory(static_cast<std::uint8_t>(d + 1), full);
      if (!rel.empty()) full += (full.empty() ? "" : "\\") + rel;
    }
    full = dos::Upper(full);
  }
  Print(std::string(" Directory of ") + letter + ":\\" + full + "\r\n\r\n");
  dos::FindBlock b;
  int files = 0;
  std::uint64_t bytes = 0;
  for (auto err = dos_.FindFirst(path_spec, dos::kDirectory, b); err == 0; err = dos_.FindNext(b)) {
    const std::string n = b.name();
    std::string base = n, ext;
    if (n != "." && n != "..") {
      const auto dot = n.find('.');
      if (dot != std::string::npos) {
        base = n.substr(0, dot);
        ext = n.substr(dot + 1);
      }
    }
    base.resize(8, ' ');
    ext.resize(3, ' ');
    char size[16];
    if (b.attribute() & dos::kDirectory) {
      std::snprintf(size, sizeof size, "%-9s", "<DIR>");
    } else {
      std::snprintf(size, sizeof size, "%9u", b.size());
      bytes += b.size();
    }
    // DOS packs a date as 7 bits of years since 1980, 4 of month and 5 of day: 0x1C65 gives 14, 3
    // and 5, printed as " 3-05-94".
    const int year = 1980 + (b.date() >> 9), month = (b.date() >> 5) & 15, day = b.date() & 31;
    int hour = b.time() >> 11;
    const int minute = (b.time() >> 5) & 63;
    const char ap = hour >= 12 ? 'p' : 'a';
    // Twelve-hour clock: hour 0 prints as 12 with a, 12 as 12 with p, and 14 as 2 with p.
    hour = hour % 12 == 0 ? 12 : hour % 12;
    char when[32];
    std::snprintf(when, sizeof when, "%2d-%s-%s  %2d:%s%c", month, TwoDigits(day).c_str(),
                  TwoDigits(year % 100).c_str(), hour, TwoDigits(minute).c_str(), ap);
    Print(base + " " + ext + " " + size + " " + when + "\r\n");
    ++files;
  }
  if (files == 0) {
    Print("File not found\r\n");
    return;
  }
  dos::DiskSpace space;
  // Stays 0 if the query fails. The first factor is widened so that the whole product is computed
  // in 64 bits.
  std::uint64_t free_bytes = 0;
  if (dos_.GetFreeSpace(static_cast<std::uint8_t>(d + 1), space) == 0)
    free_bytes =
        std::uint64_t(space.free_clusters) * space.sectors_per_cluster * space.bytes_per_sector;
  char summary[96];
  std::snprintf(summary, sizeof summary, "%9d file(s) %12llu bytes\r\n%29llu bytes free\r\n", files,
                static_cast<unsigned long long>(bytes),
                static_cast<unsigned long long>(free_bytes));
  Print(summary);
}

}  // namespace pc
