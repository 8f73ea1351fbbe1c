// inhalt end to end: started by AUTOEXEC.BAT on a fresh copy of the built drive C, driven by
// reading its screens.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "apps/inhalt/program_catalogue.h"
#include "apps/tests/inhalt_session.h"
#include "apps/tests/session_driver.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

using inhalt_test::Cells;
using inhalt_test::kChapter0;
using inhalt_test::kChapter1;
using inhalt_test::Menu;
using inhalt_test::MenuOpen;
using inhalt_test::PackageOptions;
using inhalt_test::PackageRun;
using inhalt_test::Running;
using inhalt_test::RunPackage;
using inhalt_test::ScreenHas;
using inhalt_test::Shows;
using inhalt_test::Step;

// Menu() without an argument waits for chapter 0's status line, so this step fires only there; a
// run that ends in another chapter leaves it unfinished.
const Step kQuit{"quit from the menu", Menu(), "{End}{Enter}"};

// What it takes to reach each launch of this system from chapter 0, item 1, and to end the
// program again.
struct ProgramTrip {
  // `program` is the name without ".exe", as the registry and the start log have it, `directory`
  // is what PackageRun::starts must show for it, and `keys` are counted from chapter 0, item 1,
  // where each new start of inhalt stands.
  std::string program, directory, keys;
  // Steps from the program's first screen to its end; the last one must let the batch file go on,
  // or the menu step that follows never becomes ready.
  std::vector<Step> finish;
};

// The lambdas share one string through the shared_ptr, because copies of a Step must still see the
// same last question. Each call makes a new string, so the trip in Trips() and the steps of a
// single test do not disturb each other.
std::vector<Step> MassquizFinish() {
  auto question = std::make_shared<std::string>();
  return {
      {"massquiz: formulas?", Shows("Sonst [ENTER]"), "{Enter}"},
      {"massquiz: answers",
       [question](pc::Machine& m) {
         // The prompt must stand and the line at row 21 must be blank, otherwise the answer would
         // be typed into a screen that still shows the previous one.
         if (Cells(m, 18, 7, 5) != "Bitte" || apps_test::Trim(Cells(m, 21, 1, 40)) != "")
           return false;
         // The question must differ from the one noted when the last answer went in, so each gets
         // one "a". At the start the note is empty, and five cells read from the screen never
         // equal it.
         return Cells(m, 2, 15, 5) != *question;
       },
       "a", true, [question](pc::Machine& m) { *question = Cells(m, 2, 15, 5); }},
      {"massquiz: again?", Shows("Möchtes"), "n"},
  };
}

// fundquiz's twenty tasks, answered anyhow: its end screen ends it.
std::string FundquizAnswer(pc::Machine& m) {
  // The tests below read text cells, so in a graphics mode there is nothing to go by; "" means no
  // keys yet and the step asks again at a later poll.
  if (!m.video().mode().text) return "";
  if (Cells(m, 10, 10, 18) == "Deine Leistung war") return "x";
  if (Cells(m, 23, 26, 15) == "Bitte beliebige") return " ";
  if (Cells(m, 21, 2, 12) == "Welcher Text") return "1{Enter}";
  if (Cells(m, 2, 3, 10) == "Zum Schluß") return "{Enter}";
  if (ScreenHas(m, "Auf gehts")) return "x{Enter}";
  return "";
}

// Built once at the first call and never changed, so pointers to its elements stay valid. The
// order matters: massquiz must stay first, because the picture test takes its keys from
// Trips()[0].
const std::vector<ProgramTrip>& Trips() {
  static const std::vector<ProgramTrip> trips = {
      {"massquiz", "TBX\\KP14", "{Left}{Left}{Left}{Left}{Down}{Down}{Enter}", MassquizFinish()},
      {"masscalc",
       "TBX\\KP14",
       "{Left}{Left}{Left}{Left}{Enter}",
       {{"masscalc: end", Running("masscalc"), "3"}}},
      {"morvkonv",
       "TBX",
       "{Down}{Down}{Down}{Enter}",
       {{"morvkonv: menu", Shows("Konvertier- Optionen"), "{End}{Enter}"},
        {"morvkonv: leave", Shows("Sind Sie sicher"), "j"}}},
      {"keydrill",
       "TBX",
       "{Down}{Down}{Down}{Down}{Enter}",
       {{"keydrill: abort", Running("keydrill"), "{Ctrl+End}"}}},
      {"korvin",
       "TBX\\KP11",
       "{Left}{Left}{Left}{Left}{Left}{Left}{Down}{Enter}",
       {{"korvin: limit", Running("korvin"), "5{Enter}"},
        {"korvin: first turn", Shows("Wie lautet der Name"), "{Esc}"},
        {"korvin: again?", Shows("Nochmal ?"), "n"}}},
      {"elemente",
       "TBX\\KP11",
       "{Left}{Left}{Left}{Left}{Left}{Left}{Enter}",
       {{"elemente: mode", Shows("Alle Elemente"), "a{Enter}"},
        {"elemente: give up", Shows("Wie lautet das Symbol"), "{Esc}"},
        {"elemente: result", Shows("Bitte eine Taste"), "x"},
        {"elemente: name",
         [](pc::Machine& m) {
           // The list's title alone is not enough: the name may be typed only once the "? " prompt
           // stands at row 8, column 4. The "Tom" entered here is looked for in EWIGBEST.LST at
           // the end of the round trip.
           return ScreenHas(m, "Ewige Bestenliste") && Cells(m, 8, 4, 2) == "? ";
         },
         "Tom{Enter}"},
        {"elemente: no more", Shows("weitermachen willst"), "{Esc}"},
        {"elemente: save", Shows("gespeichert werden?"), "j"}}},
      {"sortquiz",
       "TBX\\KP11",
       "{Left}{Left}{Left}{Left}{Left}{Left}{Down}{Down}{Down}{Down}{Enter}",
       {{"sortquiz: leave", Running("sortquiz"), "{Esc}"}}},
      {"ptable",
       "TBX\\KP11",
       "{Left}{Left}{Left}{Left}{Left}{Left}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}",
       {{"ptable: title", Running("ptable"), "x"},
        {"ptable: end", Running("ptable"), "Ende{Enter}"}}},
      {"fundquiz",
       "TBX\\KP11",
       "{Left}{Left}{Left}{Left}{Left}{Left}{End}{Enter}",
       {{"fundquiz: tasks", Running("fundquiz"), "", true, nullptr, FundquizAnswer}}},
      {"eqdrill",
       "TBX\\KP14",
       "{Left}{Left}{Left}{Left}{Down}{Enter}",
       {{"eqdrill: give up", Running("eqdrill"), "x{Enter}{Enter}{Enter}{Enter} {Esc}n"}}},
      {"eqtutor",
       "TBX\\KP14",
       "{Left}{Left}{Left}{Left}{Down}{Down}{Down}{Enter}",
       {{"eqtutor: title", Running("eqtutor"), "x"},
        {"eqtutor: end", Shows("- AUSWAHL -"), "{Down}{Down}{Enter}"}}},
      {"discsim",
       "TBX\\KP15",
       "{Left}{Left}{Left}{Enter}",
       {{"discsim: end", Shows("Bitte tippen Sie"), "3"}}},
      {"discsimv",
       "TBX\\KP15",
       "{Left}{Left}{Left}{Down}{Enter}",
       {{"discsimv: end", Shows("Bitte tippen Sie"), "4"}}},
      {"eqsolve",
       "TBX\\KP14",
       "{Left}{Left}{Left}{Left}{End}{Enter}",
       {{"eqsolve: title", Running("eqsolve"), "x"},
        {"eqsolve: end", Shows("Programm beenden"), "2"}}},
  };
  return trips;
}

// Each launch of this system: the program's file name as the catalogue launches it.
std::set<std::string> OwnLaunches() {
  // A set, since the catalogue may launch one program from more than one entry.
  std::set<std::string> names;
  for (const auto& chapter : apps::inhalt::CatalogueChapters()) {
    for (const auto& e : chapter.entries) {
      if (e.action != apps::inhalt::Action::kLaunch || e.outside) continue;
      const std::string command(e.command);
      // Cuts at the extension, so "massquiz.exe" gives "massquiz" and anything after it is
      // dropped; commands without a lower-case ".exe" are not counted.
      const auto dot = command.find(".exe");
      if (dot != std::string::npos) names.insert(command.substr(0, dot));
    }
  }
  return names;
}

// The batch file inhalt leaves behind for a launch. `dir` is either "" or starts with a backslash:
// "\\kp14" gives the line "cd\TBX\kp14", "" gives "cd\TBX". The last lines go back to the TBX
// directory and start inhalt again.
std::string BatchBytes(const std::string& dir, const std::string& command) {
  return "ECHO OFF\r\nCLS\r\nCD\\\r\ncd\\TBX" + dir + "\r\n" + command +
         "\r\nC:\\\r\nCD\\tbx\r\ninhalt\r\n";
}

TEST(Inhalt, TitlePictureThenMenuThenMassquizAndBackWithoutPicture) {
  std::vector<Step> steps = {{"menu after the picture", Menu(), Trips()[0].keys}};
  for (const Step& s : MassquizFinish()) steps.push_back(s);
  // Types nothing; it only demands that the menu comes back, so a failure is reported here rather
  // than at the quit step.
  steps.push_back({"menu again", Menu(), ""});
  steps.push_back(kQuit);
  std::uint16_t mailbox = 0;
  // The script's wait keeps the run going through the picture, which takes no key.
  PackageRun run = RunPackage(steps, {.script = "{wait 400}", .after = [&](pc::Machine& m) {
                                        mailbox = m.memory().Read16(0x40, 0xF0);
                                      }});
  // The streamed part is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(run.unfinished.empty()) << run.unfinished.front();

  // The picture once, at the first start: 0x10 until the hold (54 ticks) and 40 passes of
  // 6 ticks have gone by, then the 80-column text mode.
  std::vector<std::string> events;
  // Keeps the order of events but cuts off what stands before the keyword, the time included, so
  // the comparison does not depend on timing.
  for (const auto& line : run.log) {
    for (const char* kind : {"start ", "end ", "mode 0x10", "batch "}) {
      if (line.find(kind) != std::string::npos) events.push_back(line.substr(line.find(kind)));
    }
  }
  const std::vector<std::string> expected = {
      "batch ECHO OFF",      "batch PATH C:\\",    "batch MORV",     "batch C:",
      "batch CD\\tbx",       "batch INHALT",       "start inhalt",   "mode 0x10",
      "end inhalt 0",        "batch ECHO OFF",     "batch CLS",      "batch CD\\",
      "batch cd\\TBX\\kp14", "batch massquiz.exe", "start massquiz", "end massquiz 0",
      "batch C:\\",          "batch CD\\tbx",      "batch inhalt",   "start inhalt",
      "end inhalt 0"};
  EXPECT_EQ(events, expected);
  double shown = 0, text = 0;
  // Log lines begin with their time in ticks, which is what stod reads. Only the first switch to
  // mode 0x03 after the picture counts; earlier ones are passed over while `shown` is still 0.
  for (const auto& line : run.log) {
    if (line.find("mode 0x10") != std::string::npos) shown = std::stod(line);
    if (shown > 0 && text == 0 && line.find("mode 0x03") != std::string::npos)
      text = std::stod(line);
  }
  // 54 + 40 * 6 is 294 ticks at least, and the next line allows fewer than 354.
  EXPECT_GE(text - shown, 54 + 40 * 6);  // and the decoding besides
  EXPECT_LT(text - shown, 54 + 40 * 6 + 60);
  // The round-trip test powers on with this same value and expects no picture at all.
  EXPECT_EQ(mailbox, 0x0202);

  EXPECT_EQ(run.File("TBX/TBX-LAD.BAT"), BatchBytes("\\kp14", "massquiz.exe"));
  // Fatal, because the next lines index the second and third start.
  ASSERT_EQ(run.starts.size(), 3u);
  EXPECT_EQ(run.starts[1], (std::pair<std::string, std::string>{"massquiz", "TBX\\KP14"}));
  EXPECT_EQ(run.starts[2], (std::pair<std::string, std::string>{"inhalt", "TBX"}));
}

TEST(Inhalt, EveryProgramOfThePackageThatIsBuiltRoundTrips) {
  // Whatever the build carries must have its trip here.
  std::set<std::string> built;
  // A run without steps, made only to ask the machine's registry which of the catalogue's programs
  // are there.
  PackageRun probe = RunPackage({}, {.mailbox = 0x0202, .after = [&](pc::Machine& m) {
                                       for (const auto& name : OwnLaunches())
                                         if (m.programs().Has(name)) built.insert(name);
                                     }});
  std::set<std::string> covered;
  for (const auto& trip : Trips()) covered.insert(trip.program);
  for (const auto& name : built) EXPECT_TRUE(covered.count(name)) << name << " has no trip";
  EXPECT_EQ(OwnLaunches().size(), 14u);

  std::vector<Step> steps;
  std::vector<const ProgramTrip*> taken;
  for (const auto& trip : Trips()) {
    if (!built.count(trip.program)) continue;
    taken.push_back(&trip);
    // Each trip begins at a freshly started inhalt, which is why its keys can be counted from
    // chapter 0 whatever chapter the trip before it used.
    steps.push_back({"menu before " + trip.program, Menu(), trip.keys});
    for (const Step& s : trip.finish) steps.push_back(s);
  }
  // An entry of a program that this edition does not carry: DOS says so, inhalt comes back.
  steps.push_back({"menu before druck24", Menu(), "{Down}{Down}{Enter}"});
  steps.push_back(kQuit);
  PackageRun run = RunPackage(steps, {.mailbox = 0x0202});
  EXPECT_TRUE(run.unfinished.empty()) << run.unfinished.front();

  // One start of inhalt, then two entries per trip, then one more after the missing program: with
  // all 14 trips that makes 1 + 28 + 1 = 30.
  std::vector<std::pair<std::string, std::string>> expected = {{"inhalt", "TBX"}};
  for (const ProgramTrip* trip : taken) {
    expected.emplace_back(trip->program, trip->directory);
    expected.emplace_back("inhalt", "TBX");
  }
  expected.emplace_back("inhalt", "TBX");  // after "Bad command or file name"
  EXPECT_EQ(run.starts, expected);
  // No title picture at any of inhalt's starts (some programs use the same screen mode).
  std::string running;
  int pictures = 0;
  for (const auto& line : run.log) {
    // 7 is the length of " start " with both blanks, so `running` begins at the program's name. It
    // is cleared at the end line, so a mode change between programs is charged to none.
    if (line.find(" start ") != std::string::npos) running = line.substr(line.find(" start ") + 7);
    if (line.find(" end ") != std::string::npos) running.clear();
    pictures += running == "inhalt" && line.find("mode 0x10") != std::string::npos;
  }
  EXPECT_EQ(pictures, 0);
  EXPECT_EQ(run.Count("batch druck24.exe"), 1);
  // The last launch replaced the longer batch files before it.
  EXPECT_EQ(run.File("TBX/TBX-LAD.BAT"), BatchBytes("", "druck24.exe"));
  // The file exists only if the elemente trip ran and saved its list. Five characters are "Tom"
  // with CR LF, so Tom must be the first line.
  if (built.count("elemente")) {
    EXPECT_EQ(run.File("TBX/KP11/EWIGBEST.LST").substr(0, 5), "Tom\r\n");
  }
}

}  // namespace
