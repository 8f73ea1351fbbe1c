// The teaching programs on every kind of display card: none may end on a run-time error where
// a card lacks a mode (no 40 columns on a monochrome card, no 320x200 screen on a Hercules).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "apps/tests/inhalt_session.h"
#include "apps/tests/program_session.h"
#include "pc/video/render.h"

namespace {

TEST(TeachingPrograms, RunOnEveryAdapter) {
  const std::pair<const char*, const char*> runs[] = {
      {"masscalc", "2H2O{Enter}x3"},
      {"elemente", "a{Enter}Qq{Enter}{Esc}x{Enter}{Esc}n"},
      {"sortquiz", "{Enter}{Enter}{Enter}{Left}{Enter}{Enter}{F1}{Enter}{Esc}"},
  };
  for (const char* adapter : {"mda", "hercules", "cga", "ega-mono", "vga-mono", "mcga"}) {
    for (const auto& [program, keys] : runs) {
      apps::testing::ProgramRun run =
          apps::testing::RunProgram(program, keys, {.settings = {{"adapter", adapter}}});
      EXPECT_EQ(run.result.exit_status, 0) << program << " on " << adapter;
      EXPECT_EQ(run.result.end_reason, "program ended") << program << " on " << adapter;
    }
  }
}

}  // namespace

namespace {

using apps::testing::ProgramRun;
using apps::testing::RunProgram;

ProgramRun RunOn(const char* program, const std::string& keys, const char* adapter) {
  return RunProgram(program, keys, {.settings = {{"adapter", adapter}}});
}

TEST(GraphicsPrograms, RefuseInTextWhereTheCardLacksTheirScreen) {
  struct Case {
    const char* program;
    std::vector<const char*> adapters;
    const char* needs;
  };
  const Case cases[] = {
      {"ptable", {"mda", "hercules", "cga", "ega-mono", "mcga-mono", "mcga"}, "640x350"},
      {"eqtutor", {"mda", "hercules", "ega-mono"}, "320x200"},
  };
  for (const Case& c : cases) {
    for (const char* adapter : c.adapters) {
      const ProgramRun waiting = RunOn(c.program, "", adapter);
      EXPECT_EQ(waiting.Row(10),
                std::string("    Dieses Programm braucht den Graphik-Bildschirm ") + c.needs +
                    (c.needs[0] == '6' ? " mit 16 Farben" : " mit 4 Farben"))
          << c.program << " on " << adapter;
      EXPECT_EQ(waiting.Row(13), "    Bitte eine Taste drücken.") << c.program << " on " << adapter;
      EXPECT_EQ(waiting.result.end_reason, "input used up") << c.program << " on " << adapter;
      const ProgramRun ended = RunOn(c.program, "x", adapter);
      EXPECT_EQ(ended.result.exit_status, 0) << c.program << " on " << adapter;
      EXPECT_EQ(ended.result.end_reason, "program ended") << c.program << " on " << adapter;
    }
  }
}

TEST(GraphicsPrograms, GasSimulationsToneAndMenuAgainWhereTheCardLacksTheirScreen) {
  // Each graphics choice of the menu, then the menu's end key: only the menu takes it.
  const std::pair<const char*, std::vector<const char*>> programs[] = {
      {"discsimv", {"1", "2", "3"}}, {"discsim", {"1", "2"}}};
  for (const auto& [program, choices] : programs) {
    const std::string end = std::string(program) == "discsimv" ? "4" : "3";
    for (const char* adapter : {"mda", "hercules", "ega-mono"}) {
      for (const char* choice : choices) {
        const ProgramRun run = RunOn(program, std::string(choice) + "{wait 20}" + end, adapter);
        const std::string what = std::string(program) + " " + choice + " on " + adapter;
        EXPECT_EQ(run.result.exit_status, 0) << what;
        EXPECT_EQ(run.result.end_reason, "program ended") << what;
        const auto f = run.Frequencies();
        EXPECT_NE(std::find(f.begin(), f.end(), 60), f.end()) << what;
      }
    }
  }
}

TEST(GraphicsPrograms, RunWhereTheCardHasTheirScreen) {
  const std::pair<const char*, std::vector<const char*>> programs[] = {
      {"ptable", {"vga-mono", "ega200", "vga-mono-on-colour"}},
      {"eqtutor", {"cga", "vga-mono", "mcga-mono", "mcga"}},
      {"discsimv", {"cga", "vga-mono", "mcga"}}};
  for (const auto& [program, adapters] : programs) {
    for (const char* adapter : adapters) {
      const std::string keys = std::string(program) == "discsimv" ? "2" : "";
      const ProgramRun run = RunOn(program, keys, adapter);
      EXPECT_NE(run.final_mode, 7) << program << " on " << adapter;
      EXPECT_NE(run.final_mode, 3) << program << " on " << adapter;
      EXPECT_EQ(run.result.end_reason, "input used up") << program << " on " << adapter;
    }
  }
}

TEST(GraphicsPrograms, GasSimulationHasItsColoursOnAnMcga) {
  // Light cyan ground, blue discs and light red piston as on a VGA, though the MCGA has no
  // palette registers.
  std::vector<std::uint32_t> frames[2];
  const char* adapters[2] = {"vga", "mcga"};
  for (int i = 0; i < 2; ++i) {
    RunProgram("discsimv", "2{wait 40}",
               {.settings = {{"adapter", adapters[i]}}, .after = [&](pc::Machine& m) {
                  const pc::Frame frame = pc::RenderScreen(m);
                  for (int y = 0; y < frame.height; y += 4)
                    for (int x = 0; x < frame.width; x += 4) frames[i].push_back(frame.At(x, y));
                }});
  }
  ASSERT_FALSE(frames[0].empty());
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_NE(std::find(frames[1].begin(), frames[1].end(), 0x55FFFFu), frames[1].end());
}

TEST(TeachingPrograms, SortquizHighlightsInReverseOnAHerculesTextScreen) {
  // The card refuses the 320x200 screen, so the quiz stays on its text screen, where colours
  // are left alone but the cell under the cursor must still stand out.
  apps::testing::ProgramRun run = apps::testing::RunProgram(
      "sortquiz", "{Enter}{Enter}{Enter}", {.settings = {{"adapter", "hercules"}}});
  EXPECT_EQ(run.final_mode, 7);
  EXPECT_EQ(run.Attr(12, 32), "70");
  EXPECT_EQ(run.Attr(12, 2), "07");
}

}  // namespace

namespace {

using inhalt_test::Menu;
using inhalt_test::PackageRun;
using inhalt_test::Running;
using inhalt_test::RunPackage;
using inhalt_test::Shows;
using inhalt_test::Step;

constexpr const char* kEveryAdapter[] = {
    "mda",       "hercules", "cga",    "ega-mono",          "ega", "vga-mono", "vga",
    "mcga-mono", "mcga",     "ega200", "vga-mono-on-colour"};

const Step kQuitInhalt{"quit", Menu(), "{End}{Enter}"};

TEST(InhaltOnEveryAdapter, MenuAfterTheTitlePictureAndAfterLaunchedPrograms) {
  // masscalc runs everywhere; ptable and discsimv run or refuse, and inhalt comes back.
  const std::set<std::string> without_640x350 = {"mda",      "hercules",  "cga",
                                                 "ega-mono", "mcga-mono", "mcga"};
  for (const char* adapter : kEveryAdapter) {
    std::vector<Step> steps = {
        {"menu after the title picture", Menu(), "{Left}{Left}{Left}{Left}{Enter}"},
        {"masscalc: end", Running("masscalc"), "3"},
        {"menu after masscalc", Menu(),
         "{Left}{Left}{Left}{Left}{Left}{Left}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}"}};
    if (without_640x350.count(adapter)) {
      steps.push_back({"ptable: refusal", Shows("Bitte eine Taste drücken."), "x"});
    } else {
      steps.push_back({"ptable: title", Running("ptable"), "x"});
      steps.push_back({"ptable: end", Running("ptable"), "Ende{Enter}"});
    }
    steps.push_back({"menu after ptable", Menu(), "{Left}{Left}{Left}{Down}{Enter}"});
    steps.push_back({"discsimv: menu", Shows("Bitte tippen Sie"), "2"});
    // The simulation, or the menu again after the tone: Esc leaves the one, the other ignores it.
    steps.push_back({"discsimv: simulation", Running("discsimv"), "{Esc}"});
    steps.push_back({"discsimv: end", Shows("Bitte tippen Sie"), "4"});
    steps.push_back({"menu after discsimv", Menu(), kQuitInhalt.keys});
    // The script's wait keeps the run going through the picture, which takes no key.
    PackageRun run =
        RunPackage(steps, {.settings = {{"adapter", adapter}}, .script = "{wait 400}"});
    EXPECT_TRUE(run.unfinished.empty()) << adapter << ": " << run.unfinished.front();
    EXPECT_EQ(run.Count(" error "), 0) << adapter;
  }
}

TEST(InhaltOnEveryAdapter, MenuWhenStartedAsTheProgramInItsDirectory) {
  for (const char* adapter : kEveryAdapter) {
    for (const std::uint16_t mailbox : {0x0000, 0x0202}) {  // with and without the picture
      PackageRun run =
          RunPackage({kQuitInhalt}, {.mailbox = mailbox,
                                     .settings = {{"adapter", adapter}, {"cd", "C:\\TBX"}},
                                     .script = "{wait 400}",
                                     .program = "inhalt"});
      EXPECT_TRUE(run.unfinished.empty()) << adapter << " with mailbox " << mailbox;
    }
  }
}

TEST(InhaltOnEveryAdapter, NoPictureHoldWhereTheCardLacksTheSixteenColourScreen) {
  // An EGA with a monochrome display: the menu follows at once, and the start is marked.
  std::uint32_t start = 0, menu = 0;
  std::uint16_t mailbox = 0;
  const Step quit{"menu", Menu(), kQuitInhalt.keys, false,
                  [&](pc::Machine& m) { menu = m.ReadTicks(); }};
  PackageRun run = RunPackage(
      {quit}, {.settings = {{"adapter", "ega-mono"}, {"cd", "C:\\TBX"}},
               .program = "inhalt",
               .before = [&](pc::Machine& m) { start = m.ReadTicks(); },
               .after = [&](pc::Machine& m) { mailbox = m.memory().Read16(0x40, 0xF0); }});
  EXPECT_TRUE(run.unfinished.empty());
  EXPECT_LT(menu - start, 54u);
  EXPECT_EQ(mailbox, 0x0303);
}

}  // namespace
