// The reader for the manual and the working group's text (fixed-length records in a framed
// window with a scroll bar), the manual's keyword index, and the printout of the manual.
#include <algorithm>
#include <cmath>

#include "apps/inhalt/contents_browser.h"
#include "apps/inhalt/manual_format.h"
#include "lib/dialog/boxes.h"
#include "lib/dialog/console_text.h"
#include "lib/dialog/display_setup.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/message_box.h"
#include "lib/dialog/pick_list.h"
#include "lib/dialog/screen_save_stack.h"
#include "lib/dialog/text_case.h"
#include "lib/system/display_detection.h"
#include "lib/system/files.h"
#include "lib/system/graphics.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "runtime/numbers.h"
#include "runtime/runtime.h"
#include "text/cp437.h"

namespace apps::inhalt {

using namespace text::literals;

namespace {
constexpr int kReaderFile = 1;
// The index needs a number of its own because the reader's file is still open while
// PickManualKeyword reads it.
constexpr int kIndexFile = 2;
constexpr int kVisibleLines = 20;
constexpr const char* kGroupName = "QV-Arbeitsgruppe Computer im Chemieunterricht";
constexpr char kUp = 24, kDown = 25;
// These are compared with the whole button state, so holding both buttons (1 + 2 = 3) matches
// neither.
constexpr std::int16_t kLeftAlone = 1, kRightAlone = 2;

// The 66 characters of a record that are read.
std::string RecordText(const std::string& record) {
  std::string text = record.substr(0, std::min<std::size_t>(record.size(), kRecordTextLength));
  // A short record is filled with blanks, so that a drawn line covers the one before it and
  // PageCodeOfHead always finds its 34 columns.
  text.resize(kRecordTextLength, ' ');
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

// What a key or a click asks of the reader.
enum class ReaderStep {
  kNone,
  kLineDown,
  kLineUp,
  kPageDown,
  kPageUp,
  kFirst,
  kLast,
  kHelp,
  kKeywords,  // the manual's keyword index (F2)
  kDrag,      // the scroll bar's thumb, held
  kLeave,
};

// The reader's frame: the window, the header with its help marks and the footer with the keys.
void DrawReaderFrame(sys::Library& lib, dialog::Toolkit& tk, bool manual, std::int16_t text_attr,
                     std::int16_t mark_attr) {
  // The frame is drawn once, by ReadText; afterwards ReaderPage::Show rewrites only the line
  // number, the text rows and the bar between the arrows.
  dialog::DrawBox(tk, 3, 2, 74, 22, text_attr, 4, 1);
  std::string head = " Zeile:";
  // " Zeile:" takes columns 1 to 7. The blanks up to column 21 leave room for the five-digit line
  // number that Show writes at column 8.
  head.resize(21, ' ');
  head += manual ? "Handbuch zum Programmpaket KESTRIN" : kGroupName;
  const std::string marks = manual ? "Hilfe=[F1] bzw.[F2] " : "Hilfe=[F1] ";
  // The marks are pushed to the right edge, because ClickStep tests fixed columns. For the manual
  // they are 20 characters long and start in column 61, which puts [F1] at 67 to 70 and [F2] at 76
  // to 79.
  head.resize(80 - marks.size(), ' ');
  head += marks;
  sys::FastPrint(lib, 1, 1, head, mark_attr);
  // ClickStep's ranges for row 25 are counted from this text: the first "<" stands in column 16,
  // "<Pos1>" in 50 to 55. A change of wording moves them, and each umlaut must stay a single byte.
  const std::string foot = std::string(" Blättern mit: <"_cp) + kDown + "> <" + kUp +
                           "> bzw. <Bild" + kDown + "> <Bild" + kUp +
                           std::string("> bzw. <Pos1> <Ende> -  Zurück: <Esc> "_cp);
  sys::FastPrint(lib, 1, 25, foot, mark_attr);
  sys::FastPrint(lib, 76, 2, std::string(1, kUp), mark_attr);
  sys::FastPrint(lib, 76, 23, std::string(1, kDown), mark_attr);
}

// A left click: the scroll bar in column 76 (arrows, above and below the thumb, the thumb),
// the footer's keys and the header's help marks.
ReaderStep ClickStep(int row, int col, int thumb_row, bool manual) {
  // The tests of column 76 divide the bar at thumb_row, so the caller must pass the row where the
  // thumb is drawn now. Rows 2 and 23 hold the arrows and 3 to 22 the track.
  if (col == 76 && row == 2) return ReaderStep::kLineUp;
  if (col == 76 && row == 23) return ReaderStep::kLineDown;
  if (col == 76 && row >= 3 && row < thumb_row) return ReaderStep::kPageUp;
  if (col == 76 && row > thumb_row && row <= 22) return ReaderStep::kPageDown;
  if (col == 76 && row == thumb_row) return ReaderStep::kDrag;
  if (row == 25 && col >= 16 && col <= 18) return ReaderStep::kLineDown;
  if (row == 25 && col >= 20 && col <= 22) return ReaderStep::kLineUp;
  if (row == 25 && col >= 29 && col <= 35) return ReaderStep::kPageDown;
  if (row == 25 && col >= 37 && col <= 43) return ReaderStep::kPageUp;
  if (row == 25 && col >= 50 && col <= 55) return ReaderStep::kFirst;
  if (row == 25 && col >= 57 && col <= 62) return ReaderStep::kLast;
  if (row == 25 && col >= 75 && col <= 78) return ReaderStep::kLeave;
  if (row == 1 && col >= 67 && col <= 70) return ReaderStep::kHelp;
  // Without the manual's second mark the header's [F1] moves right into these same columns, so the
  // click then means help.
  if (row == 1 && col >= 76 && col <= 79) return manual ? ReaderStep::kKeywords : ReaderStep::kHelp;
  return ReaderStep::kNone;
}

// An extended key's scan code.
ReaderStep KeyStep(unsigned char scan, bool manual) {
  // The cases are the scan codes that ReadText takes from key[0] when GetKey reports an extended
  // key.
  switch (scan) {
    case 80:
      return ReaderStep::kLineDown;
    case 72:
      return ReaderStep::kLineUp;
    case 81:
      return ReaderStep::kPageDown;
    case 73:
      return ReaderStep::kPageUp;
    case 71:
      return ReaderStep::kFirst;
    case 79:
      return ReaderStep::kLast;
    case 59:
      return ReaderStep::kHelp;
    // Only the manual has a keyword index, so in the other text the key does nothing.
    case 60:
      return manual ? ReaderStep::kKeywords : ReaderStep::kNone;
    default:
      return ReaderStep::kNone;
  }
}

// The reader's page: the record at its top (records from 2 on hold the text), the 20 shown
// below the header, and the scroll bar's thumb.
class ReaderPage {
 public:
  // scale_ converts a record number into a step of the 20-row track. With 300 lines it is 20 / 320
  // = 0.0625, so top 160 gives 10 and the thumb stands in row 12.
  ReaderPage(sys::Library& lib, runtime::Runtime& rt, long lines, std::int16_t text_attr,
             std::int16_t mark_attr)
      : lib_(lib),
        rt_(rt),
        lines_(lines),
        scale_(20.0f / static_cast<float>(lines + 20)),
        text_attr_(text_attr),
        mark_attr_(mark_attr) {}

  // Show draws records top + 1 to top + 20, so 2 brings record 3, the first line of text, to the
  // top row. At the other end top = N shows the records up to N + 20, the last in the file.
  long top = 2;

  // thumb_ runs from 1 to 20, and its first step lies in row 3, just below the upper arrow.
  int ThumbRow() const { return thumb_ + 2; }

  // Move only shifts top and may leave it out of range; Show brings it back, so call Show before
  // top is used again. Steps that are not movements leave top as it was.
  void Move(ReaderStep step) {
    switch (step) {
      case ReaderStep::kLineDown:
        top += 1;
        break;
      case ReaderStep::kLineUp:
        top -= 1;
        break;
      case ReaderStep::kPageDown:
        // A page is 19 records although 20 are visible, so one line of the old page stays in
        // sight.
        top += 19;
        break;
      case ReaderStep::kPageUp:
        top -= 19;
        break;
      case ReaderStep::kFirst:
        // Show raises this to 2.
        top = 1;
        break;
      case ReaderStep::kLast:
        top = lines_;
        break;
      default:
        break;
    }
  }

  // Needs the text open on kReaderFile. It limits top first, then draws the number, the text and
  // the bar from it, and stores the thumb's new place for ClickStep and DragThumb.
  void Show() {
    if (top < 2) top = 2;
    if (top > lines_) top = lines_;
    // A top above 9999 raises a run-time error before anything of the page is drawn.
    if (top > 9999) rt_.Error(runtime::err::kIllegalFunctionCall);
    std::string number = std::to_string(top);
    // The number is set right in a field of five, so "160" becomes two blanks and 160, and a
    // shorter number wipes the digits of a longer one.
    number.insert(0, 5 - std::min<std::size_t>(5, number.size()), ' ');
    sys::FastPrint(lib_, 8, 1, number, mark_attr_);
    for (int i = 0; i < kVisibleLines; ++i) {
      const std::string text = RecordText(rt_.files.GetRecord(kReaderFile, top + 1 + i));
      sys::FastPrint(lib_, 6, static_cast<std::int16_t>(3 + i), text, text_attr_);
      // Redrawing the whole track removes the old thumb, which is why the new one is drawn after
      // the loop.
      sys::FastPrint(lib_, 76, static_cast<std::int16_t>(3 + i), "\xB1", text_attr_);
    }
    // Near the start of a long text the product falls below 1: with 300 lines, top 2 gives 0.125.
    // The lower limit keeps the thumb off the arrow in row 2.
    thumb_ =
        std::max<int>(1, runtime::ToInteger(static_cast<double>(static_cast<float>(top) * scale_)));
    sys::FastPrint(lib_, 76, static_cast<std::int16_t>(ThumbRow()), "\x04", mark_attr_);
  }

  // Moves the thumb while the button is held and the pointer stays near the bar; the page goes
  // where it was let go.
  void DragThumb(dialog::Toolkit& tk) {
    int at = ThumbRow();
    for (;;) {
      std::int16_t x = 0, y = 0, buttons = 0;
      sys::MouseGetState(lib_, x, y, buttons);
      const int c = dialog::CellColumn(x);
      // The drag ends when the left button is no longer down alone or the pointer strays more than
      // one column from the bar. Up and down it may leave the track, since the row is limited to 3
      // to 22.
      if (buttons != kLeftAlone || c < 75 || c > 77) break;
      const int r = std::clamp<int>(dialog::CellRow(y, tk.MouseRowDivisor), 3, 22);
      // Only a change of row is drawn; the text itself stays still during the drag.
      if (r != at) {
        sys::FastPrint(lib_, 76, static_cast<std::int16_t>(at), "\xB1", text_attr_);
        sys::FastPrint(lib_, 76, static_cast<std::int16_t>(r), "\x04", mark_attr_);
        at = r;
      }
    }
    // This reverses the reckoning in Show. With 300 lines row 12 gives 10 / 0.0625 = 160, while
    // row 22 gives 320 and is cut to 300 below.
    top = runtime::ToLong(static_cast<double>(static_cast<float>(at - 2) / scale_));
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow.
    top = std::clamp<long>(top, 1, std::max<long>(1, lines_));
  }

 private:
  sys::Library& lib_;
  runtime::Runtime& rt_;
  long lines_;
  float scale_;
  std::int16_t text_attr_, mark_attr_;
  int thumb_ = 1;
};
}  // namespace

// The name chooses the text and mode 2 the printout; every other mode reads on screen. Whether the
// file is found, given up or printed, control runs through the same closing steps, which restore
// the directory and background for the menu.
void ContentsBrowser::ViewOrPrintText(const std::string& name, int mode) {
  const bool manual = name == "Handbuch";
  std::int16_t video_mode = 0, page = 0, page_size = 0, rows = 25, cols = 80;
  sys::GetVideoState(lib_, video_mode, page, page_size, rows, cols);
  // Modes 2, 3 and 7 are the 80-column text modes; from another mode the screen is switched,
  // because the reader counts on 80 columns.
  if (video_mode != 2 && video_mode != 3 && video_mode != 7) {
    std::int16_t keep = 0;
    sys::SetTextMode80(lib_, keep);
  }
  // The manual's files are opened by bare name from here on, the keyword index included, so this
  // directory must stay current until ReturnToHomeDirectory.
  if (manual) sys::ChangeDir(lib_, "KP01");
  if (RequireFile(name + ".TXT", name + "   ")) {
    const std::string file = name + ".txt";
    rt_.files.Open(file, runtime::FileMode::kRandom, kReaderFile, kRecordLength);
    const std::string first = rt_.files.GetRecord(kReaderFile, 1);
    // Record 1 is read only for the line count. The file is closed again because ReadText and
    // PrintManual each open it under the same number.
    rt_.files.Close(kReaderFile);
    const long lines = runtime::ToLong(runtime::Val(RecordText(first)));
    // The reader's frame colour is its own: the menu keeps ColourTable(3) as it was.
    reader_colour_ = tk_.MonoFlag == 1 ? 0 : 3;
    for (std::int16_t row = 1; row <= 25; ++row) {
      sys::FastPrint(lib_, 1, row, std::string(80, '\xB1'), 7);
      sys::FastPrint(lib_, 1, row, "\xB3", reader_colour_);
      sys::FastPrint(lib_, 80, row, "\xB3", reader_colour_);
    }
    sys::SetAreaAttr(lib_, 1, 2, 25, 79, 7);
    if (mode == 2) {
      PrintManual(file, lines);
    } else {
      ReadText(file, manual, lines);
    }
  }
  // Keys still waiting from the reader or the printout must not reach the menu.
  sys::ClearKeyBuffer(lib_);
  rt_.console.Cls();
  ReturnToHomeDirectory();
  dialog::PaintBackground(tk_, 2, 24);
}

// The loop asks the mouse first and the keyboard second, and neither blocks it. Both are turned
// into a ReaderStep; ReaderPage carries out the movements, while help, keywords and leaving are
// handled here.
void ContentsBrowser::ReadText(const std::string& file, bool manual, long lines) {
  sys::MouseShow(lib_);
  const bool mono = tk_.MonoFlag == 1;
  // An attribute is background x 16 + foreground: 49 is 3 x 16 + 1, and the marks' 19 is 1 x 16 +
  // 3, the same two colours exchanged. Likewise 7 and 112 for mono.
  const std::int16_t text_attr = mono ? 7 : 49;
  const std::int16_t mark_attr = mono ? 112 : 19;
  DrawReaderFrame(lib_, tk_, manual, text_attr, mark_attr);
  rt_.files.Open(file, runtime::FileMode::kRandom, kReaderFile, kRecordLength);
  ReaderPage page(lib_, rt_, lines, text_attr, mark_attr);
  page.Show();

  float right_time = 0;
  bool right_seen = false;
  for (;;) {
    std::int16_t x = 0, y = 0, buttons = 0;
    sys::MouseGetState(lib_, x, y, buttons);
    if (buttons == kRightAlone) {
      right_seen = true;
      // The time is renewed for as long as the right button is held, so the 0.2 seconds below run
      // from when it was last seen down alone.
      right_time = rt_.clock.Timer();
    }
    if (buttons == kLeftAlone) {
      if (right_seen && rt_.clock.Timer() - right_time < 0.2f) break;
      // The pause slows the repetition while the button is held. The position is then read again,
      // so the step follows where the pointer is after the wait.
      sys::WaitTicks(lib_, 3);
      sys::MouseGetState(lib_, x, y, buttons);
      const long before = page.top;
      // The thumb's row comes from the last Show, so the page must have been shown before a click
      // is judged.
      const ReaderStep step = ClickStep(dialog::CellRow(y, tk_.MouseRowDivisor),
                                        dialog::CellColumn(x), page.ThumbRow(), manual);
      bool moved = false;
      if (step == ReaderStep::kLeave) break;
      if (step == ReaderStep::kDrag) {
        page.DragThumb(tk_);
        moved = true;
      } else if (step == ReaderStep::kHelp) {
        ShowReaderHelp();
      } else if (step == ReaderStep::kKeywords) {
        PickManualKeyword(page.top);
        moved = true;
      } else {
        page.Move(step);
      }
      // A click that hits nothing, or leaves top unchanged, costs no redraw. Drag and keywords
      // always redraw, the drag because the thumb was moved by hand.
      if (moved || page.top != before) page.Show();
      continue;
    }
    std::string key;
    std::int16_t ext = 0;
    dialog::GetKey(tk_, key, ext);
    // An empty key means that none was waiting, and the loop goes back to the mouse.
    if (key.empty()) continue;
    // Among ordinary keys only Esc counts; everything else the reader obeys arrives as an extended
    // key.
    if (ext == 0) {
      if (key == "\x1b") break;
      continue;
    }
    const ReaderStep step = KeyStep(static_cast<unsigned char>(key[0]), manual);
    if (step == ReaderStep::kNone) continue;
    if (step == ReaderStep::kHelp) {
      ShowReaderHelp();
      continue;
    }
    if (step == ReaderStep::kKeywords) {
      PickManualKeyword(page.top);
    } else {
      page.Move(step);
    }
    page.Show();
  }
  rt_.files.Close(kReaderFile);
}

// Tests again after every key, so the user can change the disk in between. Returns false only when
// Esc is pressed; a found file ends the loop with nothing drawn if it is there at once.
bool ContentsBrowser::RequireFile(const std::string& path_spec, const std::string& shown_name) {
  for (;;) {
    if (sys::FileExists(lib_, path_spec) == -1) return true;
    auto& con = rt_.console;
    const std::string rule(61, '\xCD');
    dialog::PrintAtConsole(tk_, 19, 10, " \xC9" + rule + "\xBB");
    // The row fits the 61-character rule when shown_name has 11 characters, 15 + 11 + 35 = 61.
    // That is why the caller adds three blanks to "Handbuch".
    dialog::PrintAtConsole(
        tk_, 20, 10,
        " \xBA       Datei:  " + shown_name + "  kann nicht gefunden werden !     \xBA");
    dialog::PrintAtConsole(
        tk_, 21, 10, " \xBA Evtl. andere Disk  einlegen  oder Unterverzeichnis wechseln \xBA");
    dialog::PrintAtConsole(
        tk_, 22, 10,
        std::string(" ║             Bitte irgendeine Taste  Drücken !               ║"_cp));
    dialog::PrintAtConsole(tk_, 23, 10, " \xC8" + rule + "\xBC");
    con.Print("\a");
    con.Locate(18, 1);
    std::string key;
    std::int16_t ext = 0;
    dialog::WaitKey(tk_, key, ext);
    if (ext == 0 && key == "\x1b") return false;
  }
}

void ContentsBrowser::ShowReaderHelp() {
  // The saved rectangle must take in everything drawn below, and the restore at the end must name
  // the same corners, so that the reader's page comes back without a redraw.
  dialog::SaveScreenRect(tk_, 6, 2, 73, 22);
  const bool mono = tk_.MonoFlag == 1;
  const std::int16_t c = mono ? 15 : tk_.ColourTable[3];
  dialog::DrawBox(tk_, 6, 3, 70, 19, static_cast<std::int16_t>(mono ? 112 : c * 16), 4, 1);
  dialog::PrintColoured(tk_, 4, 11, c, 0, "   Bedienungshinweise zum Lesen dieses Handbuches   ");
  dialog::PrintColoured(tk_, 5, 6, 0, c, "\xC7" + std::string(68, '\xC4') + "\xB6");
  const std::string up(1, kUp), down(1, kDown);
  // The quoted blanks in the mouse hints are gaps for the bar's symbols, which are printed over
  // them after the loop.
  const std::vector<std::string> lines = {
      "Auf dem Bildschirm erscheint der zu lesende Text.",
      "Man kann die Zeilen nun hoch und runterschieben:",
      "  a) mit den sogenannten CURSOR- Tasten: [" + up + "] oder [" + down + "]",
      "  b) schneller mit den  Tasten: [Bild" + up + " ] bzw.: [Bild" + down + "] ",
      "  c) mit der  Taste: [Pos1] zur ersten Zeile",
      "     bzw. mit Taste: [Ende] zur letzten Zeile ",
      "  d) Anwahl mit der Maus: (auf der rechten Randleiste)",
      std::string("   1.Gedrückt-Halten der linken M-Taste auf den Feldern ' ' bzw.' '"_cp),
      "   2.Klicken mit linker M-Taste unterhalb bzw. oberhalb von ' '",
      std::string("   3.Klicken auf ' ', gedrückt halten und ziehen"_cp),
      "Abbrechen des Lesens: ",
      "  a) durch Tippen der [Esc] - Taste",
      "  b) durch Mausklick in der linken oberen Ecke ",
      "  c) durch Mausklick kurz hintereinander: rechts dann links ",
      "Mit der Taste [F2] bzw. der Maus kommt man zum Stichwortverzeichnis",
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    dialog::PrintColoured(tk_, static_cast<std::int16_t>(6 + i), 8, 0, c, lines[i]);
  }
  // Row and column follow from the texts: the eighth line stands in row 13, and its first gap is
  // the 58th character from column 8, so column 65. Rewording a line means counting these again.
  dialog::PrintColoured(tk_, 13, 65, c, 0, up);
  dialog::PrintColoured(tk_, 13, 73, c, 0, down);
  dialog::PrintColoured(tk_, 14, 69, c, 0, "\x04");
  dialog::PrintColoured(tk_, 15, 26, c, 0, "\x04");
  rt_.console.Color(c, 0);
  std::string key;
  std::int16_t ext = 0;
  dialog::WaitKey(tk_, key, ext);
  dialog::RestoreScreenRect(tk_, 6, 2, 73, 22);
}

// Reads the whole index at each call and sets line only when a keyword is chosen; the caller's
// Show then limits the value to the text. Leaving by the last entry keeps the reader where it was.
void ContentsBrowser::PickManualKeyword(long& line) {
  rt_.files.Open("Handbucs.STW", runtime::FileMode::kInput, kIndexFile);
  const int count =
      std::max(0, static_cast<int>(runtime::ToInteger(rt_.files.ReadNumber(kIndexFile))));
  // The list is numbered from 1, so slot 0 stays unused and slot count + 1 takes the entry for
  // going back.
  std::vector<std::string> words(static_cast<std::size_t>(count) + 3);
  std::vector<long> numbers(static_cast<std::size_t>(count) + 3);
  for (int i = 1; i <= count; ++i) {
    const std::string word = rt_.files.ReadItem(kIndexFile);
    // A keyword that is too long is a run-time error and is not cut short.
    if (word.size() > kKeywordWidth) rt_.Error(runtime::err::kIllegalFunctionCall);
    words[static_cast<std::size_t>(i)] = dialog::PadRight(word, kKeywordWidth);
    numbers[static_cast<std::size_t>(i)] = runtime::ToLong(rt_.files.ReadNumber(kIndexFile));
  }
  rt_.files.Close(kIndexFile);
  words[static_cast<std::size_t>(count) + 1] = std::string("      Zurück          "_cp);
  std::int16_t selection = 1;
  tk_.CurrentBoxColour = 1;
  const std::int16_t colour = tk_.MonoFlag == 1 ? 7 : 1;
  std::int16_t row = 0;
  sys::MouseHide(lib_);
  // The list is given count + 1 entries, the last being the way back.
  dialog::SelectFromList(tk_, 5, 24, 26, 10, 10, static_cast<std::int16_t>(count + 1), 0, 13,
                         " Stichwortverzeichnis ", selection, colour, words, row, 0, 1);
  sys::MouseShow(lib_);
  // Choosing count + 1 or a value outside the list fails this test, so line keeps its value.
  if (selection >= 1 && selection <= count) line = numbers[static_cast<std::size_t>(selection)];
}

// Asks for the page length, the range and the printer in that order, and opens the file only after
// all three, so the early returns leave nothing open. Then it goes through the records once,
// switching printing on and off at the page heads.
void ContentsBrowser::PrintManual(const std::string& file, long lines) {
  auto& con = rt_.console;
  const std::vector<std::string> intro = {
      "",
      "       Bitte stellen Sie den Drucker auf Blattanfang        ",
      "       und Starten Sie den Ausdruck mit:                    ",
      "",
      "             Taste <s> bei 64 Zeilen pro Seite (LASER)      ",
      "             Taste <a> bei 65 Zeilen pro Seite              ",
      "             Taste <d> bei 66 Zeilen pro Seite              ",
      "             Taste <f> bei 72 Zeilen pro Seite (Normalfall) ",
      "",
      std::string("  Ein Abbruch des Drucks ist mit Taste <Esc> möglich!       "_cp),
      std::string("  Bedenken Sie aber, daß der Drucker einen eigenen          "_cp),
      "  Speicher besitzen kann und noch eine Zeit weiter druckt!  ",
      "",
  };
  for (std::size_t i = 0; i < intro.size(); ++i) {
    std::string text = intro[i];
    // Every row is filled to 60 characters, so that the notice covers the pattern behind it.
    text.resize(60, ' ');
    dialog::PrintAtConsole(tk_, static_cast<std::int16_t>(5 + i), 10, text);
  }
  int page_length = 0;
  while (page_length == 0) {
    std::string key;
    std::int16_t ext = 0;
    dialog::WaitKey(tk_, key, ext);
    if (ext != 0) continue;
    switch (key[0]) {
      case 's':
      case 'S':
        page_length = 64;
        break;
      case 'a':
      case 'A':
        page_length = 65;
        break;
      case 'd':
      case 'D':
        page_length = 66;
        break;
      case 'f':
      case 'F':
        page_length = 72;
        break;
      case '\x1b':
        return;
      default:
        break;
    }
  }

  int from = 0, to = 0;
  int count = 0;
  for (;;) {
    // count is the number of lines already used on the current sheet.
    count = 0;
    con.Cls();
    dialog::PrintAtConsole(tk_, 1, 2, " Handbuch oder -teile drucken. ");
    dialog::PrintAtConsole(
        tk_, 3, 1,
        std::string(" Geben Sie die entsprechenden Kapitel (Ziffer oder Großbuchstaben)"_cp));
    dialog::PrintAtConsole(tk_, 4, 1, " und die Seiten (Kleinbuchstaben) ein!");
    con.Locate(6, 1);
    // Each entry keeps to its row, the first one clear of the second's prompt.
    const std::string from_entry =
        con.InputString(" Ausdruck von Kapitel (0a)", true, con.columns());
    con.Locate(7, 1);
    const std::string to_entry = con.InputString(" Ausdruck bis Kapitel (Ah)", true, con.columns());
    const auto from_code = PageCodeOfEntry(from_entry);
    const auto to_code = PageCodeOfEntry(to_entry);
    // Entries that name no page, or a range running backwards, bring both questions again. Equal
    // codes are allowed and print a single page.
    if (!from_code || !to_code || *to_code < *from_code) continue;
    from = *from_code;
    to = *to_code;
    break;
  }
  // Code 1 is page 0a (0 x 30 + 1). Only then does printing start with the first record, which
  // takes in what stands before the first head.
  bool printing = from == 1;
  // Each request asks the printer afresh.
  printer_answer_.clear();
  dialog::WaitPrinterReady(tk_, 0, printer_answer_);
  if (printer_answer_ == "\x1b") return;

  auto& printer = rt_.printer;
  rt_.files.Open(file, runtime::FileMode::kRandom, kReaderFile, kRecordLength);
  for (long record = 3; record <= lines + 20; ++record) {
    const std::string text = RecordText(rt_.files.GetRecord(kReaderFile, record));
    if (printing) {
      int blanks = 0;
      // Five blank lines go out before each of these records, and count includes them because they
      // use up the sheet.
      if (record == 8 || record == 10 || record == 18 || record == 20 || record == 23) {
        blanks = 5;
        count += 5;
      } else if (record == 25) {
        blanks = 4;
        count += 6;
      }
      for (int i = 0; i < blanks; ++i) printer.PrintLine();
    }
    bool last = false;
    // A head is dealt with before its own line is printed, so the old sheet is finished first and
    // the head opens the new one.
    if (const auto head = PageCodeOfHead(text)) {
      const int code = *head;
      con.PrintLine(text);
      // A sheet is filled to its length only when something stands on it: printing from the
      // first record starts at the head of page 0a, not with a sheet of blank lines.
      if (printing && count > 0) {
        // Sheets are changed by blank lines alone: with 60 lines used and a length of 72, 12 more
        // follow. The length chosen must therefore match the printer.
        for (; count < page_length; ++count) printer.PrintLine();
      }
      if (code == from) {
        printing = true;
        count = 2;
      } else if (to < code) {
        printing = false;
        last = true;
      }
      if (printing) {
        printer.PrintLine();
        printer.PrintLine();
        // The two blank lines at the top belong to the new sheet.
        count = 2;
      }
    }
    if (printing) {
      printer.PrintLine(std::string(8, ' ') + text);
      ++count;
    }
    // Esc is looked for once per record, after its line has been sent, so a stop does not cut a
    // line in half.
    if (con.KeyText() == "\x1b") last = true;
    if (last) break;
  }
  // The form feed pushes out the last sheet, which no following head has filled up; it is also
  // sent after a stop with Esc.
  printer.PrintLine("\x0c");
  rt_.files.Close(kReaderFile);
}

}  // namespace apps::inhalt
