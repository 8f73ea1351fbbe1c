// The gas simulations end to end: title menu, the simulation screen read off the pixels, the
// keys, the five-second counting, the regulation, the automatic run, the demonstration, the
// help window, monochrome and the older program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apps/tests/session_driver.h"
#include "pc/machine.h"
#include "pc/video/font.h"
#include "pc/video/graphics_adapter.h"

namespace {

int Pixel(pc::Machine& m, int x, int y) {
  return m.graphics().ReadPixel(x, y);
}

// Text whose first character cell starts at pixel (x, y), in any colour on colour 0, or
// inverted when `inverted`.
std::string TextAtPixel(pc::Machine& m, int x, int y, int count, bool inverted = false) {
  std::string out;
  for (int k = 0; k < count; ++k) {
    std::uint8_t rows[8] = {};
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        const bool set = Pixel(m, x + 8 * k + dx, y + dy) > 0;
        if (set != inverted) rows[dy] |= static_cast<std::uint8_t>(0x80 >> dx);
      }
    }
    std::string cell = "?";
    if (std::equal(rows, rows + 8, pc::font::Glyph(8, ' ').begin())) cell = " ";
    // Downwards, so that a glyph drawn like another one reads as the higher code (the line
    // 179 before "|", "ß" before "α").
    for (int ch = 255; ch > 0 && cell == "?"; --ch) {
      const auto glyph = pc::font::Glyph(8, static_cast<std::uint8_t>(ch));
      if (std::equal(glyph.begin(), glyph.end(), rows))
        cell = apps_test::Utf8(std::string(1, static_cast<char>(ch)));
    }
    out += cell;
  }
  return out;
}

// Text of the 40x25 cell grid from (row, col).
std::string GraphicsCells(pc::Machine& m, int row, int col, int count) {
  return TextAtPixel(m, 8 * (col - 1), 8 * (row - 1), count);
}

struct GasRun {
  host::SessionResult result;
  std::vector<pc::ToneEvent> tones;
  std::uint8_t end_mode = 0;
  std::map<std::string, std::string> seen;  // what the poll hook recorded
};

using PollFn = std::function<void(pc::Machine&, pc::PollKind, GasRun&)>;
using EndFn = std::function<void(pc::Machine&, GasRun&)>;

GasRun RunGas(const std::string& program, const std::string& keys, const PollFn& on_poll = {},
              const EndFn& at_end = {}, const std::string& adapter = "vga",
              std::uint16_t mailbox = 0x0404,
              const std::vector<std::pair<std::string, std::string>>& settings = {}) {
  GasRun run;
  host::SessionOptions options = apps_test::Options(program, keys, adapter);
  for (const auto& [k, v] : settings) options.settings.Set(k, v);
  host::SessionHooks hooks;
  hooks.before_run = [&](pc::Machine& m) { m.memory().Write16(0x40, 0xF0, mailbox); };
  if (on_poll) hooks.on_poll = [&](pc::Machine& m, pc::PollKind kind) { on_poll(m, kind, run); };
  hooks.after_run = [&](pc::Machine& m) {
    run.tones = m.speaker().tones();
    run.end_mode = m.video().mode().mode;
    if (at_end) at_end(m, run);
  };
  run.result = host::RunSession(options, hooks);
  EXPECT_EQ(run.result.error, "");
  return run;
}

bool Graphics(pc::Machine& m) {
  return m.video().mode().mode == 4;
}

// Records what `read` gives at the first keyboard poll of the simulation loop (the first one
// on the graphics screen after the set-up wrote the table).
PollFn AtFirstLoopPoll(const std::string& name, std::function<std::string(pc::Machine&)> read) {
  return [name, read](pc::Machine& m, pc::PollKind kind, GasRun& run) {
    if (kind != pc::PollKind::kKeyboard || !Graphics(m) || run.seen.count(name)) return;
    if (GraphicsCells(m, 20, 2, 5) != "F1/F2" && GraphicsCells(m, 21, 2, 5) != "F1/F2") return;
    run.seen[name] = read(m);
  };
}

std::vector<double> Starts(const GasRun& run, double frequency) {
  std::vector<double> out;
  for (const auto& t : run.tones) {
    if (std::abs(t.frequency() - frequency) < 1) out.push_back(t.start_ticks);
  }
  return out;
}

// The last pixel of colour `colour` on row y from x = 144 on.
int BarEnd(pc::Machine& m, int y, int colour) {
  int end = -1;
  for (int x = 144; x < 266; ++x) {
    if (Pixel(m, x, y) == colour) end = x;
  }
  return end;
}

TEST(GasTitle, MenuTextsAndTheMonochromeMailbox) {
  struct Case {
    std::uint16_t mailbox;
    std::string adapter;
    std::string attribute;
    std::string keys = "x4";
  };
  // The Hercules card has no 320x200 screen here: "2" and "1" sound a low tone and the menu
  // stays.
  for (const Case& c : {Case{0x0404, "vga", "1B"}, Case{0x0303, "vga", "1B"},
                        Case{0x0101, "vga", "07"}, Case{0x0404, "hercules", "07", "21x4"}}) {
    GasRun run = RunGas(
        "discsimv", c.keys,
        [](pc::Machine& m, pc::PollKind kind, GasRun& r) {
          if (kind != pc::PollKind::kKeyboard || r.seen.count("row9")) return;
          r.seen["row9"] = apps_test::Cells(m, 9, 4, 53);
          r.seen["row21"] = apps_test::Cells(m, 21, 27, 28);
          r.seen["row25"] = apps_test::Cells(m, 25, 18, 43);
          char hex[3];
          std::snprintf(hex, sizeof hex, "%02X", apps_test::Attribute(m, 9, 4));
          r.seen["attr"] = hex;
        },
        {}, c.adapter, c.mailbox);
    EXPECT_EQ(run.seen["row9"], "  Ein Programm zur Veranschaulichung der Gasgesetze. ");
    EXPECT_EQ(run.seen["row21"], "│  3 ..  Autom. Simulation │");
    EXPECT_EQ(run.seen["row25"], "Bitte tippen Sie die entsprechende Ziffer! ");
    EXPECT_EQ(run.seen["attr"], c.attribute) << c.mailbox << " " << c.adapter;
    const std::size_t refused = c.adapter == "hercules" ? 2 : 0;
    EXPECT_EQ(Starts(run, 60).size(), refused);
    EXPECT_EQ(Starts(run, 1000).size(), 1 + refused);  // the title's tick at each showing
    // "x" is ignored, "4" ends: a cleared screen with "-".
    EXPECT_EQ(run.result.screen.substr(0, 2), "- ");
    EXPECT_EQ(run.end_mode, c.adapter == "hercules" ? 7 : 3);
  }
}

TEST(GasSimulation, SetUpTableCountingEveryFiveSecondsAndTheHitsBar) {
  GasRun run = RunGas("discsimv", "2{wait 400}",
                      AtFirstLoopPoll("table",
                                      [](pc::Machine& m) {
                                        std::string rows;
                                        for (int r = 20; r <= 23; ++r)
                                          rows += GraphicsCells(m, r, 2, 38) + "|";
                                        return GraphicsCells(m, 1, 1, 25) + "|" + rows;
                                      }),
                      [](pc::Machine& m, GasRun& r) {
                        r.seen["hits"] = GraphicsCells(m, 23, 35, 5);
                        r.seen["bar_end"] = std::to_string(BarEnd(m, 179, 1));
                        r.seen["piston"] = std::to_string(Pixel(m, 212, 30));
                        r.seen["palette0"] = std::to_string(m.video().palette()[0]);
                      });
  EXPECT_EQ(run.seen["table"],
            "          Rondellino-PC  |"
            // The row separators in colour 0 take the last pixel row of each cell, so the
            // table's lines read as "|".
            "F1/F2|Geschwind.|               |  26 |"
            "F3/F4|Anzahl    |               |  26 |"
            "F5/F6|Fläche    |               | 286 |"
            "F7/F8|Stöße/5s->|               |  50 |");
  // 26 entering discs, then the mode click.
  EXPECT_EQ(Starts(run, 1800).size(), 27U);
  const std::vector<double> ticks = Starts(run, 1000);
  ASSERT_GE(ticks.size(), 4U);  // title, then one every five seconds
  for (std::size_t i = 2; i < ticks.size(); ++i) {
    EXPECT_NEAR(ticks[i] - ticks[i - 1], 93, 1.5) << i;
  }
  // The count of the last period and its bar: count / 1.25 × 12 / 20 pixels from x 144.
  const int hits = std::stoi(run.seen["hits"]);
  EXPECT_GT(hits, 0);
  EXPECT_LT(hits, 100);
  const double bar = std::min(120.0, hits / 1.25 * 12 / 20);
  EXPECT_NEAR(std::stoi(run.seen["bar_end"]), 144 + bar, 1.0) << hits;
  EXPECT_EQ(run.seen["piston"], "1");
  EXPECT_NE(run.seen["palette0"], "0");  // colour 0 shows light cyan
}

TEST(GasSimulation, SpeedAndAreaKeysChangeValuesBarsAndPiston) {
  // F2 once, then seven more (the last is refused); "%" 16 times down to column 10, one more
  // refused.
  std::string keys = "2{F2}";
  for (int i = 0; i < 7; ++i) keys += "{F2}";
  for (int i = 0; i < 17; ++i) keys += "%";
  GasRun run = RunGas(
      "discsimv", keys,
      [](pc::Machine& m, pc::PollKind kind, GasRun& r) {
        if (!Graphics(m)) return;
        if (kind == pc::PollKind::kKeyboard && GraphicsCells(m, 20, 36, 4) == " 28 " &&
            !r.seen.count("bar28")) {
          r.seen["bar28"] = std::to_string(BarEnd(m, 155, 3));
        }
        if (kind == pc::PollKind::kClock && GraphicsCells(m, 6, 34, 7) == "nicht  ") {
          // How long the refusal stands: first and last tick it was seen.
          const std::string label = GraphicsCells(m, 4, 34, 7) + "/" + GraphicsCells(m, 5, 34, 7);
          const std::string now = std::to_string(static_cast<long>(m.TicksNow()));
          if (!r.seen.count(label + " from")) r.seen[label + " from"] = now;
          r.seen[label + " to"] = now;
        }
      },
      [](pc::Machine& m, GasRun& r) {
        r.seen["speed"] = GraphicsCells(m, 20, 35, 5);
        r.seen["area"] = GraphicsCells(m, 22, 35, 5);
        r.seen["area_bar"] = std::to_string(BarEnd(m, 171, 3));
        r.seen["piston"] = std::to_string(Pixel(m, 84, 30));
        r.seen["old_piston"] = std::to_string(Pixel(m, 212, 30));
      });
  EXPECT_EQ(run.seen["bar28"], "228");  // (5 x 18 + 50) x 12 / 20 = 84
  EXPECT_EQ(run.seen["speed"], "  40 ");
  const auto shown_for = [&](const std::string& label) {
    return std::stol(run.seen[label + " to"]) - std::stol(run.seen[label + " from"]);
  };
  // 1 s at the speed limit; 2 s with the piston at column 10.
  EXPECT_GE(shown_for("Geschw./höher  "), 18);
  EXPECT_LT(shown_for("Geschw./höher  "), 30);
  EXPECT_EQ(run.seen["area"], "  78 ");
  EXPECT_EQ(run.seen["area_bar"], "163");  // 78 / 2.5 x 12 / 20 = 18.72
  EXPECT_GE(shown_for("Fläche /kleiner"), 36);
  EXPECT_EQ(run.seen["piston"], "1");
  EXPECT_EQ(run.seen["old_piston"], "0");
}

TEST(GasSimulation, TargetKeysSwitchToRegulationWhichMovesThePiston) {
  // Target 50 against about 20 hits in five seconds: the area is made smaller.
  GasRun run = RunGas(
      "discsimv", "2{F8}{F7}{wait 300}",
      [](pc::Machine& m, pc::PollKind kind, GasRun& r) {
        if (kind == pc::PollKind::kKeyboard && Graphics(m) && !r.seen.count("target") &&
            GraphicsCells(m, 22, 16, 2) == "->") {
          r.seen["target"] = GraphicsCells(m, 23, 35, 5);
        }
      },
      [](pc::Machine& m, GasRun& r) {
        r.seen["mode"] = TextAtPixel(m, 4, 141, 39);
        r.seen["arrow"] = GraphicsCells(m, 22, 16, 2) + GraphicsCells(m, 23, 16, 2);
        r.seen["area"] = GraphicsCells(m, 22, 35, 5);
      });
  EXPECT_EQ(run.seen["mode"], "Modus2:Zählen und Nachregeln der Fläche");
  EXPECT_EQ(run.seen["arrow"], "->  ");
  EXPECT_EQ(run.seen["target"], "  60 ");
  const int area = std::stoi(run.seen["area"]);
  EXPECT_LT(area, 286);
  EXPECT_EQ((area + 52) % 13, 0);
}

TEST(GasAutomaticRun, DialogFieldsWrapAndTheAreaShowsWhatThePistonGives) {
  // Down to the first fixed field (the area), Right five times to 351, once more wraps.
  GasRun run =
      RunGas("discsimv", "3{Right}{Down}{Down}{Down}{Right}{Right}{Right}{Right}{Right}{Right}", {},
             [](pc::Machine& m, GasRun& r) {
               r.seen["varied"] = GraphicsCells(m, 7, 29, 10);
               r.seen["fixed1"] = GraphicsCells(m, 18, 3, 10);
               r.seen["fixed2"] = GraphicsCells(m, 20, 3, 10);
               r.seen["value"] = TextAtPixel(m, 224, 136, 10, true);
               r.seen["interval"] = GraphicsCells(m, 10, 29, 11);
             });
  EXPECT_EQ(run.seen["varied"], " Geschw.  ");
  EXPECT_EQ(run.seen["fixed1"], "  Fläche  ");
  EXPECT_EQ(run.seen["fixed2"], "  Anzahl  ");
  EXPECT_EQ(run.seen["value"], "  78      ");  // highlighted, column 10
  EXPECT_EQ(run.seen["interval"], "  3        ");
}

TEST(GasAutomaticRun, DefaultRunPlotsDiscCountPointsOnTheChart) {
  GasRun run = RunGas("discsimv", "3{Enter}{wait 900}", {}, [](pc::Machine& m, GasRun& r) {
    r.seen["scale"] = GraphicsCells(m, 24, 6, 16);
    r.seen["title"] = GraphicsCells(m, 17, 1, 9);
    r.seen["speed"] = GraphicsCells(m, 20, 36, 4);
    r.seen["discs"] = GraphicsCells(m, 21, 36, 4);
    r.seen["marker"] = GraphicsCells(m, 21, 32, 2);
    int crosses = 0;
    for (int x = 36; x <= 160; ++x) {
      for (int y = 100; y <= 190; ++y) crosses += Pixel(m, x, y) == 2 ? 1 : 0;
    }
    r.seen["cross_pixels"] = std::to_string(crosses);
    bool first = false;
    for (int y = 100; y <= 190; ++y) first = first || Pixel(m, 38, y) == 2;
    r.seen["first_at_38"] = first ? "yes" : "no";
  });
  EXPECT_EQ(run.seen["scale"], "   10   20   30 ");  // the axis and its "0" cross columns 4, 5
  EXPECT_EQ(run.seen["title"], "Stöße/5s ");
  EXPECT_EQ(run.seen["speed"], " 32 ");
  EXPECT_EQ(run.seen["marker"], "->");
  EXPECT_EQ(run.seen["first_at_38"], "yes");  // two discs: x = 4 x 2 + 30
  const int discs = std::stoi(run.seen["discs"]);
  EXPECT_GE(discs, 8);
  EXPECT_EQ((discs - 2) % 3, 0);
  EXPECT_GE(std::stoi(run.seen["cross_pixels"]), 5 * ((discs - 2) / 3));
  // One evaluation tick every period.
  EXPECT_GE(Starts(run, 1000).size(), 6U);
}

TEST(GasAutomaticRun, AreaRunStartsAtColumnTenAndMovesThePistonEveryPoint) {
  // The area varied with the interval left at its default: the run still moves the piston one
  // column per point, and the table shows the area the piston starts at.
  GasRun run = RunGas(
      "discsimv", "3{Right}{Right}{Enter}{wait 900}",
      [](pc::Machine& m, pc::PollKind kind, GasRun& r) {
        if (kind == pc::PollKind::kKeyboard && Graphics(m) && !r.seen.count("start") &&
            GraphicsCells(m, 22, 32, 2) == "->") {
          r.seen["start"] = GraphicsCells(m, 22, 35, 5);
        }
      },
      [](pc::Machine& m, GasRun& r) {
        r.seen["area"] = GraphicsCells(m, 22, 35, 5);
        bool first = false;
        // Many hits in the small area: the cross stands above the chart, in the vessel, where a
        // disc passing over it by exclusive-or may show it as colour 1 (2 xor 3).
        for (int y = 0; y <= 190; ++y) {
          const int p = Pixel(m, 61, y);
          first = first || p == 2 || p == 1;
        }
        r.seen["first_at_61"] = first ? "yes" : "no";
      });
  EXPECT_EQ(run.seen["start"], "  78 ");
  EXPECT_EQ(run.seen["first_at_61"], "yes");  // 78 / 2.5 + 30
  const int area = std::stoi(run.seen["area"]);
  EXPECT_GT(area, 78);
  EXPECT_EQ((area - 78) % 13, 0);
}

TEST(GasHelpWindow, OpensOnF9WhenMemoryAllowsAndSwallowsTheClosingKey) {
  const auto shown = [](pc::Machine& m, pc::PollKind kind, GasRun& r) {
    if (kind == pc::PollKind::kKeyboard && Graphics(m) &&
        GraphicsCells(m, 7, 5, 29) == " Folgende Tasten beeinflussen") {
      r.seen["open"] = GraphicsCells(m, 5, 4, 31) + "|" + GraphicsCells(m, 13, 5, 28);
    }
  };
  const auto speed = [](pc::Machine& m, GasRun& r) {
    r.seen["speed"] = GraphicsCells(m, 20, 36, 4);
    r.seen["row7"] = GraphicsCells(m, 7, 5, 10);
  };
  GasRun open = RunGas("discsimv", "2{F9}{F2}{wait 20}", shown, speed);
  EXPECT_EQ(open.seen["open"], "┌─────────────────────────────┐|  [*] länger    [/]   kürzer");
  EXPECT_EQ(open.seen["speed"], " 26 ");  // F2 only closed the window
  EXPECT_NE(open.seen["row7"], " Folgende ");
  // 4 KiB free beside the program: the window needs more, F9 does nothing and F2 acts.
  GasRun tight = RunGas("discsimv", "2{F9}{F2}{wait 20}", shown, speed, "vga", 0x0404,
                        {{"free_memory", std::to_string(65536 + 4096)}});
  EXPECT_EQ(tight.seen.count("open"), 0U);
  EXPECT_EQ(tight.seen["speed"], " 28 ");
}

TEST(GasMonochrome, MailboxValueKeepsTheDefaultPalette) {
  GasRun mono = RunGas(
      "discsimv", "2", {},
      [](pc::Machine& m, GasRun& r) {
        r.seen["palette"] = std::to_string(m.video().palette()[0]) + "," +
                            std::to_string(m.video().palette()[1]) + "," +
                            std::to_string(m.video().palette()[3]);
      },
      "vga", 0x0101);
  GasRun colour = RunGas("discsimv", "2", {}, [](pc::Machine& m, GasRun& r) {
    r.seen["palette"] = std::to_string(m.video().palette()[0]) + "," +
                        std::to_string(m.video().palette()[1]) + "," +
                        std::to_string(m.video().palette()[3]);
  });
  EXPECT_NE(mono.seen["palette"], colour.seen["palette"]);
  EXPECT_EQ(mono.result.end_reason, colour.result.end_reason);
}

TEST(GasDemonstration, FieldPictureStepsAndTheLiveExample) {
  // "1", then one key for each of the 21 pauses and the two blinks before the live example.
  std::string keys = "1";
  for (int i = 0; i < 24; ++i) keys += "x";
  keys += "{wait 400}";
  GasRun run = RunGas(
      "discsimv", keys,
      [](pc::Machine& m, pc::PollKind kind, GasRun& r) {
        if (kind != pc::PollKind::kKeyboard || !Graphics(m)) return;
        if (!r.seen.count("step1") && GraphicsCells(m, 14, 35, 6) == "Weiter") {
          r.seen["step1"] = GraphicsCells(m, 1, 1, 40);
        }
        if (!r.seen.count("step2") &&
            GraphicsCells(m, 22, 1, 39) == "Dies ist ein für den Computerbildschirm") {
          r.seen["step2"] = GraphicsCells(m, 23, 1, 39);
        }
        if (GraphicsCells(m, 14, 35, 6) == "Stöße:") {
          const int shown = std::atoi(GraphicsCells(m, 16, 37, 3).c_str());
          if (shown > std::atoi(r.seen["hits"].c_str())) r.seen["hits"] = std::to_string(shown);
        }
      },
      [](pc::Machine& m, GasRun& r) {
        r.seen["live"] = GraphicsCells(m, 14, 35, 6);
        r.seen["bottom"] = GraphicsCells(m, 24, 1, 40);
      });
  EXPECT_EQ(run.seen["step1"], " Rondellino-PC   Computer-Teilchenmodell");
  EXPECT_EQ(run.seen["step2"], "entworfener 'Flächenkolbenprober'      ");
  EXPECT_EQ(run.seen["live"], "Stöße:");
  EXPECT_EQ(run.seen["bottom"], "(nicht die Richtung) ist gleich.        ");
  EXPECT_GE(std::atoi(run.seen["hits"].c_str()), 2) << run.seen["hits"];
  // Esc at a pause goes back to the title menu.
  GasRun esc = RunGas("discsimv", "1x{Esc}");
  EXPECT_NE(esc.result.screen.find("Bitte tippen Sie die entsprechende Ziffer!"),
            std::string::npos);
}

TEST(GasOlderVariant, FirstAndSecondRunStartFromTheLastDirection) {
  GasRun run =
      RunGas("discsim", "2{wait 40}{Esc}2{wait 40}{Esc}3",
             [](pc::Machine& m, pc::PollKind kind, GasRun& r) {
               if (kind != pc::PollKind::kKeyboard || !Graphics(m) ||
                   GraphicsCells(m, 14, 34, 6) != "Modus1")
                 return;
               const std::string values = GraphicsCells(m, 21, 35, 6) +
                                          GraphicsCells(m, 22, 35, 6) + GraphicsCells(m, 23, 35, 6);
               const std::string key = r.seen.count("first") ? "second" : "first";
               if (!r.seen.count(key) && (key == "first" || values != r.seen["first"])) {
                 r.seen[key] = values;
                 r.seen[key + "_hint"] = GraphicsCells(m, 11, 35, 5) + GraphicsCells(m, 12, 35, 5);
               }
             });
  EXPECT_EQ(run.seen["first"], "  28 |  16 | 414 |");
  EXPECT_EQ(run.seen["first_hint"], "Ende:[ESC]");
  EXPECT_EQ(run.seen["second"], "  24 |  14 | 378 |");
  EXPECT_EQ(run.result.screen.substr(0, 2), "- ");  // "3" ends the older program

  // F9 has no help window here; F4 up to 32 discs, the 17th is refused with a low tone.
  std::string keys = "2{F9}";
  for (int i = 0; i < 17; ++i) keys += "{F4}";
  GasRun full = RunGas(
      "discsim", keys + "{wait 20}",
      [](pc::Machine& m, pc::PollKind, GasRun& r) {
        if (Graphics(m) && GraphicsCells(m, 7, 5, 10) == " Folgende ") r.seen["help"] = "open";
      },
      [](pc::Machine& m, GasRun& r) { r.seen["discs"] = GraphicsCells(m, 22, 35, 5); });
  EXPECT_EQ(full.seen.count("help"), 0U);
  EXPECT_EQ(full.seen["discs"], "  32 ");
  EXPECT_EQ(Starts(full, 60).size(), 1U);
}

}  // namespace
