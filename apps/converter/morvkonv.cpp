// Start-up, the main menu and the exit question.
#include "apps/converter/morvkonv.h"

#include "lib/dialog/boxes.h"
#include "lib/dialog/display_setup.h"
#include "lib/dialog/input_dialog.h"
#include "lib/system/display_detection.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "pc/bios_data.h"
#include "text/cp437.h"

namespace apps::converter {

using namespace text::literals;

namespace {
constexpr std::uint16_t kMailboxMonoShown = 0x0303;
constexpr std::uint16_t kMailboxMono = 0x0505;

// The field characters without "°Ωµ": the names and answers typed here never need them.
std::string ConverterFieldCharSet() {
  std::string set = dialog::DefaultFieldCharSet();
  // Works byte by byte because each of these characters is a single byte in code page 437; in
  // UTF-8 they would be several.
  for (const char drop : std::string("°Ωµ"_cp)) {
    const auto at = set.find(drop);
    if (at != std::string::npos) set.erase(at, 1);
  }
  return set;
}
}  // namespace

// tk takes lib, so lib has to be initialised first. The callback turns error numbers from the
// graphics object into run-time errors.
Morvkonv::Morvkonv(runtime::Runtime& run_time)
    : rt(run_time),
      lib(run_time),
      tk(lib, run_time),
      graphics(run_time, [](int number) { runtime::Raise(number); }) {}

// The loop has no exit of its own: it goes on until the exit question ends or restarts the
// program. Each pass repaints the screen, since the actions leave it changed.
void Morvkonv::RunMeasurementConverter() {
  StartUp();
  auto& con = rt.console;
  const std::vector<std::string> items = {
      "",
      " MORV-Graphik ->   PCX-Bild  ",
      " MOrv-Datei -> Win-Word-Tab  ",
      " Konvertier- Optionen        ",
      " zum Inhaltsverzeichnis      ",
  };
  for (;;) {
    dialog::PaintBackground(tk, 1, 25);
    con.Color(BoxColour(), 0);
    dialog::DrawBox(tk, 3, 2, 76, 4, BoxColour(), 4, 1);
    con.Locate(3, 5);
    con.Print(
        std::string("Bildomat - Umwandlung von MORV-Graphiken in PCX-Dateien für WinWord "_cp));
    con.Locate(4, 5);
    con.Print(
        std::string("Listomat   - Umwandlung von MORV- Dateien zur Vorbereitung für Winword"_cp));
    // Starts from the last choice, so the bar reopens where it stood.
    std::int16_t sel = last_choice, row = 0;
    SelectFromListWithHelp(8, 24, 33, 4, 4, 4, 0, 14, std::string(" Bitte wählen Sie "_cp), sel,
                           BoxColour(), items, row, 1, 1);
    last_choice = sel;
    switch (sel) {
      case 1:
        ConvertGraphicToPcx();
        break;
      case 2:
        ConvertValueFileToTable();
        break;
      case 3:
        ConversionOptions();
        break;
      // Whatever is not 1 to 3, the fourth item included, leads to the exit question.
      default: {
        // Keys typed ahead would otherwise answer the question.
        sys::ClearKeyBuffer(lib);
        std::string answer;
        ConfirmExit(answer);
        if (answer == "s") rt.Restart();
        if (answer == "j") rt.End();
        break;
      }
    }
  }
}

// Order matters: the adapter check comes first because it may end the program, and the toolkit's
// tables and MonoFlag must be set before the menu colours.
void Morvkonv::StartUp() {
  auto& con = rt.console;
  PrepareGraphicsMode();
  colours = StartColourTranslation();

  tk.AdapterCode = sys::GetDisplayType(lib);
  switch (tk.AdapterCode) {
    case 2:
    case 4:
    case 6:
    case 8:
      tk.MonoFlag = 1;
      break;
    default:
      tk.MonoFlag = 0;
      break;
  }
  TextMode();
  std::int16_t mode = 0, page = 0, page_size = 0, rows = 25, cols = 80;
  sys::GetVideoState(lib, mode, page, page_size, rows, cols);
  sys::MouseSetRange(lib, 1, 1, rows, 80);
  tk.MouseRowDivisor = 8;
  std::int16_t present = 0;
  sys::MouseInit(lib, present);
  tk.MouseAvailable = present != 0 ? 1 : 0;
  sys::MouseSetTextCursor(lib, -2, -2);
  sys::MouseSetPos(lib, 1, 1);
  sys::MouseShow(lib);
  if (tk.MonoFlag == 0) con.Color(1, 15);
  dialog::PaintBackground(tk, 1, 25);
  tk.MessageLines.assign(11, "");
  // SetMenuColoursAndMailbox fills places 1 to 7 only as far as this vector reaches; were it still
  // empty, no box colour would be set.
  tk.BoxColours.assign(9, 0);
  tk.CurrentBoxColour = 1;
  tk.EnterKeyText = "\r";
  tk.FieldCharSet = ConverterFieldCharSet();
  tk.ListHelp = &Morvkonv::ShowListHelp;
  tk.ClickEnterPauseTicks = 9;

  const auto mailbox =
      static_cast<std::uint16_t>(sys::PeekWord(lib, pc::bda::kSegment, pc::bda::kDisplayMailbox));
  // The mailbox can force monochrome on an adapter that reports colour. This must precede the call
  // below: with MonoFlag 0 it would take the colour values and turn 0x0303 into 0x0202.
  if (mailbox == kMailboxMonoShown || mailbox == kMailboxMono) tk.MonoFlag = 1;
  std::int16_t keep = 0;
  SetMenuColoursAndMailbox(keep);

  static constexpr std::string_view kNames[17] = {
      "schwarz    "_cp, "blau       "_cp, "grün       "_cp, "kobaltblau "_cp, "rot        "_cp,
      "violett    "_cp, "braun      "_cp, "weiß       "_cp, "grau       "_cp, "hellblau   "_cp,
      "hellgrün   "_cp, "hellkobalt "_cp, "hellrot    "_cp, "hellviolett"_cp, "gelb       "_cp,
      "hellweiß   "_cp, "zurück     "_cp};
  // Indexed by colour number 0 to 15; place 16 is the way back at the end of the target list.
  for (std::size_t i = 0; i < ColourNames.size(); ++i) ColourNames[i] = std::string(kNames[i]);
}

void Morvkonv::ConfirmExit(std::string& answer) {
  answer = "n";
  tk.MessageLines[0] = " Zum Inhalt [ j ]";
  tk.MessageLines[1] = " Neustart:  [ s ]";
  tk.MessageLines[2] = std::string(" Bestätigen:[Enter]"_cp);
  std::string result;
  dialog::InputDialog(tk, 3, "Sind Sie sicher (j/n/s) ?", answer, 1, "JNSjns", "\r", result,
                      BoxColour());
  // The menu compares with small letters; a typed "N" may stay, since anything but j and s means
  // going on.
  if (answer == "J") answer = "j";
  if (answer == "S") answer = "s";
  if (result != "\r") return;
  const auto& click = tk.MousePosition;
  // A mouse position in columns 38 to 40 overrides the typed letter: row 15 means j, row 16 means
  // s.
  if (click.col >= 38 && click.col <= 40) {
    if (click.row == 15) answer = "j";
    if (click.row == 16) answer = "s";
  }
  if (answer == "j") {
    rt.console.Color(7, 0);
    rt.console.Cls();
    dialog::Beep(tk, 0);
  }
}

void Morvkonv::TextMode() {
  graphics.Screen(0);
  rt.console.Resync();
}

void Morvkonv::DeleteQuietly(const std::string& file) {
  rt.files.dos().Delete(file);
}

}  // namespace apps::converter
