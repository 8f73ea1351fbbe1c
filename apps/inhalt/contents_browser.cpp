/*
 * Runs the contents menu from which programs are launched, texts read or printed and reports
 * shown. Start-up prepares display, mouse and catalogue once; then an endless loop turns a key
 * into a chapter, the chapter into an item and the item into a catalogue entry whose action is
 * carried out. The loop is steered by Alt keys that the code itself puts into the keyboard buffer.
 * Runtime errors end the current action, are shown in a message box and lead back to the menu. The
 * display choice outlives a restart in a word of the BIOS data area.
 */
#include "apps/inhalt/contents_browser.h"

#include "apps/inhalt/title_picture.h"
#include "lib/dialog/boxes.h"
#include "lib/dialog/console_text.h"
#include "lib/dialog/display_setup.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/menu_bar.h"
#include "lib/dialog/message_box.h"
#include "lib/dialog/pull_down.h"
#include "lib/dialog/screen_save_stack.h"
#include "lib/system/display_detection.h"
#include "lib/system/files.h"
#include "lib/system/graphics.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "runtime/numbers.h"
#include "runtime/runtime.h"

namespace apps::inhalt {

namespace {
constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr std::uint16_t kDisplayMailbox = 0xF0;  // kept from program to program
constexpr char kScanQ = 16;                      // Alt+Q opens chapter 0 ("QV  ")
constexpr char kScanK = 37;                      // Alt+K opens chapter 1 (the first "KP..")

std::string ErrorLine(int number) {
  switch (number) {
    case 68:
      return "Dieses Laufwerk existiert nicht";
    case 76:
      return "Dieses Verzeichnis existiert nicht";
    case 53:
      return "Diese Datei existiert nicht im aktuellen Verzeichnis";
    case 5:
      return "Nicht erlaubte Funktion - evtl. Probleme mit der Graphik-Karte";
    case 71:
      return "Laufwerk nicht bereit";
    default:
      return "Fehler Nummer" + runtime::NumberText(number) + " aufgetreten";
  }
}
}  // namespace

ContentsBrowser::ContentsBrowser(runtime::Runtime& rt) : rt_(rt), lib_(rt), tk_(lib_, rt) {}

void ContentsBrowser::Main() {
  StartUp();
  ResumeContentsMenu();
}

void ContentsBrowser::StartUp() {
  dialog::DetectDisplay(tk_);
  tk_.AdapterCode = sys::GetDisplayType(lib_);
  // Code 2 is the Hercules card, which is always run in monochrome; ToggleMonochrome refuses to
  // change it.
  if (tk_.AdapterCode == 2) tk_.MonoFlag = 1;
  tk_.ColourTable[4] = 7;

  // FileExists answers -1 for yes. A missing file is only reported, and the start goes on after
  // the message.
  if (sys::FileExists(lib_, "Instdat.dat") != -1) {
    tk_.MessageLines[1] = " Datei 'Instdat.dat' ist nicht zu finden!";
    std::int16_t attr = static_cast<std::int16_t>(tk_.ColourTable[4] * 16);
    std::string key;
    dialog::MessageBox(tk_, 1, key, attr);
  }
  std::int16_t keep = 0;
  dialog::SetMenuColours(tk_, keep);
  // Drive and directory are noted before any program or file is used, because
  // ReturnToHomeDirectory goes back to them after an error.
  start_drive_ = std::string(1, static_cast<char>(sys::GetDrive(lib_)));
  home_directory_ = sys::GetDir(lib_, start_drive_);

  ShowTitlePictureOnce();

  dialog::PaintBackground(tk_, 1, 25);
  std::int16_t present = 0;
  sys::MouseInit(lib_, present);
  if (present != 0) tk_.MouseAvailable = 1;
  sys::MouseSetTextCursor(lib_, -2, tk_.MonoFlag == 1 ? -2 : tk_.ColourTable[4]);
  sys::MouseSetPos(lib_, 1, 1);
  sys::MouseShow(lib_);

  FillCatalogue(catalogue_);
  dialog::BuildMenuBar(tk_, catalogue_.titles, catalogue_.hot_keys);
  // Waits in the buffer until the first pass of ResumeContentsMenu reads it, so the menu comes up
  // with chapter 0 open.
  TypeAltKey(kScanQ);
}

void ContentsBrowser::ShowTitlePictureOnce() {
  const auto mailbox =
      static_cast<std::uint16_t>(sys::PeekWord(lib_, kBiosDataSegment, kDisplayMailbox));
  // 0x0202 and 0x0303 are the values stored by an earlier start or by ToggleMonochrome; with
  // either one the picture is skipped. Both paths through this method leave StartKind at 2.
  tk_.StartKind = (mailbox == 0x0202 || mailbox == 0x0303) ? 2 : 4;
  if (tk_.StartKind != 4) return;
  // A failing picture must not cost the menu: the error is reported, the picture skipped and
  // the start goes on, with the mark set so that the next start does not try again.
  try {
    std::string name = "qv-dia.pcx";
    ShowPcxPicture(tk_, name);
  } catch (const runtime::RuntimeError& e) {
    ReportRuntimeError(e.number());
  }
  tk_.StartKind = 2;
  // Stores the same digit in both bytes: 2 * 0x0101 = 0x0202 for colour, 3 * 0x0101 = 0x0303 for
  // monochrome.
  sys::PokeWord(lib_, kBiosDataSegment, kDisplayMailbox,
                static_cast<std::int16_t>((2 + tk_.MonoFlag) * 0x0101));
}

void ContentsBrowser::TypeAltKey(char scan) {
  // A key without a character is a zero byte followed by its scan code. The braces matter: they
  // build a string of these two characters, while parentheses would take the zero as a length and
  // give an empty one.
  sys::StuffKeyBuffer(lib_, std::string{'\0', scan});
}

// The try block encloses the inner loop, so an error abandons the current pass, is handled, and
// the outer loop starts the menu again. An error raised inside HandleRuntimeError is not caught
// here.
void ContentsBrowser::ResumeContentsMenu() {
  for (;;) {
    try {
      for (;;) {
        sys::MouseShow(lib_);
        rt_.console.Locate(13, 41);
        rt_.console.ShowCursor(true);
        dialog::DrawBox(tk_, 1, 21, 80, 5, tk_.ColourTable[3], 4, 0);
        std::string key = rt_.console.KeyText();
        chapter_ = dialog::MenuBarSelect(tk_, key, catalogue_.titles, catalogue_.hot_keys);
        if (chapter_ >= 0) {
          std::int16_t state = 0;
          dialog::PullDownMenu(tk_, catalogue_.titles, catalogue_.chapter_names,
                               catalogue_.description1, catalogue_.description2,
                               catalogue_.description3, catalogue_.hot_keys, chapter_, item_, key,
                               state);
          tk_.CurrentBoxColour = static_cast<std::int16_t>(chapter_ + 1);
          // Hidden while the action uses the screen; the next pass shows the pointer again, also
          // after an error.
          sys::MouseHide(lib_);
          const CatalogueEntry* entry = FindEntry(chapter_, item_);
          // An item without an entry raises an error that the catch below reports, so the null
          // pointer is never used.
          if (entry == nullptr) rt_.Error(runtime::err::kCaseElseExpected);
          Dispatch(*entry);
        }
        // Opens a menu for the next pass: chapter 0 again after chapter 0, and chapter 1 after
        // anything else, including a negative result without a choice.
        TypeAltKey(chapter_ == 0 ? kScanQ : kScanK);
      }
    } catch (const runtime::RuntimeError& e) {
      HandleRuntimeError(e.number());
    }
  }
}

void ContentsBrowser::Dispatch(const CatalogueEntry& entry) {
  switch (entry.action) {
    case Action::kLaunch:
      launch_directory_ = std::string(entry.directory);
      launch_command_ = std::string(entry.command);
      // There is no break because control is not expected back from here; if it came back, the
      // group text would open next. The same holds for QuitToDos below, which ends the program.
      LaunchCatalogueItem();
    case Action::kReadGroupText:
      ViewOrPrintText("QV-Text ", 1);
      break;
    case Action::kAdapterReport:
      ShowAdapterAndPorts();
      break;
    case Action::kToggleMonochrome:
      ToggleMonochrome();
      break;
    case Action::kQuit:
      QuitToDos();
    case Action::kReadManual:
      ViewOrPrintText("Handbuch", 1);
      break;
    case Action::kPrintManual:
      ViewOrPrintText("Handbuch", 2);
      break;
    case Action::kMenuHelp:
      dialog::ShowPullDownHelp(tk_);
      break;
    case Action::kVersion:
      ShowVersionScreen();
      break;
    case Action::kNone:
      rt_.Error(runtime::err::kCaseElseExpected);
  }
}

void ContentsBrowser::ReportRuntimeError(int number) {
  std::int16_t mode = 0, page = 0, page_size = 0, rows = 25, cols = 80;
  sys::GetVideoState(lib_, mode, page, page_size, rows, cols);
  // Modes 2, 3 and 7 are the 80-column text modes. After an error in any other mode, such as
  // graphics, text mode is set first so that the message can be shown.
  if (mode != 2 && mode != 3 && mode != 7) {
    std::int16_t keep = 0;
    sys::SetTextMode80(lib_, keep);
  }
  tk_.MessageLines[1] = ErrorLine(number);
  rt_.files.CloseAll();
  std::int16_t attr = static_cast<std::int16_t>(tk_.ColourTable[4] * 16 + 7);
  std::string key;
  dialog::MessageBox(tk_, 1, key, attr);
}

// Goes further than ReportRuntimeError, which the title picture uses alone: it also repaints the
// background and types Alt+K, so the menu returns with chapter 1 open.
void ContentsBrowser::HandleRuntimeError(int number) {
  ReportRuntimeError(number);
  // Later launches and files are looked for where inhalt started.
  ReturnToHomeDirectory();
  dialog::PaintBackground(tk_, 2, 25);
  TypeAltKey(kScanK);
}

void ContentsBrowser::ReturnToHomeDirectory() {
  // Empty until StartUp has noted the directory; then there is nowhere to return to.
  if (home_directory_.empty()) return;
  sys::SetDrive(lib_, start_drive_);
  sys::ChangeDir(lib_, home_directory_);
}

void ContentsBrowser::ToggleMonochrome() {
  if (tk_.AdapterCode == 2) return;
  tk_.MonoFlag = tk_.MonoFlag == 0 ? 1 : 0;
  // Must be written before the restart, which loses the flags in memory. StartKind is 2 by now, so
  // switching to monochrome stores 0x0303 and the new start also skips the title picture.
  sys::PokeWord(lib_, kBiosDataSegment, kDisplayMailbox,
                static_cast<std::int16_t>((tk_.StartKind + tk_.MonoFlag) * 0x0101));
  rt_.Restart();
}

void ContentsBrowser::QuitToDos() {
  rt_.console.Cls();
  // Drops keys still waiting, so they do not end up at the DOS prompt.
  sys::ClearKeyBuffer(lib_);
  rt_.End();
}

void ContentsBrowser::ShowVersionScreen() {
  // The rectangle must be the same as in the restoring call at the end, which brings back the
  // screen under the box.
  dialog::SaveScreenRect(tk_, 6, 6, 73, 11);
  const std::int16_t c = tk_.ColourTable[3];
  dialog::DrawBox(tk_, 6, 7, 70, 7, static_cast<std::int16_t>(c * 16), 4, 1);
  dialog::PrintColoured(tk_, 9, 8, c, 0, " Sie benutzen das Programm INHALT      Version:");
  dialog::PrintColoured(tk_, 11, 8, c, 0, " Diese Bearbeitung stammt vom                 :");
  // The values use the two label colours swapped, so they stand out inverted.
  dialog::PrintColoured(tk_, 9, 58, 0, c, "  4.10");
  dialog::PrintColoured(tk_, 11, 58, 0, c, "10.07.1993");
  rt_.console.Color(c, 0);
  std::string key;
  std::int16_t ext = 0;
  dialog::WaitKey(tk_, key, ext);
  dialog::RestoreScreenRect(tk_, 6, 6, 73, 11);
}

}  // namespace apps::inhalt
