#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "apps/equations/eqdrill/drill_equations.h"
#include "apps/tests/program_session.h"
#include "runtime/random.h"

namespace {

using apps::testing::ProgramRun;
using apps::testing::RunProgram;

constexpr int kEquations = 74;

// Whether every substance of stored equation `number` has the coefficient 1.
bool AllOnes(int number) {
  const std::string& text =
      apps::eqdrill::DrillEquationLines()[static_cast<std::size_t>(number - 1)];
  bool start = true;
  for (char c : text) {
    if (c == ' ') continue;
    if (start && c >= '1' && c <= '9') return false;
    start = c == '+' || c == '=';
  }
  return true;
}

// The keys that lead from the title to equation `target`: a first name whose walk through the
// table reaches it soonest, then keys that give up every equation before it (two Enters and a
// key when all coefficients are 1, else three Enters, the space bar and a key).
std::string KeysTo(int target) {
  std::string best;
  for (char letter = 'A'; letter <= 'z'; ++letter) {
    if (!std::isalpha(static_cast<unsigned char>(letter))) continue;
    runtime::Random random;
    random.Seed(static_cast<unsigned char>(letter));
    int number = static_cast<int>(std::floor(5 * random.Next())) + 1;
    std::string keys = std::string("x") + letter + "{Enter}";
    for (int step = 0; step < 40 && number != target; ++step) {
      if (AllOnes(number)) {
        keys += "{Enter}{Enter}x";
        random.Next();  // the praise
      } else {
        keys += "{Enter}{Enter}{Enter} x";
      }
      number += 3 + static_cast<int>(std::floor(3 * random.Next()));
      while (number > kEquations) number = static_cast<int>(std::floor(5 * random.Next())) + 1;
    }
    if (number == target && (best.empty() || keys.size() < best.size())) best = keys;
  }
  EXPECT_FALSE(best.empty()) << target;
  return best;
}

TEST(Eqdrill, TitleAndName) {
  ProgramRun title = RunProgram("eqdrill", "");
  EXPECT_EQ(title.Row(4), "│  EINRICHTEN CHEMISCHER GLEICHUNGEN  │");
  EXPECT_EQ(title.Row(8), "Dieses Programm stellt  Dir Übungsauf-");
  EXPECT_EQ(title.Row(11), "   Um die Gleichungen einzurichten, muß");
  EXPECT_EQ(title.Row(12), "für jeden Stoff der richtige Koeffizi-");
  EXPECT_EQ(title.Row(19), "Man kann maximal zweistellige Koeffizi-");
  EXPECT_EQ(title.Row(20), "enten eingeben.");
  EXPECT_EQ(title.Row(22), "      Bitte drücke irgendeine Taste !");
  EXPECT_EQ(title.Attr(4, 3), "4F");

  ProgramRun name = RunProgram("eqdrill", "x");
  EXPECT_EQ(name.Row(5), "    Wie heißt Du ?");
  EXPECT_EQ(name.Row(8), "  Bitte gib deinen Vornamen ein und");
  EXPECT_EQ(name.Row(9), " drücke dann: ◄─┘!");
  // A long name ends at its row's end, clear of the instructions.
  ProgramRun long_name = RunProgram("eqdrill", "x" + std::string(200, 'N'));
  EXPECT_EQ(long_name.Row(5), "    Wie heißt Du ? " + std::string(21, 'N'));
  EXPECT_EQ(long_name.Row(8), "  Bitte gib deinen Vornamen ein und");

  // An empty name is "Feigling", seen on the statistics after Esc.
  ProgramRun coward = RunProgram("eqdrill", "x{Enter}{Enter}{Enter}{Enter} {Esc}");
  EXPECT_EQ(coward.Row(5), "Feigling,");
  EXPECT_EQ(coward.Row(8), "Du hast an 1 Gleichung(en) gearbeitet.");
  EXPECT_EQ(coward.Row(10), " 0 -mal klappte es auf Anhieb!.");
  EXPECT_EQ(coward.Row(11), " 0 -mal war's im zweiten Anlauf noch");
  EXPECT_EQ(coward.Row(12), "         richtig!");
  EXPECT_EQ(coward.Row(15), "         Auf Wiedersehen!");
  EXPECT_EQ(coward.Row(23), " Bitte Taste [j] oder [n] drücken!");
  ProgramRun again = RunProgram("eqdrill", "x{Enter}{Enter}{Enter}{Enter} {Esc}kj");
  EXPECT_EQ(again.Row(4), "│  EINRICHTEN CHEMISCHER GLEICHUNGEN  │");
  ProgramRun end = RunProgram("eqdrill", "x{Enter}{Enter}{Enter}{Enter} {Esc}n");
  EXPECT_EQ(end.result.end_reason, "program ended");
  EXPECT_EQ(end.final_mode, 3);
}

TEST(Eqdrill, WaterHintsAndMarks) {
  const std::string to_water = KeysTo(24);
  ProgramRun shown = RunProgram("eqdrill", to_water);
  EXPECT_EQ(shown.Row(2), "│ Bedienung: Zifferntasten [0] - [9]  │");
  EXPECT_EQ(shown.Row(3), "│ Bewegung: rechts [→] - links [←]    │");
  EXPECT_EQ(shown.Row(10), "    ? H  + ? O  ══► ? H O");
  EXPECT_EQ(shown.Row(11), "       2      2        2");
  EXPECT_EQ(shown.Row(12), "    ↑");
  EXPECT_EQ(shown.Attr(10, 7), "4A");  // colour 10 on the title's background

  // The first Enter only warns.
  const std::string multiple = to_water + "4{Right}2{Right}4{Enter}";
  ProgramRun warned = RunProgram("eqdrill", multiple);
  EXPECT_EQ(warned.Row(10), "    4 H  + 2 O  ══► 4 H O");
  // Back at slot 1 after the warning; the arrow under slot 3 stays.
  EXPECT_EQ(warned.Row(12), "    ↑               ↑");
  EXPECT_EQ(warned.Row(18), "Überprüfe deine Antwort nocheinmal!");
  EXPECT_EQ(warned.Row(21), "     dann drücke : ◄─┘");
  EXPECT_EQ(warned.Row(22), "Die Antwort wird dann gecheckt.");

  ProgramRun divide = RunProgram("eqdrill", multiple + "{Enter}");
  EXPECT_EQ(divide.Row(12), "    ↑X     XX       XX");  // the arrow over the first mark
  EXPECT_EQ(divide.Row(15), " Deine Koeffizienten sind nicht ganz");
  EXPECT_EQ(divide.Row(16), "falsch. Du solltest sie aber noch ver-");
  EXPECT_EQ(divide.Row(17), "einfachen: Teile durch  2 !");
  EXPECT_EQ(divide.Row(18), "");

  // A typed 1 shows as nothing; one wrong coefficient.
  ProgramRun one = RunProgram("eqdrill", to_water + "2{Right}1{Right}3{Enter}{Enter}");
  EXPECT_EQ(one.Row(10), "    2 H  +   O  ══► 3 H O");
  EXPECT_EQ(one.Row(12), "                    ↑X");
  EXPECT_EQ(one.Row(15), " Es ist nur ein Koeffizient falsch !");
  EXPECT_EQ(one.Row(16), "Also weiter .....");
  EXPECT_EQ(one.Row(14), "");
  // Retyped: right at the second attempt, with the fanfare and praise.
  ProgramRun second = RunProgram("eqdrill", to_water + "2{Right}1{Right}3{Enter}{Enter}2{Enter}");
  const std::string praise = second.At(14, 5, 20);
  EXPECT_TRUE(praise == "Sehr gut!" || praise == "R I C H T I G !" || praise == "GUT GEMACHT !")
      << praise;
  EXPECT_EQ(second.Row(12), "");
  EXPECT_EQ(second.Row(19), "Wenn Du aufhören willst, drücke: [Esc]");
  EXPECT_GE(second.tones.size(), 30u);  // the fanfare
  ProgramRun counted =
      RunProgram("eqdrill", to_water + "2{Right}1{Right}3{Enter}{Enter}2{Enter}{Esc}");
  EXPECT_EQ(counted.Row(11).substr(0, 3), " 1 ");

  // After a first digit Left only goes back to the slot's own mark; on the first slot it stays.
  ProgramRun left = RunProgram("eqdrill", to_water + "4{Left}5{Right}{Left}{Left}3");
  EXPECT_EQ(left.Row(10), "    3 H  + ? O  ══► ? H O");
  EXPECT_EQ(left.Row(12), "    ↑");

  // Several wrong: the offer of the solution, "A" shows it above the marks.
  ProgramRun several = RunProgram("eqdrill", to_water + "{Enter}{Enter}");
  EXPECT_EQ(several.Row(15), " Die Koeffizienten, die Du falsch ein-");
  EXPECT_EQ(several.Row(23), "willst, drücke die Taste: [A]");
  ProgramRun solved = RunProgram("eqdrill", to_water + "{Enter}{Enter}a");
  EXPECT_EQ(solved.Row(8), "    2      1        2");
  EXPECT_EQ(solved.Row(21), "- ansonsten irgendeine andere Taste!");

  // Hidden help mode: judged again and again without counting.
  ProgramRun help = RunProgram("eqdrill", to_water + "{Enter}{Enter}i{Enter}");
  EXPECT_EQ(help.Row(15), "   NOCH MAL!     n, die Du falsch ein-");
  ProgramRun help_ok = RunProgram("eqdrill", to_water + "{Enter}{Enter}i2{Right}{Right}2{Enter}");
  EXPECT_EQ(help_ok.At(14, 5, 2), "OK");

  // "0" keeps the earlier value; "x" shows the marks again but keeps what was typed.
  ProgramRun zero =
      RunProgram("eqdrill", to_water + "2{Right}{Right}3{Enter}{Enter}x0{Right}{Right}2{Enter}");
  EXPECT_EQ(zero.Row(10), "    0 H  + ? O  ══► 2 H O");
  EXPECT_EQ(zero.Row(19), "Wenn Du aufhören willst, drücke: [Esc]");
}

TEST(Eqdrill, AllOnesRightAtOnce) {
  ProgramRun run = RunProgram("eqdrill", KeysTo(12) + "{Enter}{Enter}");
  EXPECT_EQ(run.Row(10), "    ? Mg + ? S ══► ? MgS");
  const std::string praise = run.At(14, 5, 20);
  EXPECT_TRUE(praise == "Sehr gut!" || praise == "R I C H T I G !" || praise == "GUT GEMACHT !")
      << praise;
}

TEST(Eqdrill, WideScreenForLongEquation) {
  ProgramRun run = RunProgram("eqdrill", KeysTo(50));
  EXPECT_EQ(run.At(3, 45, 40), "Achtung jetzt wird auf kleinere");
  EXPECT_EQ(run.At(5, 45, 40), "Zeichen umgestellt.");
  EXPECT_EQ(run.Row(10), "    ? Cu + ? AgNO  ══► ? Ag + ? Cu(NO )");
  EXPECT_EQ(run.Row(11), "                 3                   3 2");
}

}  // namespace
