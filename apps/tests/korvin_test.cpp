/*
 * Plays the element name game without knowing which names it will ask. On every poll GameDriver
 * reads the screen, works out which question is open and types the next key, keeping what the
 * tests compare later: the review, the first game's rating and the tones around SAUERSTOFF. Play
 * connects a driver to a session and adds what is known only at the end. The keys for the opening
 * limit question come from the test, since the driver answers only turns and the replay question.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "apps/small/korvin/element_name_table.h"
#include "apps/tests/session_driver.h"
#include "pc/machine.h"

namespace {

using apps_test::Cells;
using apps_test::Trim;

// Plays the games by reading the turn rows: `extra_misses` wrong letters in the first turn,
// then the letters of the name (lower case), one key at a time. Esc in the first turn when
// `escape`. At the replay question: "J" and "N" (ignored), then "j" until SAUERSTOFF was
// asked, then "n".
struct GameDriver {
  int extra_misses = 0;
  bool escape = false;
  int games = 0;
  int typed_wrong = 0;
  std::set<std::string> review;
  std::vector<std::string> rating;  // rows after the last turn, first game
  bool saw_oxygen = false;
  bool oxygen_pending = false;
  int jingle_e_before = 0;
  std::string oxygen_after_s;
  int oxygen_jingles = -1;
  std::string first_turn_misses;
  std::vector<int> asked_first_game;

  void OnPoll(pc::Machine& m, pc::PollKind kind) {
    if (!m.keyboard().Empty()) return;
    if (kind == pc::PollKind::kClock) {
      const std::string shown = Trim(Cells(m, 10, 10, 30));
      // Trim keeps leading blanks, as the expected " 1 WASSERSTOFF" shows. Row 7 must be blank, or
      // a turn would be taken for the review.
      if (!shown.empty() && Trim(Cells(m, 7, 1, 40)).empty()) review.insert(shown);
      return;
    }
    if (Cells(m, 23, 1, 10) == " Nochmal ?") {
      if (games++ == 0) {
        for (int r = 18; r <= 21; ++r) rating.push_back(Trim(Cells(m, r, 1, 40)));
      }
      // `games` already counts the game just ended, so without SAUERSTOFF the seventh replay
      // question gets the "n" and the session cannot go on forever.
      apps_test::Type(m, saw_oxygen || games > 6 ? "JNn" : "JNj");
      return;
    }
    if (Cells(m, 7, 1, 10) != " Wie laute") return;
    int row = 0;
    // Earlier turns stay on the screen, so the last row with a number is the current turn.
    for (int r = 9; r <= 17; r += 2) {
      if (Trim(Cells(m, r, 1, 3)) != "") row = r;
    }
    if (row == 0) return;
    const int number = std::stoi(Cells(m, row, 1, 3));
    const std::string word(apps::korvin::kElementNameTable[number - 1]);
    const std::string guess = Cells(m, row, 15, static_cast<int>(word.size()));
    // Rows 9, 11 .. 17 give 1 to 5, the number of turns begun. The same turn is seen on many polls
    // but is recorded only while the list is shorter than that.
    if (games == 0 && static_cast<int>(asked_first_game.size()) < (row - 7) / 2) {
      asked_first_game.push_back(number);
    }
    // The "s" went out on an earlier poll and the buffer is empty again, so the screen and the
    // tone count now show its effect.
    if (oxygen_pending) {
      oxygen_pending = false;
      oxygen_after_s = guess;
      oxygen_jingles = apps_test::CountTones(m, 1318.5) - jingle_e_before;
    }
    if (guess.find('-') == std::string::npos) return;  // solved: the keys would be dropped
    if (row == 9 && games == 0) {
      if (escape) {
        apps_test::Press(m, "Esc");
        return;
      }
      if (typed_wrong < extra_misses) {
        ++typed_wrong;
        apps_test::Type(m, "q");  // in no name up to 8
        return;
      }
      // Runs once, as typed_wrong moves past extra_misses: with 5 misses it goes from 5 to 6. The
      // next poll reads the miss count, which must still be 5 after the digit and F1.
      if (typed_wrong == extra_misses) {
        ++typed_wrong;
        apps_test::Type(m, "1");  // digits cost nothing
        apps_test::Press(m, "F1");
        return;
      }
      if (first_turn_misses.empty()) first_turn_misses = Cells(m, row, 32, 4);
    }
    if (number == 8 && guess == "----------") {
      saw_oxygen = oxygen_pending = true;
      jingle_e_before = apps_test::CountTones(m, 1318.5);
      apps_test::Type(m, "s");
      return;
    }
    // The first dash picks the letter. Adding 32 makes an ASCII capital small: 'S' (83) becomes
    // 's' (115).
    for (std::size_t j = 0; j < word.size(); ++j) {
      if (guess[j] == '-') {
        apps_test::Type(m, std::string(1, static_cast<char>(word[j] + 32)));
        return;
      }
    }
  }
};

struct GameRun {
  GameDriver driver;
  int refusals = 0;
  int end_columns = 0;
  std::string end_reason;
};

void Play(GameRun& run, const std::string& limit_keys) {
  host::SessionHooks hooks;
  hooks.on_poll = [&](pc::Machine& m, pc::PollKind kind) { run.driver.OnPoll(m, kind); };
  hooks.after_run = [&](pc::Machine& m) {
    run.refusals = apps_test::CountTones(m, 90);
    run.end_columns = m.video().mode().columns;
  };
  run.end_reason = host::RunSession(apps_test::Options("korvin", limit_keys), hooks).end_reason;
}

TEST(ElementNameGuessingGame, LimitReviewAndADoubleLetter) {
  GameRun run;
  // 4 and 105 are refused with the low tone, 104.5 too; a word asks again without a tone.
  Play(run, "4{Enter}105{Enter}104.5{Enter}abc{Enter}8{Enter}");
  EXPECT_EQ(run.end_reason, "program ended");
  EXPECT_EQ(run.refusals, 3);
  EXPECT_EQ(run.driver.review,
            (std::set<std::string>{" 1 WASSERSTOFF", " 2 HELIUM", " 3 LITHIUM", " 4 BERYLLIUM",
                                   " 5 BOR", " 6 KOHLENSTOFF", " 7 STICKSTOFF", " 8 SAUERSTOFF"}));
  ASSERT_TRUE(run.driver.saw_oxygen);
  EXPECT_EQ(run.driver.oxygen_after_s, "S----S----");
  EXPECT_EQ(run.driver.oxygen_jingles, 2);
  EXPECT_EQ(run.end_columns, 80);
}

TEST(ElementNameGuessingGame, TheLowestLimitAsksEachOfTheFiveOnce) {
  GameRun run;
  Play(run, "4.5{Enter}5{Enter}");
  EXPECT_EQ(run.refusals, 1);
  // The order of the names is not fixed, hence the sort. Five turns with five names to choose
  // from: a name asked twice would leave another out.
  std::vector<int> asked = run.driver.asked_first_game;
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(run.driver.rating[1], " Das war: Sehr gut !!!");
}

TEST(ElementNameGuessingGame, RatingByMisses) {
  const std::string dashes(39, '-');
  struct Case {
    int misses;
    bool escape;
    std::vector<std::string> rows;
  } cases[] = {
      {0, false, {dashes, " Das war: Sehr gut !!!", " Oder haben Sie gespickt", ""}},
      {5, false, {dashes, " Das war: Sehr gut !!!", "", ""}},
      {6, false, {dashes, "Ordentlich !", "", ""}},
      {18, false, {dashes, "Ordentlich !", "", ""}},
      {19, false, {dashes, " Das müssen Sie noch üben !!", "", ""}},
      {0, true, {"", "", "", ""}},
  };
  // The driver makes its wrong guesses in the first turn only, so `misses` is the total for the
  // game. The cases sit on both sides of the limits 5/6 and 18/19.
  for (const auto& c : cases) {
    GameRun run;
    run.driver.extra_misses = c.misses;
    run.driver.escape = c.escape;
    Play(run, "8{Enter}");
    EXPECT_EQ(run.driver.rating, c.rows) << c.misses << " " << c.escape;
    if (!c.escape) {
      EXPECT_EQ(Trim(run.driver.first_turn_misses), " " + std::to_string(c.misses)) << c.misses;
    }
  }
}

}  // namespace
