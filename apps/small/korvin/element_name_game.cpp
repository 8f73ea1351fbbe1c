/*
 * Runs the guessing game on the text console. Main reads the limit and shows the review once, then
 * loops over games. PlayTurn depends on both earlier steps: it draws up to limit_ and takes the
 * word from names_by_number_, which ShowReview fills. A game is five calls of PlayTurn sharing
 * drawn_ and misses_, and Esc in a turn passes false up through PlayGame, so that game gets no
 * rating. AskReplay either returns for another game with the same limit or ends the program.
 */
#include "apps/small/korvin/element_name_game.h"

#include "apps/small/shared/clock_wait.h"
#include "runtime/numbers.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::korvin {

using namespace text::literals;

namespace {
constexpr int kEsc = 27;
constexpr int kGuessColumn = 15;
constexpr int kMissColumn = 32;
}  // namespace

ElementNameGuessingGame::ElementNameGuessingGame(runtime::Runtime& rt)
    : rt_(rt), lib_(rt), frame_(rt, lib_) {}

void ElementNameGuessingGame::Main() {
  frame_.CheckStartDisplay(frame::Detection::kFull);
  frame_.SetUpScreen(40, {15, 5, 5});
  ShowIntroduction();
  ReadLimit();
  ShowReview();
  for (;;) {
    if (PlayGame()) ShowRating();
    AskReplay();
  }
}

void ElementNameGuessingGame::PlayTick() {
  // The program's own short delay loop; it takes no time worth counting on today's machines.
  for (int i = 0; i <= 150; ++i) {
  }
  rt_.sound.Tone(1000, 3);
  shared::WaitClockSeconds(rt_, 0.5f);
}

void ElementNameGuessingGame::PlayJingleThenWait() {
  frame_.PlayShortJingle();
  shared::WaitClockSeconds(rt_, 1);
}

void ElementNameGuessingGame::WaitThenFanfare() {
  shared::WaitClockSeconds(rt_, 1);
  frame_.PlayFanfare();
}

void ElementNameGuessingGame::ShowIntroduction() {
  auto& con = rt_.console;
  TitleColours();
  con.Locate(2, 2);
  con.PrintLine(std::string("╔═══════════════════════════════════╗"_cp));
  con.Locate(3, 2);
  con.PrintLine(std::string("║  K O R V I N - C H E M I S T R Y  ║"_cp));
  con.Locate(4, 2);
  con.PrintLine(std::string("╚═══════════════════════════════════╝"_cp));
  con.PrintLine();
  con.PrintLine();
  PlayJingleThenWait();
  NormalColours();
  con.Locate(7, 1);
  con.PrintLine(" Kennen Sie die chemischen Elemente ?");
  PlayJingleThenWait();
  con.PrintLine();
  con.PrintLine(" Kleines Spielchen mit Tonuntermalung.");
  con.PrintLine(" nach dem Muster der Fernsehsendung: ");
  con.PrintLine();
  con.PrintLine("        \"Das Buchstabenraten\"");
  con.PrintLine();
  con.PrintLine(" Ihr Quizmaster heute: der Computer");
  PlayJingleThenWait();
  con.PrintLine();
  con.PrintLine();
  con.PrintLine();
  con.PrintLine(" Bis zu welcher Ordnungszahl darf im");
  con.PrintLine(" Programm gefragt werden ?");
  con.PrintLine("  ( Zahl zwischen 5 und 104)");
}

// Asks again on the same row, after a low tone, until the number lies from 5 to 104. The lower
// bound lets PlayTurn find five different elements, and the upper one is the size of the name
// table.
void ElementNameGuessingGame::ReadLimit() {
  for (;;) {
    rt_.console.Locate(22, 1);
    // The entry keeps to its row: past the last row it would scroll the screen.
    limit_ = static_cast<float>(rt_.console.InputNumber("", true, rt_.console.columns()));
    if (limit_ >= kLowestLimit && limit_ <= kHighestLimit) return;
    rt_.sound.Tone(90, 6);
  }
}

void ElementNameGuessingGame::ShowReview() {
  auto& con = rt_.console;
  for (int i = 1; static_cast<float>(i) <= limit_; ++i) {
    // The table counts from 0 and the game from 1, so atomic number 26 takes entry 25, EISEN.
    names_by_number_[i] = kElementNameTable[i - 1];
    con.Cls();
    con.Locate(10, 10);
    con.PrintLine(runtime::NumberForm(i) + names_by_number_[i]);
    con.PrintLine();
    PlayTick();
  }
  PlayTick();
}

bool ElementNameGuessingGame::PlayGame() {
  auto& con = rt_.console;
  con.Cls();
  TitleColours();
  con.Locate(2, 3);
  con.PrintLine(std::string(35, ' '));
  con.Locate(3, 3);
  con.PrintLine("  K O R V I N - C H E M I S T R Y  ");
  con.Locate(4, 3);
  con.PrintLine(std::string(35, ' '));
  con.PrintLine();
  con.PrintLine();
  NormalColours();
  con.Locate(7, 1);
  con.PrintLine(" Wie lautet der Name des Elements ?");

  // Misses add up over all five turns, since ShowRating judges the whole game. PlayTurn compares
  // its draw with the entries below its own turn number.
  misses_ = 0;
  drawn_.fill(0);
  for (int turn = 1; turn <= kTurns; ++turn) {
    if (!PlayTurn(turn)) return false;
  }
  return true;
}

bool ElementNameGuessingGame::PlayTurn(int turn) {
  auto& con = rt_.console;
  bool repeated = true;
  while (repeated) {
    // One random value is thrown away before the one used, so dropping this call changes which
    // elements follow from a given generator state.
    rt_.random.Next();
    // Scales the random value to 1 up to the limit: with limit 10, a value of 0.37 gives 4.7 and
    // so element 4, BERYLLIUM.
    number_ = static_cast<int>(runtime::Floor(rt_.random.Next() * limit_ + 1.0f));
    repeated = false;
    // Entry 0 holds 0 and matches no draw, because draws start at 1. The search for a new number
    // can end since turn 5 excludes just four numbers and the limit is at least 5.
    for (int earlier = 0; earlier < turn; ++earlier)
      repeated = repeated || drawn_[earlier] == number_;
  }
  drawn_[turn] = number_;
  word_ = names_by_number_[number_];
  guess_ = std::string(word_.size(), '-');

  // Turns 1 to 5 use rows 9, 11, 13, 15 and 17.
  const int row = 2 * turn + 7;
  con.Locate(row, 1);
  con.Print(std::string(39, ' '));
  ShowTurnRow(row, false);

  for (;;) {
    std::string key;
    while (key.empty()) key = con.KeyText();
    // Read as unsigned so that character codes above 127 do not turn negative and slip past the
    // comparisons below.
    int code = static_cast<unsigned char>(key[0]);
    if (code == kEsc) return false;
    // Raises small letters to the capitals of the name table: "e" is 101 and becomes 69, "E".
    if (code >= 97) {
      code -= 32;
      key = std::string(1, static_cast<char>(code));
    }
    bool matched = false;
    // The search runs on after a hit, so one key uncovers every place of its letter. "O" in
    // KOHLENSTOFF fills two places and plays the jingle twice. A letter already uncovered matches
    // again and costs no miss.
    for (std::size_t j = 0; j < word_.size(); ++j) {
      if (key.size() == 1 && word_[j] == key[0]) {
        frame_.PlayShortJingle();
        guess_[j] = key[0];
        matched = true;
      }
    }
    // From here the code only decides whether a wrong key costs a miss. Digits and signs below 65
    // are free. High codes are folded first: 170 became 138 above, is now 10 and costs nothing,
    // while 225 became 193, is now 65 and counts.
    if (code > 128) code -= 128;
    if (!matched && code >= 65) {
      misses_ += 1;
      frame_.ErrorBuzz();
    }
    ShowTurnRow(row, true);
    if (guess_ == word_) {
      WaitThenFanfare();
      // Takes up to ten keys typed during the fanfare out of the way, so that they are not read as
      // guesses in the next turn.
      for (int i = 0; i < 10; ++i) con.KeyText();
      return true;
    }
  }
}

// The first call of a turn leaves out the misses, so their number appears in the row after the
// first key that is not Esc.
void ElementNameGuessingGame::ShowTurnRow(int row, bool with_misses) {
  auto& con = rt_.console;
  con.Locate(row, 1);
  con.Print(runtime::NumberForm(number_));
  con.Tab(kGuessColumn);
  con.Print(guess_);
  if (!with_misses) return;
  con.Locate(row, kMissColumn);
  con.PrintLine(runtime::NumberForm(misses_));
}

void ElementNameGuessingGame::ShowRating() {
  auto& con = rt_.console;
  con.PrintLine(std::string(39, '-'));
  // Up to 5 misses rate as very good, 6 to 18 as decent, and 19 or more call for practice. A game
  // without a miss gets an extra line.
  if (misses_ < 6) {
    con.PrintLine(" Das war: Sehr gut !!!");
    if (misses_ == 0) con.PrintLine(" Oder haben Sie gespickt ");
  } else if (misses_ > 18) {
    con.PrintLine(std::string(" Das müssen Sie noch üben !!"_cp));
  } else {
    con.PrintLine("Ordentlich !");
  }
}

void ElementNameGuessingGame::AskReplay() {
  auto& con = rt_.console;
  con.Locate(23, 1);
  con.PrintLine(" Nochmal ?  (j / n)");
  PlayTick();
  for (;;) {
    const std::string key = con.KeyText();
    if (key == "j") return;
    if (key == "n") break;
  }
  con.Tab(20);
  con.Print("Danke");
  frame_.LeaveBlock();
  frame_.ExitProgram();
}

}  // namespace apps::korvin
