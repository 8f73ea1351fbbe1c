#include "host/session.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "apps/registry.h"
#include "host/headless/headless_host.h"
#include "host/headless/key_script.h"
#include "host/headless/screen_dump.h"
#include "host/keys.h"
#include "host/package/drive_c_layout.h"
#include "host/png_output.h"
#include "host/terminal/terminal_front_end.h"
#include "host/window/window_front_end.h"
#include "pc/dos/dos.h"
#include "pc/dos/drive.h"
#include "pc/machine.h"
#include "pc/print_command.h"
#include "pc/program.h"
#include "pc/shell/shell.h"
#include "runtime/errors.h"

namespace host {

namespace {

// Ctrl+C or a signal while tbx waits for print commands at the end of a run ends the wait at
// once; the jobs they had not done are named as lost, and the run ends with the signal's status.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile std::sig_atomic_t g_signal_while_finishing = 0;

void OnSignalWhileFinishing(int sig) {
  if (!g_signal_while_finishing) g_signal_while_finishing = sig;
  pc::GiveUpWaitingForPrintCommands();
}

// The machine's last output: what is left of the print jobs. Returns the signal that cut the
// wait short, or 0.
int FlushHeedingSignals(pc::Machine& machine) {
  g_signal_while_finishing = 0;
  pc::ResumeWaitingForPrintCommands();
  struct sigaction caught {};
  caught.sa_handler = OnSignalWhileFinishing;
  sigemptyset(&caught.sa_mask);
  struct sigaction old[std::size(kStopSignals)];
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &caught, &old[i]);
  machine.Flush();
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &old[i], nullptr);
  pc::ResumeWaitingForPrintCommands();
  return g_signal_while_finishing;
}
std::map<std::string, FrontEndRunner>& FrontEnds() {
  static std::map<std::string, FrontEndRunner> runners = {
      {"window",
       [](pc::Machine& m, const std::function<void()>& run) { return RunWindowFrontEnd(m, run); }},
      {"terminal", RunTerminalFrontEnd},
  };
  return runners;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// Every program of the registry, wrapped to `width` columns after `indent`.
std::string ProgramList(const pc::ProgramRegistry& registry, const std::string& indent,
                        std::size_t width) {
  std::string out, line;
  for (const std::string& name : registry.Names()) {
    if (!line.empty() && indent.size() + line.size() + 1 + name.size() > width) {
      out += indent + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + name;
  }
  if (!line.empty()) out += indent + line + "\n";
  return out;
}

// Why an output file cannot be written where it is asked for, or "" when its folder is there
// and writable; checked before the run, so that no run is wasted.
std::string OutputFileProblem(const std::string& path) {
  if (path.empty()) return "";
  const auto slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  if (access(folder.c_str(), W_OK) != 0)
    return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}
}  // namespace

FrontEndRunner RegisterFrontEnd(const std::string& name, FrontEndRunner runner) {
  FrontEndRunner previous = FrontEnds()[name];
  FrontEnds()[name] = std::move(runner);
  return previous;
}

std::string UsageText() {
  pc::ProgramRegistry programs;
  apps::RegisterPrograms(programs);
  return R"(usage: tbx [OPTIONS] [PROGRAM [ARG...]]

Starts the TBX chemistry package on its virtual PC. With a PROGRAM (upper or lower case) that
program runs in the current directory given by --cd and the machine stops when it returns to
DOS (ARGs become its command tail); without one, the command interpreter starts, runs
C:\AUTOEXEC.BAT when there is one and reads commands at its prompt until EXIT.

programs:
)" + ProgramList(programs, "  ", 96) +
         R"(

options:
  --config FILE          read settings (KEY=VALUE lines) from FILE
  --set KEY=VALUE        one setting (see the list below)
  --frontend NAME        window, terminal or headless
  --adapter NAME         display adapter (mda hercules cga ega-mono ega vga-mono vga mcga-mono
                         mcga ega200 vga-mono-on-colour)
  --mouse, --no-mouse    with or without a mouse driver
  --drive L=DIR[,OPT...] drive letter L (A to K) on host folder DIR (empty DIR: a drive
                         without a disk); options: floppy, hard, ram (kind, default hard),
                         label=NAME (volume label, up to 11 characters), readonly
                         (write-protected), notready (door open), size=KIB (total size,
                         default 1440 floppy, 65536 hard, 1024 ram), free=KIB (free space at
                         start, default the size less what DIR holds). Drives run from A: to
                         the highest letter given; letters between without --drive have no
                         disk. With no --drive at all, C: is the current working directory.
  --cd PATH              current drive and directory at start (C:\TBX)
  --start-time HH:MM:SS  time of day at power-on
  --date MM-DD-YYYY      date at power-on
  --keys SCRIPT          key script for the headless driver
  --keys-file FILE       key script from a file (line ends are ignored)
  --screen FILE          at the end, write the text screen (UTF-8, one line per row)
  --attrs FILE           at the end, write the attributes (two hex digits per cell)
  --png FILE             at the end, write a PNG of the screen in any mode
  --log FILE             write the event log (tones, printer, modes, batch lines, programs)
  --max-seconds N        stop after N seconds of virtual time
  --help                 this text

key script: characters as they are; {Enter} {Esc} {Tab} {Bksp} {Up} {Down} {Left} {Right}
  {Home} {End} {PgUp} {PgDn} {Ins} {Del} {F1}..{F12}; combinations {Alt+K} {Ctrl+S}
  {Ctrl+End} {Shift+F10} {Shift+Tab}; {AltDown} {AltUp} hold and release Alt; {wait N} ticks;
  {mouse ROW,COL} {press left} {release left} {click left ROW,COL} (right, middle);
  {printer N STATE} (ready, paper-out, offline, timeout); {door L open} and {door L close}
  open and close a drive's door (an open door: drive not ready); {disk L DIR} puts another
  disk (host folder DIR) into drive L, {disk L} takes it out; {{ and }} for braces.
  Each key enters the BIOS keyboard buffer when the program next finds it empty.

A headless run ends when the program returns to DOS, when the command interpreter waits at
its prompt with no keys left, when the keys are used up and the keyboard has been polled
empty for 10 virtual seconds, or after --max-seconds.

printers: each of the three printers hands its jobs to the host as its setting printerN.output
  says: text:FILE appends them to FILE as UTF-8 text (form feeds kept as page breaks),
  raw:FILE appends the bytes unchanged, folder:DIR writes a text file a job into DIR
  (Ausdruck_DATE_TIME.txt), command:CMD gives each job as text to the shell command CMD on its
  standard input (command:lp prints it), none keeps them in the machine. A job ends with a form
  feed, with the program, or after 10 seconds without a byte. Unset, printer 1 writes into the
  folder Ausdrucke beside drive C (~/.local/share/tbx/Ausdrucke) in the window and the
  terminal; a headless run only logs. A destination that cannot take a job makes the printer
  report an error to the program. In the window and the terminal the program goes on while a
  command prints; a job it loses is named in the title or on the bottom row and at the end.

exit status: 0 the run ended, 2 wrong command line or setting, an output file that cannot be
written or a PROGRAM too big for the free memory, 3 a program ended on a run-time error, 4 tbx
met an error it did not expect (one line on standard error says which); in the window and the
terminal 130 Ctrl+C (SIGINT), 129 SIGHUP, 131 SIGQUIT, 143 SIGTERM.

environment:
  TBX_HOME         the user's folder that is drive C when tbx starts the package (no PROGRAM,
                   no --drive): default $XDG_DATA_HOME/tbx/C, else ~/.local/share/tbx/C. The
                   first start copies what is missing of the package into it, never over a
                   file; high scores and files stay there. Printouts go to Ausdrucke beside it.
  XDG_DATA_HOME    where tbx/C and tbx/Ausdrucke lie when TBX_HOME is not set
  TBX_PACKAGE_DIR  the installed package that is copied from (default: ../share/tbx/C from the
                   tbx binary's folder, or ../package/C in a build folder)
  DISPLAY          the X display the window opens on
  WAYLAND_DISPLAY  the Wayland display the window opens on. With neither, or one that cannot be
                   reached, tbx says so and runs in the terminal (headless without one).
  SDL_VIDEODRIVER  when set, the window takes this SDL video driver as it stands, even one that
                   shows nothing (offscreen)

settings:
)" + pc::Settings::Help();
}

bool ParseCommandLine(const std::vector<std::string>& args, SessionOptions& o, std::string& error) {
  auto need = [&](std::size_t& i, std::string& value) {
    if (i + 1 >= args.size()) {
      error = args[i] + " needs a value";
      return false;
    }
    value = args[++i];
    return true;
  };
  auto set = [&](const std::string& key, const std::string& value) {
    if (auto err = o.settings.Set(key, value)) {
      error = *err;
      return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (!o.program.empty()) {
      o.args.push_back(a);
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--config") {
      if (!need(i, v)) return false;
      if (auto err = o.settings.LoadFile(v)) {
        error = *err;
        return false;
      }
    } else if (a == "--set") {
      if (!need(i, v)) return false;
      auto eq = v.find('=');
      if (eq == std::string::npos) {
        error = "--set needs KEY=VALUE";
        return false;
      }
      if (!set(v.substr(0, eq), v.substr(eq + 1))) return false;
    } else if (a == "--frontend") {
      if (!need(i, o.frontend)) return false;
      if (o.frontend != "window" && o.frontend != "terminal" && o.frontend != "headless") {
        error = "unknown front end " + o.frontend;
        return false;
      }
    } else if (a == "--adapter") {
      if (!need(i, v) || !set("adapter", v)) return false;
    } else if (a == "--mouse") {
      set("mouse", "1");
    } else if (a == "--no-mouse") {
      set("mouse", "0");
    } else if (a == "--drive") {
      if (!need(i, v)) return false;
      auto eq = v.find('=');
      if (eq != 1 || !std::isalpha(static_cast<unsigned char>(v[0]))) {
        error = "--drive needs L=DIR[,OPTION...]";
        return false;
      }
      if (!set(std::string("drive.") + static_cast<char>(std::toupper(v[0])), v.substr(2)))
        return false;
    } else if (a == "--cd") {
      if (!need(i, v) || !set("cd", v)) return false;
    } else if (a == "--start-time") {
      if (!need(i, v) || !set("start_time", v)) return false;
    } else if (a == "--date") {
      if (!need(i, v) || !set("date", v)) return false;
    } else if (a == "--keys") {
      if (!need(i, v)) return false;
      o.keys += v;
    } else if (a == "--keys-file") {
      if (!need(i, v)) return false;
      std::string text;
      if (!ReadFile(v, text)) {
        error = "cannot read key file " + v;
        return false;
      }
      o.keys += text;
    } else if (a == "--screen") {
      if (!need(i, o.screen_file)) return false;
    } else if (a == "--attrs") {
      if (!need(i, o.attrs_file)) return false;
    } else if (a == "--png") {
      if (!need(i, o.png_file)) return false;
    } else if (a == "--log") {
      if (!need(i, o.log_file)) return false;
    } else if (a == "--max-seconds") {
      if (!need(i, v)) return false;
      char* end = nullptr;
      o.max_seconds = std::strtod(v.c_str(), &end);
      if (!end || *end || o.max_seconds < 0) {
        error = "--max-seconds needs a number";
        return false;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      o.program = a;
    }
  }
  return true;
}

namespace {
bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

bool HaveTerminal() {
  return isatty(0) && isatty(1);
}

// The front ends to try, best first: the one asked for, or the window where there is a
// display, then the terminal, then headless.
std::vector<std::string> FrontEndChoices(const SessionOptions& o) {
  if (!o.frontend.empty()) return {o.frontend};
  if (!o.keys.empty() || !o.screen_file.empty() || !o.attrs_file.empty() || !o.png_file.empty())
    return {"headless"};
  std::vector<std::string> choices;
  if (HaveDisplay()) choices.push_back("window");
  if (HaveTerminal()) choices.push_back("terminal");
  choices.push_back("headless");
  return choices;
}
}  // namespace

SessionResult RunSession(const SessionOptions& options, const SessionHooks& hooks) {
  SessionResult result;
  for (const std::string* file :
       {&options.screen_file, &options.attrs_file, &options.png_file, &options.log_file}) {
    if (std::string err = OutputFileProblem(*file); !err.empty()) {
      result.exit_status = 2;
      result.error = err;
      return result;
    }
  }
  ParsedScript script = ParseKeyScript(options.keys);
  if (!script.error.empty()) {
    result.exit_status = 2;
    result.error = script.error;
    return result;
  }
  // The package itself: without a program and without drives, the user's copy of the installed
  // package is drive C.
  pc::Settings settings = options.settings;
  if (options.program.empty() && settings.Family("drive.").empty()) {
    if (std::string err = PrepareUserDriveC(settings); !err.empty()) {
      result.exit_status = 2;
      result.error = err;
      return result;
    }
  }
  std::unique_ptr<pc::Machine> machine;
  try {
    machine = std::make_unique<pc::Machine>(settings);
  } catch (const std::exception& e) {
    result.exit_status = 2;
    result.error = e.what();
    return result;
  }
  apps::RegisterPrograms(machine->programs());
  machine->SetTimeLimit(options.max_seconds);
  if (hooks.before_run) hooks.before_run(*machine);
  // DOS names are not case-sensitive; the registry's are in lower case.
  const std::string program =
      machine->programs().Has(options.program) ? options.program : Lower(options.program);
  if (!program.empty() && !machine->programs().Has(program)) {
    std::string list = ProgramList(machine->programs(), "  ", 96);
    if (!list.empty()) list.pop_back();
    result.exit_status = 2;
    result.error = "no program named " + options.program + "; the programs are:\n" + list;
    return result;
  }
  HeadlessHost headless(script.steps);
  if (hooks.on_poll) headless.SetPollObserver(hooks.on_poll);

  // The command tail as DOS passes it: a blank, then the arguments.
  std::string tail;
  for (const auto& a : options.args) tail += " " + a;
  int runtime_error = 0;
  auto run = [&] {
    try {
      if (options.program.empty()) {
        pc::Shell shell(*machine);
        shell.Run();
        result.end_reason = "exit";
      } else {
        pc::Dos& dos = *machine->Attachment<pc::Dos>();
        const std::uint32_t free_bytes = dos.FreeMemoryBytes();
        const std::optional<pc::ExitStatus> status = dos.RunTopLevel(program, tail);
        if (!status) {
          result.exit_status = 2;
          result.error = "cannot start " + program +
                         ": Program too big to fit in memory (it needs " +
                         std::to_string(pc::dos::kProgramImageParagraphs * 16) + " bytes, " +
                         std::to_string(free_bytes) + " are free)";
          result.end_reason = "program not started";
          return;
        }
        if (status->runtime_error) {
          result.exit_status = 3;
          runtime_error = status->runtime_error;
        }
        result.end_reason = "program ended";
      }
    } catch (const pc::MachineHalt& halt) {
      result.end_reason = halt.reason;
    }
  };
  const std::vector<std::string> choices = FrontEndChoices(options);
  for (std::size_t choice = 0; choice < choices.size(); ++choice) {
    const std::string& frontend = choices[choice];
    if (frontend == "headless") {
      machine->SetHost(&headless);
      run();
      if (!headless.error().empty() && result.error.empty()) result.error = headless.error();
      break;
    }
    // A person at the window or the terminal finds printer 1's jobs in a folder of files, and
    // a print command does not hold the machine while it works.
    auto run_printing = [&] {
      machine->printers().SetBackgroundDelivery(true);
      if (settings.Get("printer1.output").empty())
        machine->printers().SetOutput(
            0, {pc::PrinterDestination::Kind::kFolder, UserPrintoutFolder()});
      run();
    };
    auto it = FrontEnds().find(frontend);
    std::string err = it == FrontEnds().end()
                          ? "the " + frontend + " front end is not part of this build"
                          : it->second(*machine, run_printing);
    if (err.empty()) {
      const int signal_status = frontend == "terminal" ? TerminalSignalExitStatus()
                                : frontend == "window" ? WindowSignalExitStatus()
                                                       : 0;
      if (signal_status != 0) result.exit_status = signal_status;
      // The screen that showed it is gone (or, in the terminal, may scroll away).
      if (runtime_error)
        std::fprintf(stderr, "tbx: %s ended on run-time error %d: %s\n", program.c_str(),
                     runtime_error, runtime::ErrorMessage(runtime_error).c_str());
      break;
    }
    if (choices.size() == 1) {
      // The front end asked for cannot start: nothing ran.
      result.exit_status = 2;
      result.error = err;
      return result;
    }
    // Said before the next one starts, so that a person knows why no window came.
    std::fprintf(stderr, "tbx: %s; running %s instead\n", err.c_str(),
                 choices[choice + 1] == "terminal" ? "in the terminal" : "headless");
  }
  machine->SetHost(nullptr);
  if (const int sig = FlushHeedingSignals(*machine)) result.exit_status = 128 + sig;
  const std::vector<std::string>& lost = machine->printers().lost_jobs();
  if (result.error.empty() && !lost.empty()) {
    result.error = lost.size() == 1 ? "a print job was lost: " : "print jobs were lost: ";
    for (std::size_t i = 0; i < lost.size(); ++i) result.error += (i ? "; " : "") + lost[i];
  }
  if (hooks.after_run) hooks.after_run(*machine);

  result.screen = DumpScreenText(*machine);
  result.attrs = DumpScreenAttributes(*machine);
  result.log = machine->log().Text();
  // An output asked for and not written is a failure of the run.
  auto output_failed = [&](const std::string& err) {
    result.error = err;
    if (result.exit_status == 0) result.exit_status = 2;
  };
  for (const auto& [file, text] : {std::pair{&options.screen_file, &result.screen},
                                   {&options.attrs_file, &result.attrs},
                                   {&options.log_file, &result.log}}) {
    if (!file->empty() && !WriteFile(*file, *text)) output_failed("cannot write " + *file);
  }
  if (!options.png_file.empty()) {
    std::string err = WriteScreenPng(*machine, options.png_file);
    if (!err.empty()) output_failed(err);
  }
  return result;
}

}  // namespace host
