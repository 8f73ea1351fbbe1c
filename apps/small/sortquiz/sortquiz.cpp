/*
 * Runs an endless round of tasks: one is picked from the table, its six symbols are shuffled into
 * boxes, and keys move a cursor that first chooses a box and then a place. Screens are painted
 * from the member state, so a return from the F1 page can rebuild them. A symbol is found through
 * two index steps, from placed (place to box) to box_order (box to label) to task_label, which
 * holds the right order. Once an Enter in the place choice leaves no place free, the order is
 * judged and the next task waits for Enter.
 */
#include "apps/small/sortquiz/sortquiz.h"

#include "lib/system/display_detection.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::sortquiz {

using namespace text::literals;

namespace {

constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kCtrlS = 19;
// These three are the second characters of two-character key texts, as ReadOrderKey returns them;
// the three above are plain character codes.
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kF1 = 59;
// Screen rows count from 1, as Locate takes them; InvertCell turns them into pixel rows counted
// from 0.
constexpr int kBoxRow = 12;
constexpr int kNumberRow = 10;
constexpr int kPlaceRow = 8;
constexpr int kPromptRow = 15;
constexpr std::uint8_t kGraphics320 = 4;

// The _cp literal supplies the converted text; this only copies it into a std::string, so that it
// can be joined with + and stored beside ordinary strings.
std::string Cp(std::string_view text) {
  return std::string(text);
}

}  // namespace

// --- Keys, tones and pauses ---------------------------------------------------------------

int Sortquiz::ReadOrderKey() {
  for (;;) {
    const std::string key = rt.console.KeyText();
    if (key.empty()) continue;
    if (key.size() == 2) return static_cast<unsigned char>(key[1]);
    const int code = static_cast<unsigned char>(key[0]);
    // Ctrl+S is used up here, so the sound can be switched at each wait of the quiz and no caller
    // has to handle it.
    if (code == kCtrlS) {
      sound_flag = 1 - sound_flag;
      continue;
    }
    return code;
  }
}

// Only sequences played here obey sound_flag; the title and heading tones go straight to rt.sound.
// The entry {153, 15} is played as 765 Hz with a length of 0.75.
void Sortquiz::PlaySequence(const Tone* tones, int count) {
  if (sound_flag != 1) return;
  for (int i = 0; i < count; ++i) rt.sound.Tone(tones[i].f * 5, tones[i].d / 20.0);
}

void Sortquiz::OneRightPlaceTones() {
  static constexpr Tone kTones[] = {{153, 15}, {159, 15}};
  PlaySequence(kTones, 2);
}

void Sortquiz::AllRightTones() {
  static constexpr Tone kTones[] = {{127, 10}, {141, 10}, {153, 10}, {159, 10}};
  PlaySequence(kTones, 4);
}

void Sortquiz::OneWrongPlaceTones() {
  static constexpr Tone kTones[] = {{43, 15}, {23, 15}};
  PlaySequence(kTones, 2);
}

void Sortquiz::Pause(float seconds) {
  rt.clock.WaitSeconds(seconds);
}

// --- Start, title and intro ---------------------------------------------------------------

void Sortquiz::RunElementOrderingQuiz() {
  auto& con = rt.console;
  frame.CheckStartDisplay(frame::Detection::kFull);
  sound_flag = 1;
  frame.SetUpScreen80();
  // The two characters from index 6 of the time text become the seed. They must be digits, because
  // std::stoi throws when it finds no number.
  rt.random.Seed(std::stoi(rt.clock.TimeText().substr(6, 2)));

  frame.SetColours(1, 15, 0, 15);
  if (frame.hercules()) {
    // The table pages need 80 columns.
    sys::SetMonoTextMode(lib);
    con.Resync();
    con.Cls();
  }
  DrawOrderingTable();
  frame.SetColours(15, 4, 15, 0);
  const std::string title = "ORDNE DIE ELEMENTE";
  // Each letter takes a three-column cell and its own tone: the first stands at column 13 with 230
  // Hz, the eighteenth at column 64 with 740 Hz.
  for (int i = 1; i <= static_cast<int>(title.size()); ++i) {
    rt.sound.Tone(200 + 30 * i, 2);
    con.Locate(2, 3 * i + 10);
    con.Print(" " + title.substr(static_cast<std::size_t>(i - 1), 1) + " ");
  }
  con.NewLine();
  WaitEnterOrEsc();
  ShowIntroPages();
  StartOrderingTask();
}

void Sortquiz::ShowIntroPages() {
  auto& con = rt.console;
  if (frame.hercules()) {
    sys::SetBwTextMode(lib);
    con.Resync();
    con.SetMode(kGraphics320);
  } else {
    frame.SetTextColumns(40);
    if (!frame.mono()) con.Color(15, 4);
  }
  con.Cls();
  // Shared by both pages; keys other than Enter and Esc are dropped.
  auto wait_enter = [&] {
    for (;;) {
      const int key = ReadOrderKey();
      if (key == kEsc) frame.RestoreMonoAndExit();
      if (key == kEnter) return;
    }
  };

  con.Locate(5, 11);
  con.Print("ORDNE DIE ELEMENTE");
  con.Locate(8, 2);
  for (const char* line :
       {" Auf dem Bildschirm erscheinen jeweils ", " 6 Elemente und dazu eine chemische bzw.",
        " physikalische Eigenschaft!", " Die Aufgabe besteht darin, die Elemente ",
        " entsprechend dieser Eigenschaft ", " (bzw. ihrer Stellung im Periodensystem) "}) {
    con.PrintLine(line);
    con.PrintLine("");
  }
  con.PrintLine(" anzuordnen.");
  con.Locate(24, 14);
  con.Print(Cp("Bitte  ENTER Drücken"_cp));
  wait_enter();

  con.Cls();
  con.Locate(2, 10);
  con.Print("Wie wird's gemacht?");
  con.Locate(4, 2);
  // Printed from row 4, the 17 lines end in row 20 and stay clear of the prompt in row 24. A line
  // must fit in 40 columns or it would wrap and push the rest down.
  const std::string page[] = {
      " In diesem Programm werden Eigenschaf-",
      " ten der Elemente, die sich aus der ",
      " Stellung im Periodensystem ergeben,",
      " abgefragt.",
      "",
      " Es erscheinen die Symbole von 6 per ",
      Cp(" Zufallzahl ausgewählte Elemente auf "_cp),
      " dem Bildschirm. Man kann nun die ",
      " Elemente mit den CURSOR- Tasten an-",
      Cp(" und mit der ENTER -Taste auswählen."_cp),
      Cp(" Ebenso muß dann der Platz in der "_cp),
      " Reihe der 6 Elemente festgelegt wer-",
      " den.",
      "",
      Cp(" Man führe sich immer vor Augen, wie "_cp),
      " sich eine Eigenschaft innerhalb einer",
      Cp(" Gruppe bzw. Periode ändert."_cp),
  };
  for (const auto& line : page) con.PrintLine(line);
  con.Locate(24, 14);
  con.Print(Cp("Drücke  ENTER !"_cp));
  wait_enter();
}

void Sortquiz::DrawOrderingTable() {
  auto& con = rt.console;
  // Starting in row 4 keeps the title row free, and the 20 lines then end in row 23, just above
  // the prompt.
  con.Locate(3, 1);
  con.NewLine();
  for (const auto& line : OrderingTableDrawing()) con.PrintLine(line);
}

void Sortquiz::WaitEnterOrEsc() {
  rt.console.Locate(24, 30);
  rt.console.Print(Cp(" Bitte ENTER Drücken! "_cp));
  for (;;) {
    const int key = ReadOrderKey();
    if (key == kEsc) frame.RestoreMonoAndExit();
    if (key == kEnter) return;
  }
}

// --- One task -----------------------------------------------------------------------------

void Sortquiz::StartOrderingTask() {
  auto& con = rt.console;
  for (;;) {
    if (frame.hercules()) {
      sys::SetMonoTextMode(lib);
      con.Resync();
    }
    con.Cls();
    con.Locate(10, 10);
    con.Print("Einen Moment...");

    // The factor allows results up to 55, one past the table, so that draw is repeated, as are the
    // last two tasks. Both memories start at 0, which is no task number, so the first draw is
    // free.
    do {
      task_number = runtime::ToInteger(rt.random.Next() * 54.0 + 1);
    } while (task_number == kTaskCount + 1 || task_number == previous_task ||
             task_number == task_before);
    // The older number must be saved before previous_task is overwritten, or only one past task
    // would be remembered.
    task_before = previous_task;
    previous_task = task_number;

    // The table can only be read forwards, so it is rewound and read up to the chosen task, each
    // record overwriting the one before. Task 3 takes 24 strings: direction, property and six
    // symbols, three times.
    tasks.Restore();
    for (int n = 1; n <= task_number; ++n) {
      direction = tasks.ReadString();
      property = tasks.ReadString();
      for (int i = 1; i <= kItems; ++i) {
        // Five characters fill a cell, so a new label covers the old one completely: "He" becomes
        // " He  ". InvertCell relies on the same width, 40 pixels.
        std::string label = " " + tasks.ReadString();
        label.resize(5, ' ');
        task_label[i] = label;
      }
    }

    // Makes box_order a permutation of 1 to 6 by drawing again while the number is already in an
    // earlier box. The factor 5 needs ToInteger to round: cut off, the result would not reach 6
    // and the last box would loop for ever.
    for (int i = 1; i <= kItems; ++i) {
      bool taken = true;
      while (taken) {
        box_order[i] = runtime::ToInteger(rt.random.Next() * 5.0 + 1);
        taken = false;
        for (int j = 1; j < i; ++j) taken = taken || box_order[j] == box_order[i];
      }
    }
    // The whole state is reset before DrawTaskScreen, which reads it.
    placed.fill(0);
    cursor = 1;
    choice = Choice::kElement;
    prompt_shown = false;

    DrawTaskScreen();
    for (;;) {
      frame.SetColours(1, 15, 0, 15);
      // Parks the text cursor under the middle character of the current cell: box 2 covers columns
      // 8 to 12, and this gives column 10.
      con.Locate(kPromptRow, 6 * cursor - 2);
      if (HandleTaskKey(ReadOrderKey())) break;
    }
    AskNextTask();
  }
}

// Sets the mode each time, not just for a new task, because the F1 page leaves an 80-column screen
// behind.
void Sortquiz::ToTaskScreen() {
  auto& con = rt.console;
  if (frame.hercules()) {
    sys::SetBwTextMode(lib);
    con.Resync();
    con.SetMode(kGraphics320);
  } else {
    frame.SetTextColumns(40);
    frame.SetColours(15, 4, 15, 0);
  }
  con.Cls();
}

void Sortquiz::DrawTaskScreen() {
  auto& con = rt.console;
  ToTaskScreen();
  std::string heading = "Ordne die Elemente nach der";
  // "nach der" becomes "nach dem" for the two masculine nouns by changing the last letter.
  if (property == "SCHMELZPUNKT" || property == "ATOMRADIUS") heading.back() = 'm';
  con.Locate(2, 4);
  con.Print(heading);

  frame.SetColours(4, 15, 0, 15);
  // Centres the property with a blank on either side: ATOMRADIUS has 10 letters, so (40 - 10) / 2
  // - 1 = 14, and the 12 characters fill columns 14 to 25.
  const int column = runtime::ToInteger((40.0 - static_cast<double>(property.size())) / 2 - 1);
  con.Locate(4, column);
  const std::string shown = " " + property + " ";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (!first_task_drawn) rt.sound.Tone(200 + 30 * static_cast<int>(i + 1), 2);
    con.Print(shown.substr(i, 1));
  }
  con.NewLine();
  con.NewLine();
  frame.SetColours(15, 4, 15, 0);
  con.Print(direction == "zu" ? Cp(" zunehmend von 1 (klein) bis 6 (groß) "_cp)
                              : Cp(" abnehmend von 1 (groß) bis 6 (klein) "_cp));

  for (int i = 1; i <= kItems; ++i) {
    const std::string& label = task_label[box_order[i]];
    if (i == cursor) {
      PutLabel(kBoxRow, i, label, 0, 15, 0, 15);
    } else {
      PutLabel(kBoxRow, i, label, 15, 0, 15, 0);
    }
    frame.SetColours(0, 15, 0, 15);
    con.Locate(kNumberRow, Column(i));
    con.Print(" " + runtime::NumberText(i) + " ");
    // placed holds a box number, not a label number. With placed[1] = 4 and box_order[4] = 2,
    // place 1 shows task_label[2].
    if (placed[i] == 0) {
      PutLabel(kPlaceRow, i, "  ?  ", 15, 0, 15, 0);
    } else {
      PutLabel(kPlaceRow, i, task_label[box_order[placed[i]]], 0, 15, 0, 15);
    }
  }

  frame.SetColours(15, 4, 15, 0);
  con.Locate(20, 1);
  con.PrintLine(Cp("Wähle mit "_cp) + runtime::Chr(27) + " und " + runtime::Chr(26) +
                Cp(" -Tasten und drücke"_cp));
  con.Print("dann die  ENTER -Taste.");
  con.Locate(24, 1);
  con.Print("Mit Taste F1 zum Periodensystem ");

  if (!first_task_drawn) {
    first_task_drawn = true;
    prompt_shown = true;
    frame.SetColours(15, 1, 15, 0);
    con.Locate(kPromptRow, 2);
    con.Print(Cp(" Wähle ein Element!"_cp));
    // Steps from box 1 round to box 6, so the first task starts at the right end; later tasks
    // start at box 1.
    StepCursor(-1);
  } else if (prompt_shown) {
    // Back from the table page: the choice under way as it was.
    con.Locate(kPromptRow, 2);
    if (choice == Choice::kPlace) {
      frame.SetColours(15, 4, 15, 0);
      con.Print(std::string(15, ' '));
      frame.SetColours(15, 1, 15, 0);
      con.Print(Cp(" Wähle einen Platz! "_cp));
      DrawCellHighlighted();
    } else {
      frame.SetColours(15, 1, 15, 0);
      con.Print(Cp(" Wähle ein Element!"_cp));
    }
  }
}

void Sortquiz::PutLabel(int row, int item, const std::string& label, int fg, int bg, int mono_fg,
                        int mono_bg) {
  frame.SetColours(fg, bg, mono_fg, mono_bg);
  rt.console.Locate(row, Column(item));
  rt.console.Print(label);
}

// Takes the highlight off the cell under the cursor, so it must run before cursor or choice
// changes. In the place choice it also brings back what the place really holds, which the carried
// label had covered.
void Sortquiz::DrawCellNormally() {
  if (choice == Choice::kElement) {
    PutLabel(kBoxRow, cursor, task_label[box_order[cursor]], 15, 0, 15, 0);
  } else if (placed[cursor] == 0) {
    PutLabel(kPlaceRow, cursor, "  ?  ", 15, 0, 15, 0);
  } else {
    PutLabel(kPlaceRow, cursor, task_label[box_order[placed[cursor]]], 4, 15, 15, 0);
  }
}

// In the place choice this shows the carried element at the place as a preview; placed is left
// alone until Enter.
void Sortquiz::DrawCellHighlighted() {
  const int row = choice == Choice::kElement ? kBoxRow : kPlaceRow;
  const int box = choice == Choice::kElement ? cursor : carried;
  PutLabel(row, cursor, task_label[box_order[box]], 4, 15, 0, 15);
  if (frame.hercules()) InvertCell(row, cursor);
}

void Sortquiz::InvertCell(int row, int item) {
  if (rt.graphics.screen_mode() == 0) {
    // A card without the graphics screen: the cell in reverse video.
    rt.console.Color(0, 7);
    rt.console.Locate(row, Column(item));
    const std::string label =
        choice == Choice::kElement ? task_label[box_order[cursor]] : task_label[box_order[carried]];
    rt.console.Print(label);
    rt.console.Color(7, 0);
    return;
  }
  // The cell's 40 x 8 pixels read back and put again inverted.
  const int x0 = (Column(item) - 1) * 8;
  // Box 6 in row 12 starts at column 32, so x runs from 248 to 287 and y from 88 to 95.
  const int y0 = (row - 1) * 8;
  std::vector<std::int16_t> image(rt.graphics.BlockWords(40, 8));
  rt.graphics.Get(x0, y0, x0 + 39, y0 + 7, image);
  rt.graphics.Put(x0, y0, image, runtime::PutAction::kPreset);
}

// The order matters: the old cell is restored first, then the cursor moves, wrapping between 1 and
// 6, and the new cell is lit.
void Sortquiz::StepCursor(int direction_step) {
  DrawCellNormally();
  cursor += direction_step;
  if (cursor < 1) cursor = kItems;
  if (cursor > kItems) cursor = 1;
  DrawCellHighlighted();
}

bool Sortquiz::HandleTaskKey(int key) {
  auto& con = rt.console;
  switch (key) {
    case kEsc:
      frame.RestoreMonoAndExit();
    case kEnter:
      prompt_shown = true;
      if (choice == Choice::kElement) {
        EnterPlaceChoice();
        return false;
      }
      return EnterElementChoice();
    case kLeft:
      StepCursor(-1);
      return false;
    case kRight:
      StepCursor(1);
      return false;
    case kF1:
      // The hint changes neither cursor, choice nor placed, so the redraw brings the task back as
      // it stood.
      con.Cls();
      ShowTrendHint();
      DrawTaskScreen();
      return false;
    default:
      break;
  }
  if (key < '1' || key > '6') return false;
  const int place = key - '0';
  if (choice == Choice::kPlace) {
    // In the place choice a digit moves to that place; Enter then puts the element there.
    DrawCellNormally();
    cursor = place;
    DrawCellHighlighted();
    return false;
  }
  // In the element choice a digit puts the current box straight at that place, replacing what was
  // there. It returns false even when the row is full, since judging is left to
  // EnterElementChoice.
  placed[place] = cursor;
  con.Locate(kPlaceRow, Column(place));
  con.Print("   ");
  OneRightPlaceTones();
  con.Locate(kPlaceRow, Column(place));
  con.Print(task_label[box_order[cursor]]);
  return false;
}

// From here cursor counts places instead of boxes, so the box is kept in carried and origin. The
// cursor jumps to the first free place, or keeps its number if none is free. The chosen box stays
// highlighted as a reminder.
void Sortquiz::EnterPlaceChoice() {
  auto& con = rt.console;
  con.Locate(kPromptRow, 2);
  frame.SetColours(15, 4, 15, 0);
  con.Print(std::string(15, ' '));
  frame.SetColours(15, 1, 15, 0);
  con.Print(Cp(" Wähle einen Platz! "_cp));
  carried = cursor;
  origin = cursor;
  for (int p = 1; p <= kItems; ++p) {
    if (placed[p] == 0) {
      cursor = p;
      break;
    }
  }
  // Must come before the highlight, which takes its row and label from choice.
  choice = Choice::kPlace;
  DrawCellHighlighted();
}

bool Sortquiz::EnterElementChoice() {
  auto& con = rt.console;
  con.Locate(kPromptRow, 2);
  frame.SetColours(15, 1, 15, 0);
  con.Print(Cp(" Wähle ein Element!"_cp));
  frame.SetColours(15, 4, 15, 0);
  // The prompt ends in column 20, and 16 blanks reach column 36, where the longer place prompt
  // ended.
  con.Print(std::string(16, ' '));
  placed[cursor] = carried;
  // Cursor and choice go back first, so that StepCursor restores the box left highlighted and
  // lights its left neighbour. With box 6 just placed, box 5 comes next.
  cursor = origin;
  choice = Choice::kElement;
  for (int p = 1; p <= kItems; ++p) {
    if (placed[p] == 0) {
      StepCursor(-1);
      return false;
    }
  }
  JudgeTask();
  return true;
}

void Sortquiz::JudgeTask() {
  auto& con = rt.console;
  std::array<bool, kItems + 1> right{};
  bool all_right = true;
  for (int i = 1; i <= kItems; ++i) {
    // Labels are compared, not numbers: if box 2 shows task_label[1], then placed[1] = 2 is right.
    // The mark printed in the box row at column i is about place i, not about box i.
    right[i] = placed[i] != 0 && task_label[box_order[placed[i]]] == task_label[i];
    all_right = all_right && right[i];
    con.Locate(kBoxRow, Column(i));
    if (right[i]) {
      OneRightPlaceTones();
      Pause(0.4f);
      con.Color(15, 1);
      con.Print(" OK  ");
    } else {
      OneWrongPlaceTones();
      con.Color(15, 0);
      con.Print(" NO  ");
    }
  }
  Pause(4);

  frame.SetColours(0, 4, 0, 15);
  // Clears the prompt and the key help to make room for the verdict; the place and mark rows above
  // stay visible.
  for (int row = 15; row <= 24; ++row) {
    con.Locate(row, 1);
    con.Print(std::string(40, ' '));
  }
  frame.SetColours(4, 15, 0, 15);
  if (all_right) {
    AllRightTones();
    con.Locate(19, 7);
    con.Print("Sehr gut, das war richtig!");
    return;
  }
  OneWrongPlaceTones();
  con.Locate(19, 2);
  con.Print("Da war nicht so gut. !!");
  con.Locate(15, 1);
  con.Print("Die richtige Reihenfolge:");
  for (int i = 1; i <= kItems; ++i) {
    con.Locate(17, Column(i));
    AllRightTones();
    // Blue marks the places that were right, black the others; a mono display gets one colour pair
    // for all.
    if (right[i] && !frame.mono()) {
      con.Color(15, 1);
    } else {
      con.Color(15, 0);
    }
    con.Print(task_label[i]);
    Pause(1);
  }
}

// Returning means another task, since the caller loops; Esc is the way out.
void Sortquiz::AskNextTask() {
  auto& con = rt.console;
  frame.SetColours(4, 15, 0, 15);
  con.Locate(23, 8);
  con.Print(Cp("Bitte ENTER drücken!   "_cp));
  con.Locate(24, 8);
  con.Print("Programmende mit ESC ! ");
  for (;;) {
    const int key = ReadOrderKey();
    if (key == kEsc) frame.RestoreMonoAndExit();
    if (key == kEnter) return;
  }
}

void Sortquiz::ShowTrendHint() {
  auto& con = rt.console;
  if (frame.hercules()) {
    sys::SetMonoTextMode(lib);
    con.Resync();
  }
  con.Width(80);
  frame.SetColours(15, 1, 15, 0);
  con.Cls();
  // The drawing fills rows 1 to 20, so the trend text can start in row 21.
  for (const auto& line : OrderingTableDrawing()) con.PrintLine(line);
  frame.SetColours(15, 4, 15, 0);
  con.Locate(21, 2);
  con.Print(property + " nimmt " + direction);
  con.Locate(22, 2);
  // The key is direction and property joined without a blank, such as "ab" and "ATOMRADIUS".
  con.Print(TrendSentence(direction + property));
  WaitEnterOrEsc();
}

}  // namespace apps::sortquiz
