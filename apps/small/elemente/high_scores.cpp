// The "Ewige Bestenliste": ten best results, ranked by wrong x 10000 + slow x 1000 + seconds,
// kept in EWIGBEST.LST as four lines per place (name, wrong, slow, seconds).
#include <limits>

#include "apps/small/elemente/elemente.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::elemente {

using namespace text::literals;

namespace {

// Reading and writing share this number, so each must close its file before the other can open
// one.
constexpr int kListFileNumber = 1;

const char* const kDefaultNames[kHighScorePlaces] = {
    "Berzelius",  "Curie",  "Dalton", "Avogadro", "Lavoisier",
    "Mendelejew", "Liebig", "Bunsen", "Meyer",    "Bohr",
};

// A count line of the file: one whole number in the 16-bit range.
bool ParseCount(const std::string& line, std::int16_t& count) {
  double value = 0;
  // On failure count keeps its old value; the caller has to go by the result.
  if (!runtime::ParseNumberItem(line, value)) return false;
  if (value != static_cast<double>(static_cast<long>(value))) return false;
  // 40000, for example, is refused, as the cast below could not hold it.
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max())
    return false;
  count = static_cast<std::int16_t>(value);
  return true;
}

// Swallows the key, so it does not answer the next prompt.
void WaitForKey(runtime::Console& con) {
  while (con.KeyText().empty()) {
  }
}

}  // namespace

// Every place gets the key 9 * 10000 + 8 * 1000 + 999 = 98999. On a fresh list any result up to
// that value goes to place 1, while ten wrong answers, 100000 or more, get no place. Slots 0 and
// 11 stay unused.
void Elemente::FillDefaultHighScores() {
  for (int i = 1; i <= kHighScorePlaces; ++i) {
    list.name[i] = kDefaultNames[i - 1];
    list.wrong[i] = 9;
    list.slow[i] = 8;
    list.seconds[i] = 999;
  }
}

void Elemente::InitHighScoresAndMode() {
  auto& con = rt.console;
  con.Locate(10, 1);
  FillDefaultHighScores();
  con.Locate(10, 5);
  con.Print("Alle Elemente        ........a");
  con.Locate(11, 5);
  con.Print("50 wichtige Elemente ........w ");
  for (;;) {
    const std::string key = con.KeyText();
    // Only the lower-case letters are accepted; any other key is ignored and the loop goes on.
    if (key == "a" || key == "w") {
      mode = key[0];
      break;
    }
  }
  // The stored list is offered for the short test only; the full one starts from the defaults.
  if (mode == 'a') return;
  con.Locate(10, 1);
  con.Print(" Soll die Ewige Bestenliste            ");
  con.Locate(11, 1);
  con.Print(" geladen werden?  j / n                ");
  for (;;) {
    const std::string key = con.KeyText();
    if (key == "n") return;
    if (key == "j") break;
  }
  // Loading works on a copy, because a damaged file can fail after some places are already filled.
  // The real list changes only when all ten were read.
  HighScoreList loaded = list;
  if (LoadHighScores(loaded)) {
    list = loaded;
    return;
  }
  // A missing or damaged list leaves the defaults; the lesson goes on.
  con.Locate(13, 1);
  con.Print(" Die Ewige Bestenliste fehlt oder ist ");
  con.Locate(14, 1);
  con.Print(std::string(" unlesbar: es gilt die Startliste."_cp));
  con.Locate(15, 1);
  con.Print(std::string(" Bitte eine Taste drücken!"_cp));
  WaitForKey(con);
  // The caller prints its instructions from row 10 on the same screen and writes no text in rows
  // 13 and 14, so the message would otherwise remain there.
  for (int row = 13; row <= 15; ++row) {
    con.Locate(row, 1);
    con.Print(std::string(39, ' '));
  }
}

bool Elemente::LoadHighScores(HighScoreList& loaded) {
  auto& files = rt.files;
  // Each name is its own whole line, so commas and quotes in a name read back as typed.
  bool complete = true;
  try {
    files.Open(kHighScoreFile, runtime::FileMode::kInput, kListFileNumber);
    for (int i = 1; i <= kHighScorePlaces && complete; ++i) {
      // Testing for the end before each read turns a file that is too short into a plain false.
      if (files.Eof(kListFileNumber)) {
        complete = false;
        break;
      }
      loaded.name[i] = files.LineInput(kListFileNumber);
      // This order must match the one in WriteHighScores: wrong, slow, seconds.
      std::int16_t* counts[] = {&loaded.wrong[i], &loaded.slow[i], &loaded.seconds[i]};
      for (std::int16_t* count : counts) {
        // The break leaves only the inner loop; the outer one stops because complete is now false.
        if (files.Eof(kListFileNumber) || !ParseCount(files.LineInput(kListFileNumber), *count)) {
          complete = false;
          break;
        }
      }
    }
    files.Close(kListFileNumber);
  } catch (const runtime::RuntimeError&) {
    // An error may come before or after the opening. The file is closed if need be, so that its
    // number is free for a later save; a second error changes nothing, as the result is false
    // already.
    if (files.IsOpen(kListFileNumber)) {
      try {
        files.Close(kListFileNumber);
      } catch (const runtime::RuntimeError&) {
      }
    }
    return false;
  }
  return complete;
}

void Elemente::EnterHighScore(float wrong_answers, float slow_answers, float total_seconds) {
  auto& con = rt.console;
  // Lower is better: 1 wrong, 2 slow and 45 seconds give 12045. The formula must stay the same as
  // in HighScoreList::Key, or the comparison below means nothing.
  const float key = wrong_answers * 10000.0f + slow_answers * 1000.0f + total_seconds;
  int place = 0;
  for (int i = 1; i <= kHighScorePlaces; ++i) {
    // The first place that is not better is taken, so a tie puts the new result above the older
    // one.
    if (list.Key(i) >= key) {
      place = i;
      break;
    }
  }
  if (place > 0) {
    // Moves from the bottom up, so that no entry is overwritten before it is copied. Place 10
    // drops out; if the new result takes place 10 itself, the loop does not run.
    for (int j = kHighScorePlaces - 1; j >= place; --j) {
      list.name[j + 1] = list.name[j];
      list.wrong[j + 1] = list.wrong[j];
      list.slow[j + 1] = list.slow[j];
      list.seconds[j + 1] = list.seconds[j];
    }
    // Stands in the table while the pupil types, since the list is drawn before the name is asked.
    list.name[place] = "?";
    list.wrong[place] = runtime::ToInteger(wrong_answers);
    list.slow[place] = runtime::ToInteger(slow_answers);
    list.seconds[place] = runtime::ToInteger(total_seconds);
  }
  ShowHighScores();
  con.ShowCursor(true);
  if (place == 0) return;
  // Row and column must match ShowHighScores, where place 1 is in row 8 and the name follows the
  // two-column number.
  con.Locate(7 + place, 4);
  // The name keeps inside the frame, whose right side stands in column 39.
  list.name[place] = con.LineInput("", true, 38);
  con.ShowCursor(false);
}

void Elemente::ShowHighScores() {
  auto& con = rt.console;
  con.Cls();
  con.PrintLine("   ***********************************");
  con.PrintLine("   *        Ewige Bestenliste        *");
  con.PrintLine("   ***********************************");
  con.PrintLine("");
  con.PrintLine(std::string("╔═════════════════════════════════════╗"_cp));
  con.PrintLine(std::string("║ Name              Fehler Langs. Zeit║"_cp));
  con.PrintLine(std::string("╠═════════════════════════════════════╣"_cp));
  for (int i = 0; i < kHighScorePlaces; ++i) {
    con.PrintLine(std::string("║                                     ║"_cp));
  }
  con.PrintLine(std::string("╚═════════════════════════════════════╝"_cp));
  for (int i = 1; i <= kHighScorePlaces; ++i) {
    // A reference, so cutting and padding to 14 characters change the list itself and not just the
    // display. A name typed after this drawing stays as typed until the list is drawn again.
    std::string& name = list.name[i];
    name = runtime::Left(name, 14);
    // The cut above must come first: with a longer name the unsigned difference would wrap to a
    // huge count.
    name += std::string(14 - name.size(), ' ');
    con.Locate(7 + i, 2);
    if (i < 10) con.Print(" ");
    con.Print(i, name, " ");
    // Blanks align the numbers to the right, two columns for the counts and three for the seconds:
    // 7 seconds pass both tests below and get two blanks.
    if (list.wrong[i] < 10) con.Print(" ");
    con.Print(list.wrong[i], " ");
    if (list.slow[i] < 10) con.Print(" ");
    con.Print(list.slow[i], " ");
    if (list.seconds[i] < 100) con.Print(" ");
    if (list.seconds[i] < 10) con.Print(" ");
    con.PrintLine(list.seconds[i]);
  }
}

int Elemente::WriteHighScores() {
  // The list goes into a new file first and replaces the stored one only once it is whole, so a
  // full or failing disk never costs the list that is already there.
  static constexpr const char* kNewFile = "EWIGBEST.$$$";
  auto& files = rt.files;
  try {
    files.Open(kNewFile, runtime::FileMode::kOutput, kListFileNumber);
    for (int i = 1; i <= kHighScorePlaces; ++i) {
      // Four items per place, in the order LoadHighScores reads them back.
      files.WriteItem(kListFileNumber, list.name[i]);
      files.WriteItem(kListFileNumber, list.wrong[i]);
      files.WriteItem(kListFileNumber, list.slow[i]);
      files.WriteItem(kListFileNumber, list.seconds[i]);
    }
    files.Close(kListFileNumber);
    // The old list is removed so that its name is free for the new file. On a first save there is
    // none, so that one error is passed over; any other goes to the outer handler.
    try {
      files.Kill(kHighScoreFile);
    } catch (const runtime::RuntimeError& error) {
      if (error.number() != runtime::err::kFileNotFound) throw;
    }
    files.Name(kNewFile, kHighScoreFile);
  } catch (const runtime::RuntimeError& error) {
    // Tidies up the partial file. It may not exist if opening failed, so errors here are dropped
    // and the number of the first one is returned.
    try {
      if (files.IsOpen(kListFileNumber)) files.Close(kListFileNumber);
      files.Kill(kNewFile);
    } catch (const runtime::RuntimeError&) {
    }
    return error.number();
  }
  return 0;
}

// Asks again after each failed attempt; only "n" or a successful write leads out. Elemente calls
// it before ExitProgram, while the list is still in memory.
void Elemente::SaveHighScores() {
  auto& con = rt.console;
  for (;;) {
    con.PrintLine("Soll die Ewige Bestenliste");
    con.PrintLine("gespeichert werden?  j / n ");
    for (;;) {
      const std::string key = con.KeyText();
      if (key == "n") return;
      if (key == "j") break;
    }
    const int error = WriteHighScores();
    if (error == 0) return;
    // The list stays in memory: the user may free the disk and try again, or go on without.
    con.PrintLine(std::string("Speichern nicht möglich (Fehler"_cp) + runtime::NumberText(error) +
                  ").");
  }
}

}  // namespace apps::elemente
