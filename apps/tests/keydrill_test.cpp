/*
 * Runs the keyboard trainer with a prepared string of keys and compares the screen and the tones
 * it leaves. RunTrainer plays one session and copies cells and tone counts into an EndScreen from
 * the after_run hook, where the machine is at hand. The endings are compared with that record; the
 * tests of the lamps and the adapters set their own hooks to change the machine before or during
 * the run and read attributes afterwards.
 */
#include <gtest/gtest.h>

#include "apps/tests/session_driver.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace {

using apps_test::Cells;

// The 34 keys in the order the trainer asks for them.
const char* const kAllRight =
    "{Esc}{F1}{F2}{F3}0{F5}f{F7}8{F9}FAa{Ins}{Del}{Home}{End}{PgUp}{PgDn}+-*/"
    "{Up}{Down}{Right}{Left}{Enter} {Bksp}{Ctrl+F1}{Alt+F2}{Shift+F10}{Shift+Tab}";

struct EndScreen {
  std::string cells[4];
  std::string rows[8];  // rows 17..23 as the ending writes them (row 17 from column 2)
  std::string shown_key, explanation[3];
  int jingles = 0, buzzes = 0, fanfare_e = 0;
};

EndScreen RunTrainer(const std::string& keys) {
  EndScreen out;
  host::SessionHooks hooks;
  hooks.after_run = [&](pc::Machine& m) {
    // The score cells stand on rows 4, 6, 8 and 10. The first counts the attempts and is the sum
    // of the next two, right keys and misses: 38 = 32 + 6.
    for (int k = 0; k < 4; ++k) out.cells[k] = Cells(m, 4 + 2 * k, 73, 4);
    out.rows[0] = Cells(m, 17, 2, 69);
    for (int r = 18; r <= 23; ++r) out.rows[r - 17] = Cells(m, r, 1, 69);
    out.shown_key = Cells(m, 7, 6, 12) + "|" + Cells(m, 7, 26, 12);
    out.explanation[0] = Cells(m, 10, 16, 44);
    out.explanation[1] = Cells(m, 11, 5, 55);
    out.explanation[2] = Cells(m, 12, 5, 55);
    out.jingles = apps_test::CountTones(m, 1568);
    out.buzzes = apps_test::CountTones(m, 55);
    out.fanfare_e = apps_test::CountTones(m, 659.26);
  };
  host::RunSession(apps_test::Options("keydrill", keys), hooks);
  return out;
}

const std::string kBlank(69, ' ');
// Padded to the 69 cells that RunTrainer reads, so text left over on the row fails the comparison
// too.
const std::string kSuper = "         S       U       P      E       R     !!                     ";
const std::string kNotPerfect =
    "               Nicht so ganz perfekt  !!                             ";

TEST(KeyboardTrainer, EndingsAndScoreBox) {
  const std::string all = kAllRight;
  const std::string skip_esc = "xxx" + all.substr(5);  // Esc skipped
  // The first 3 characters are the misses on Esc and the next 4 are "{F1}", so substr(7) goes on
  // at "{F2}" and three wrong keys stand in for F1. That gives 6 misses and 32 right keys.
  const std::string skip_f1 = skip_esc.substr(0, 3) + "xyx" + skip_esc.substr(7);
  struct Case {
    std::string keys;
    std::string cells[4];
    const std::string& message;
    int jingles, buzzes, fanfares;
  } cases[] = {
      {all, {" 34 ", " 34 ", " 0  ", " 0  "}, kSuper, 34, 0, 2},
      // Two keys skipped after three misses each still give 32 right.
      {skip_f1, {" 38 ", " 32 ", " 6  ", " 4  "}, kSuper, 32, 6, 2},
      // A third: on "a" the capital letter is wrong (as with Caps Lock on).
      {skip_f1.substr(0, skip_f1.find("FAa") + 2) + "AAA" + skip_f1.substr(skip_f1.find("FAa") + 3),
       {" 40 ", " 31 ", " 9  ", " 6  "},
       kNotPerfect,
       31,
       9,
       0},
  };
  for (const auto& c : cases) {
    const EndScreen end = RunTrainer(c.keys);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(end.cells[k], c.cells[k]) << c.keys << " " << k;
    EXPECT_EQ(end.rows[2], c.message) << c.keys;
    for (int r : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(end.rows[r], kBlank) << c.keys << " row " << r;
    EXPECT_EQ(end.jingles, c.jingles) << c.keys;
    EXPECT_EQ(end.buzzes, c.buzzes) << c.keys;
    // One fanfare sounds the 659.26 Hz note twice: two fanfares count as 4, none as 0.
    EXPECT_EQ(end.fanfare_e, 2 * c.fanfares) << c.keys;
  }
}

TEST(KeyboardTrainer, ThreeMissesMoveOnAndCtrlEndAborts) {
  EndScreen end = RunTrainer("xxx");  // then the keys run out while F1 is asked
  EXPECT_EQ(end.shown_key, "F1          |F1          ");
  // The explanation split at characters 41 and 93, inside the box.
  EXPECT_EQ(end.explanation[0], " Wird von den Programmen meist mit beson-  │");
  EXPECT_EQ(end.explanation[1], " derer Bedeutung belegt. Dabei holt [F1] häufig,nicht │");
  EXPECT_EQ(end.explanation[2], " immer, einen allgemeinen Hilfstext auf den Schirm    │");
  EXPECT_EQ(end.cells[0], " 3  ");
  EXPECT_EQ(end.cells[1], " 0  ");
  EXPECT_EQ(end.cells[2], " 3  ");
  EXPECT_EQ(end.cells[3], " 2  ");

  end = RunTrainer("{Ctrl+End}");
  EXPECT_EQ(end.rows[2], "               Vorzeitig abgebrochen  !!                             ");
  EXPECT_EQ(end.rows[1], kBlank);
  // The attempt is counted but not shown.
  for (const auto& cell : end.cells) EXPECT_EQ(cell, "    ");
  EXPECT_EQ(end.fanfare_e, 0);
}

TEST(KeyboardTrainer, LampsFollowTheLockKeysWithoutAKey) {
  host::SessionHooks hooks;
  std::string lamps;
  std::uint8_t num_attr = 0, caps_attr = 0;
  int polls = 0;
  hooks.on_poll = [&](pc::Machine& m, pc::PollKind) {
    // The bit is set once, at the 50th poll, without a key in the buffer: the lamp can light only
    // if the trainer looks at the shift state while it waits.
    if (++polls == 50) m.keyboard().SetShiftBit(pc::shift::kNumLock, true);
  };
  hooks.after_run = [&](pc::Machine& m) {
    lamps = Cells(m, 7, 49, 8);
    // The Num lamp begins at column 49 and the Caps lamp at 52, with a border cell between them.
    num_attr = apps_test::Attribute(m, 7, 49);
    caps_attr = apps_test::Attribute(m, 7, 52);
  };
  host::RunSession(apps_test::Options("keydrill"), hooks);
  EXPECT_EQ(lamps, "▐▌│  │  ");
  // Light red on blue is a lit lamp, 31 (white on blue) a dark one.
  EXPECT_EQ(num_attr, 28);
  EXPECT_EQ(caps_attr, 31);
}

TEST(KeyboardTrainer, MonochromeWritesEverythingInAttributeFifteen) {
  struct Case {
    const char* adapter;
    std::uint16_t mailbox;
    std::uint8_t key_attr, frame_attr;
  } cases[] = {
      {"vga", 0x0404, 28, 31},      {"vga", 0x0303, 15, 15}, {"vga-mono", 0x0202, 15, 15},
      {"ega-mono", 0x0404, 15, 15}, {"hercules", 0, 15, 15},
  };
  for (const auto& c : cases) {
    host::SessionHooks hooks;
    std::uint8_t key_attr = 0, frame_attr = 0, score_attr = 0;
    // The word must be in memory before the program starts. On "vga" 0x0404 keeps the colours and
    // 0x0303 gives 15 throughout, while "ega-mono" ends in 15 even with 0x0404.
    hooks.before_run = [&](pc::Machine& m) { m.memory().Write16(0x40, 0xF0, c.mailbox); };
    hooks.after_run = [&](pc::Machine& m) {
      key_attr = apps_test::Attribute(m, 7, 6);
      frame_attr = apps_test::Attribute(m, 4, 4);
      score_attr = apps_test::Attribute(m, 4, 73);
    };
    host::RunSession(apps_test::Options("keydrill", "x", c.adapter), hooks);
    EXPECT_EQ(key_attr, c.key_attr) << c.adapter;
    EXPECT_EQ(score_attr, c.key_attr) << c.adapter;
    EXPECT_EQ(frame_attr, c.frame_attr) << c.adapter;
  }
}

}  // namespace
