/*
 * Asks for the keys of the table one after another and judges what is pressed. Main fixes the
 * display attributes, draws the static screen once and then loops: ShowKey fills in the key, the
 * lamps are refreshed while waiting, and the result goes to the counters and the score box. The
 * other routines write into cells of the frames DrawScreen has drawn, so positions have to be
 * changed together.
 */
#include "apps/small/keydrill/keyboard_trainer.h"

#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "runtime/numbers.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::keydrill {

using namespace text::literals;

namespace {

// Same form as an extended key in the table: a zero byte, then the code. The character list keeps
// the zero byte, at which a plain literal would end.
const std::string kCtrlEnd{'\0', '\x75'};
constexpr int kEndingWidth = 69;

// A counter as the score box shows it: its text form padded to four cells.
std::string ScoreCell(float value) {
  // Four cells suffice: with three tries for each of 34 keys the counter reaches at most 102,
  // which with its sign blank is four characters.
  std::string text = runtime::NumberText(value);
  text.resize(4, ' ');
  return text;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

KeyboardTrainer::KeyboardTrainer(runtime::Runtime& rt) : rt_(rt), lib_(rt), frame_(rt, lib_) {}

// Column comes first here, then row, the reverse of the console's Locate.
void KeyboardTrainer::Print(int column, int row, const std::string& text, int attr) {
  sys::FastPrint(lib_, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), text,
                 static_cast<std::int16_t>(attr));
}

void KeyboardTrainer::Main() {
  auto& con = rt_.console;
  con.Cls();
  // This program also takes the monochrome EGA, VGA and MCGA for monochrome.
  frame_.CheckStartDisplay(frame::Detection::kFull);
  const auto code = frame_.display_type_code();
  mono_ = frame_.mono() || code == 4 || code == 6 || code == 8;
  if (mono_) {
    attr_a_ = attr_b_ = 15;
  } else {
    con.Color(15, 1);
  }
  con.Cls();
  keys_ = ReadKeyTable();
  DrawScreen();

  bool aborted = false;
  for (int i = 0; i < kKeys && !aborted; ++i) {
    ShowKey(keys_[i]);
    misses_of_key_ = 0;
    // Left on a hit, on the third miss or on Ctrl+End; after a third miss the drill goes on to the
    // next key.
    for (;;) {
      std::string key;
      while (key.empty()) {
        // Done on each poll, so a lock key that produces no key text still changes its lamp.
        RefreshLamps();
        key = con.KeyText();
      }
      attempts_ += 1;
      if (key == kCtrlEnd) {
        aborted = true;
        break;
      }
      if (key == keys_[i].key_text) {
        frame_.PlayShortJingle();
        UpdateScoreBox();
        break;
      }
      frame_.ErrorBuzz();
      wrong_ += 1;
      // Tested before misses_of_key_ goes up, so a first miss is not a repeat: three misses add 3
      // to wrong_ and 2 to repeated_wrong_.
      if (misses_of_key_ > 0) repeated_wrong_ += 1;
      misses_of_key_ += 1;
      UpdateScoreBox();
      if (misses_of_key_ >= 3) break;
    }
  }

  // An early end is tested first. Otherwise attempts less misses is the number of keys hit, so the
  // best ending takes at least 32 of the 34.
  if (aborted) {
    ShowEnding("               Vorzeitig abgebrochen  !!                             ");
  } else if (attempts_ - wrong_ > 31) {
    ShowEnding("         S       U       P      E       R     !!                     ");
    frame_.PlayFanfare();
    sys::WaitTicks(lib_, 18);
    frame_.PlayFanfare();
  } else {
    ShowEnding("               Nicht so ganz perfekt  !!                             ");
  }
  // 54 timer ticks, about three seconds, to read the ending before Main returns.
  for (int i = 0; i < 3; ++i) sys::WaitTicks(lib_, 18);
}

void KeyboardTrainer::DrawScreen() {
  const int b = attr_b_;
  Print(1, 1, "    Dies ist ein sehr einfaches Programm, um sich ein", b);
  Print(1, 2, "      wenig mit der Tastatur vertraut zu machen !! ", b);
  Print(4, 3, std::string(44, ' ') + '\x19' + " Lampen " + '\x19', b);
  const std::string_view key_frame[] = {
      "╔═══════════════════╦═════════════════╗     ┌──┬──┬──┐"_cp,
      "║ Deutsche Tastatur ║ Alternative T.  ║     │NL│CL│SL│"_cp,
      "╠═══════════════════╬═════════════════╣     ├──┼──┼──┤"_cp,
      "║                   ║                 ║     │  │  │  │"_cp,
      "╚═══════════════════╩═════════════════╝     └──┴──┴──┘"_cp,
  };
  for (int r = 0; r < 5; ++r) Print(4, 4 + r, std::string(key_frame[r]), b);
  const std::string_view explanation_box[] = {
      "┌──────────────────────────────────────────────────────┐"_cp,
      "│ Bedeutung:                                           │"_cp,
      "│                                                      │"_cp,
      "│                                                      │"_cp,
      "└──────────────────────────────────────────────────────┘"_cp,
  };
  for (int r = 0; r < 5; ++r) Print(4, 9 + r, std::string(explanation_box[r]), b);
  const std::string_view help[] = {
      "   Suchen sie den entsprechenden Aufdruck und "_cp,
      "   Tippen Sie die entsprechende Taste!!"_cp,
      ""_cp,
      " Generelle Hilfen/Fragen bei Fehlern:"_cp,
      " 1. Haben Sie das Symbol/den Aufdruck richtig interpretiert?"_cp,
      " 2. Falls das '+' Zeichen steht, haben Sie auch gleichzeitig gedrückt?"_cp,
      " 3. Mußte vielleicht die SHIFT (Großbuchstaben   )-Taste gleich-"_cp,
      "    zeitig gedrückt werden?"_cp,
      " 4. Leuchtet (aus Versehen) die NUM-LOCK (NL) oder die CAPS-LOCK (CL) Lampe?"_cp,
      ""_cp,
      " ---     Mit [Strg]+[Ende] können Sie dieses Programm vorzeitig verlassen!  ---"_cp,
  };
  for (int r = 0; r < 11; ++r) Print(1, 14 + r, std::string(help[r]), b);
  // Goes into the gap left in the third hint, at row 14 + 6 = 20, so it has to follow the help
  // text.
  Print(48, 20, "\x18\x18", b);
  const std::string_view score_box[] = {
      "┌──────────────┐"_cp, "│   Wertung    │"_cp, "├─────────┬────┤"_cp, "│Versuche │    │"_cp,
      "├─────────┼────┤"_cp, "│richtig  │    │"_cp, "├─────────┼────┤"_cp, "│falsch   │    │"_cp,
      "├─────────┼────┤"_cp, "│wdh. fal.│    │"_cp, "└─────────┴────┘"_cp,
  };
  for (int r = 0; r < 11; ++r) Print(62, 1 + r, std::string(score_box[r]), b);
}

// The slices are 41, 52 and 52 characters; the first is shorter because it starts beside the
// heading. Padding the caps to 12 wipes what a longer one left behind.
void KeyboardTrainer::ShowKey(const TrainerKey& key) {
  const int a = attr_a_;
  Print(6, 7, Padded(key.german_cap, 12), a);
  Print(26, 7, Padded(key.alternative_cap, 12), a);
  Print(17, 10, key.explanation.substr(0, 41), a);
  Print(6, 11, key.explanation.substr(41, 52), a);
  Print(6, 12, key.explanation.substr(93, 52), a);
}

void KeyboardTrainer::RefreshLamps() {
  const std::string lit = std::string("▐▌"_cp);
  const std::int16_t on[] = {sys::NumLockOn(lib_), sys::CapsLockOn(lib_), sys::ScrollLockOn(lib_)};
  for (int k = 0; k < 3; ++k) {
    if (on[k]) {
      Print(49 + 3 * k, 7, lit, attr_a_);
    } else {
      Print(49 + 3 * k, 7, "  ", attr_b_);
    }
  }
}

void KeyboardTrainer::UpdateScoreBox() {
  const float counters[] = {attempts_, attempts_ - wrong_, wrong_, repeated_wrong_};
  for (int k = 0; k < 4; ++k) Print(73, 4 + 2 * k, ScoreCell(counters[k]), attr_a_);
}

// Writes over the general hints from row 17 on; row 19 takes the message.
void KeyboardTrainer::ShowEnding(const std::string& message) {
  const std::string blank(kEndingWidth, ' ');
  Print(2, 17, blank, attr_b_);
  Print(1, 18, blank, attr_b_);
  Print(1, 19, message, attr_b_);
  for (int row = 20; row <= 23; ++row) Print(1, row, blank, attr_b_);
}

}  // namespace apps::keydrill
