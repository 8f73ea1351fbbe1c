/*
 * Runs the symbol test for one pupil after another in an endless loop that ends through
 * frame.ExitProgram when Esc is pressed between two pupils. Each round asks up to ten questions,
 * and AskOneQuestion polls clock and keyboard together so that the time bar moves while the pupil
 * types. The counters right, wrong, too_slow and total are filled by the questions, shown by
 * ShowResult and ranked by EnterHighScore. The chosen mode, the high-score list and the position
 * in the name table carry over from pupil to pupil.
 */
#include "apps/small/elemente/elemente.h"

#include <cmath>

#include "lib/system/system_helpers.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::elemente {

using namespace text::literals;

namespace {

constexpr int kQuestions = 10;
constexpr int kAnswerSeconds = 10;
constexpr int kSecondsPerDay = 86400;

// Each word is padded to 12 characters, so that it fills columns 16 to 27 and overwrites evenly
// whatever stood there.
const std::string kPraiseWords[] = {
    "   RIESIG   ", "    YEAH    ", " WAHNSINN ! ", " DAS IST ES ", "   LOCKER   ", "  RICHTIG ! ",
};

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

}  // namespace

// Does not wait: an empty string means that no key was pressed, and the polling loops rely on
// that.
std::string Elemente::PollKey() {
  return rt.console.KeyText();
}

void Elemente::WaitOneSecond() {
  rt.clock.WaitSeconds(1);
}

int Elemente::SecondsOfDay() {
  // The text has the form HH:MM:SS, so the numbers start at 0, 3 and 6: "01:02:03" gives 3723.
  const std::string time = rt.clock.TimeText();
  const int hours = std::stoi(time.substr(0, 2));
  const int minutes = std::stoi(time.substr(3, 2));
  const int seconds = std::stoi(time.substr(6, 2));
  return (hours * 60 + minutes) * 60 + seconds;
}

void Elemente::RunElementSymbolTest() {
  // Must come before the first screen output, since the choice of mode and colours below depends
  // on the display found here.
  frame.CheckStartDisplay(frame::Detection::kFull, true);
  for (;;) {
    StartNextPlayer();
    StartSymbolTest();
  }
}

void Elemente::StartNextPlayer() {
  auto& con = rt.console;
  if (frame.hercules()) {
    con.SetMode(4);
  } else {
    frame.SetTextColumns(40);
    if (!frame.mono()) con.Color(14, 1, 1);
  }
  con.Cls();
  con.PrintLine("");
  con.PrintLine("");
  con.PrintLine(std::string("     ╔══════════════════════════╗"_cp));
  con.PrintLine(std::string("     ║                          ║"_cp));
  con.PrintLine(std::string("     ║  ELEMENTE  - TEST        ║"_cp));
  con.PrintLine(std::string("     ║                          ║"_cp));
  con.PrintLine(std::string("     ╚══════════════════════════╝"_cp));
  con.PrintLine("");
  con.ShowCursor(false);
  // Paints the inside of the title box again in its own colours: rows 4 to 6, 26 columns from
  // column 7, leaving the frame as printed.
  frame.SetColours(5, 15, 0, 15);
  con.Locate(4, 7);
  con.Print(std::string(26, ' '));
  con.Locate(5, 7);
  con.Print("    ELEMENTE  - TEST      ");
  con.Locate(6, 7);
  con.Print(std::string(26, ' '));
  frame.SetColours(14, 1, 15, 0);
}

void Elemente::StartSymbolTest() {
  auto& con = rt.console;
  // Only the first pupil chooses the mode and loads the list; later rounds keep both.
  if (first_run == 0) {
    first_run = 1;
    InitHighScoresAndMode();
  }
  con.Locate(10, 1);
  con.PrintLine(" Du hast 10 Sekunden, um das chemische");
  con.PrintLine(std::string(" Symbol für das jeweilige Element ein-"_cp));
  con.PrintLine(" zugeben!");
  con.PrintLine("");
  con.PrintLine("");
  con.PrintLine(std::string(" Achte auf Groß- und Kleinschreibung!"_cp));
  con.PrintLine("");
  con.PrintLine("");
  con.PrintLine(std::string(" Drücke [Enter] bzw. ["_cp) + runtime::Chr(17) +
                std::string("─┘] ,"_cp));
  con.PrintLine("     wenn du bereit bist.");
  for (;;) {
    // Drawing numbers while waiting makes the questions depend on how long the pupil takes to
    // press Enter.
    rt.random.Next();
    const std::string key = PollKey();
    if (!key.empty() && key[0] == '\r') break;
  }
  con.NewLine();

  right = wrong = too_slow = total = 0;
  bool abandoned = false;
  for (int question = 1; question <= kQuestions; ++question) {
    if (AskOneQuestion() == QuestionEnd::kAbandoned) {
      abandoned = true;
      break;
    }
  }
  if (!abandoned) ShowResult();

  con.Locate(20, 1);
  con.Print(std::string(" Bitte eine Taste drücken!"_cp));
  while (PollKey().empty()) {
  }
  EnterHighScore(wrong, too_slow, total);
  con.Locate(20, 1);
  con.PrintLine(std::string(" Der nächste Wissenschaftler, bitte."_cp));
  con.PrintLine(std::string(" Drücke  [Enter], wenn du bereit bist."_cp));
  con.PrintLine("");
  con.PrintLine(std::string(" Drücke  [Esc], falls Du nicht mehr"_cp));
  con.Print("        weitermachen willst.       ");
  // Drops keys typed ahead, so that a leftover Enter does not start the next round at once.
  sys::ClearKeyBuffer(lib);
  for (;;) {
    rt.random.Next();
    const std::string key = PollKey();
    if (key == "\r") return;
    if (key == "\x1b") {
      SaveHighScores();
      frame.ExitProgram();
    }
  }
}

Elemente::QuestionEnd Elemente::AskOneQuestion() {
  auto& con = rt.console;
  std::string name, symbol;
  // With a random number from 0 up to but not including 1, this moves 1 to 15 pairs on from the
  // last question: 3.7 reads four pairs, i = 0 to 3.
  const float reads = rt.random.Next() * 15.0f;
  for (int i = 0; static_cast<float>(i) <= reads; ++i) {
    name = names.ReadString();
    symbol = names.ReadString();
    // Rewinding right after the last pair keeps the next read inside the table. Name and symbol
    // are already copied, so WOLFRAM and ZIRKONIUM can still be asked.
    if (mode == 'w' && symbol == "W") names.Restore();
    if (symbol == "Zr") names.Restore();
  }
  WaitOneSecond();

  con.Cls();
  con.Locate(20, 5);
  con.Print(std::string("┌──────────────────────────────┐"_cp));
  con.Locate(21, 5);
  con.Print(std::string("│                              │"_cp));
  con.Locate(22, 5);
  con.Print(std::string("└──────────────────────────────┘"_cp));
  con.Locate(24, 5);
  con.Print("Symbol eintippen und " + runtime::Chr(17) + std::string("─┘drücken!"_cp));
  con.Locate(6, 8);
  con.Print(std::string("Wie lautet das Symbol für: "_cp));
  // Centres the name around column 20. Halves round to the even number by default: ALUMINIUM has 9
  // letters, 4.5 becomes 4, and it starts in column 16.
  const int column = 20 - static_cast<int>(std::nearbyint(static_cast<double>(name.size()) / 2));
  con.Locate(9, column);
  con.Print(name + "? ");

  std::string answer;
  const int start = SecondsOfDay();
  int next = start + 1;
  int blocks = 0;
  for (;;) {
    // Symbols have at most two letters. One key is read per pass, so a third letter is cut here
    // before Enter can hand it to JudgeAnswer.
    answer = runtime::Left(answer, 2);
    con.Locate(12, 19);
    // The two blanks wipe letters removed by backspace; the closing mark is then set again in its
    // fixed column.
    con.Print(std::string("»"_cp) + answer + "  ");
    con.Locate(12, 22);
    con.Print(std::string("«"_cp));
    int now = SecondsOfDay();
    // A question that runs over midnight goes on counting from the day before.
    if (now < start) now += kSecondsPerDay;
    // The first block appears two seconds after the start, then one for each further second. Block
    // 10 covers columns 33 to 35, the last ones inside the box.
    if (now > next) {
      ++next;
      ++blocks;
      if (blocks <= kAnswerSeconds) {
        con.Locate(21, 3 * blocks + 3);
        con.Print(std::string("███"_cp));
      }
    }
    // An answer at exactly 10 seconds still counts; the question is lost once the difference
    // reaches 11.
    if (now - start > kAnswerSeconds) {
      con.Locate(24, 2);
      con.Print(std::string("              Zu spät!              "_cp));
      frame.ErrorBuzz();
      WaitOneSecond();
      too_slow += 1;
      total += static_cast<float>(now - start);
      return QuestionEnd::kTooSlow;
    }
    const std::string key = PollKey();
    if (key.empty()) continue;
    const auto code = static_cast<unsigned char>(key[0]);
    // Leaves without touching the counters or the total time.
    if (code == 27) return QuestionEnd::kAbandoned;
    if (code == 13 || code == 141) {
      con.NewLine();
      total += static_cast<float>(now - start);
      JudgeAnswer(name, symbol, answer);
      return QuestionEnd::kJudged;
    }
    if (code == 32) continue;
    // The check for an empty answer is needed, as pop_back on an empty string is undefined.
    if (code == 8) {
      if (!answer.empty()) answer.pop_back();
      continue;
    }
    answer += key;
  }
}

void Elemente::JudgeAnswer(const std::string& name, const std::string& symbol,
                           const std::string& answer) {
  auto& con = rt.console;
  con.Locate(15, 16);
  if (answer == symbol) {
    frame.PlayShortJingle();
    // s runs from 1 to 4 and sets the size of the box around row 17. For s = 1 it covers rows 16
    // to 18 and columns 13 to 30, for s = 4 rows 13 to 21 and columns 10 to 33.
    const int s = static_cast<int>(std::floor(rt.random.Next() * 4.0f + 1.0f));
    frame.SetColours(1, s + 2, 0, 15);
    const int left = 14 - s;
    con.Locate(17 - s, left);
    con.Print(std::string("╔"_cp) + Repeat(std::string("═"_cp), 2 * s + 14) + std::string("╗"_cp));
    for (int k = 1; k <= 2 * s - 1; ++k) {
      con.Locate(17 - s + k, left);
      con.Print(std::string("║"_cp) + std::string(static_cast<std::size_t>(2 * s + 14), ' ') +
                std::string("║"_cp));
    }
    con.Locate(17 + s, left);
    con.Print(std::string("╚"_cp) + Repeat(std::string("═"_cp), 2 * s + 14) + std::string("╝"_cp));
    const int n = static_cast<int>(std::floor(rt.random.Next() * 6.0f + 1.0f));
    frame.SetColours(1, n + 2, 0, 15);
    con.Locate(17, 16);
    con.Print(kPraiseWords[n - 1]);
    frame.SetColours(14, 1, 15, 0);
    right += 1;
  } else {
    frame.SetColours(1, 0, 0, 15);
    frame.ErrorBuzz();
    std::string text = " " + name + " ist " + symbol + " ";
    std::size_t width = text.size();
    // All three lines get the same width, at least 17. This also keeps width - 15 from wrapping
    // below zero, as it is unsigned. BOR needs 11 characters and is padded to 17; KURTSCHATOVIUM
    // needs 23, so the other lines get 8 blanks.
    while (text.size() < 17) {
      text += ' ';
      width = 17;
    }
    con.Locate(15, 10);
    con.Print("  !! Falsch !! " + std::string(width - 15, ' '));
    con.Locate(16, 10);
    con.Print(std::string(" Das Symbol für"_cp) + std::string(width - 15, ' '));
    con.Locate(17, 10);
    con.Print(text);
    wrong += 1;
    frame.SetColours(14, 1, 15, 0);
  }
  WaitOneSecond();
}

void Elemente::ShowResult() {
  auto& con = rt.console;
  con.Cls();
  con.Locate(4, 1);
  con.PrintLine("  *********************************");
  for (int i = 0; i < 7; ++i) con.PrintLine("  *                               *");
  con.PrintLine("  *********************************");
  con.Locate(6, 1);
  con.PrintLine("  *  Du hattest ", right, " richtig.");
  con.PrintLine("  *  Du hattest", wrong, "falsch.");
  con.PrintLine("  *  Du warst", too_slow, "-mal zu langsam.");
  con.PrintLine("  *");
  con.PrintLine("  *  Du brauchtest", total, "Sekunden.");
  con.NewLine();
  con.NewLine();
  con.NewLine();
  // The float comparison is exact, because right only ever grows by whole ones.
  if (right == kQuestions) frame.PlayFanfare();
}

}  // namespace apps::elemente
