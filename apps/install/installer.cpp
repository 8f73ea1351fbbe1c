/*
 * Runs a text-mode installer: it records the state of the machine, loads the two installation
 * files and then shows a menu over and over. StartUp has to come first, because the colours, the
 * configuration report and the restart use fields it fills. The menu loop has no exit of its own
 * and is left only by calls that end or restart the program. Screens are built from full-width
 * frame rows with the text printed into them afterwards.
 */
#include "apps/install/installer.h"

#include "apps/install/install_names.h"
#include "lib/system/display_detection.h"
#include "lib/system/dos_call.h"
#include "lib/system/files.h"
#include "lib/system/mouse.h"
#include "lib/system/system_helpers.h"
#include "lib/system/text_screen.h"
#include "runtime/errors.h"
#include "text/cp437.h"

namespace apps::install {

using namespace text::literals;

namespace {

constexpr char kEsc = 27;
constexpr std::size_t kNameWidth = 21;
constexpr std::size_t kLabelWidth = 11;

std::string Text(std::string_view cp437) {
  return std::string(cp437);
}

}  // namespace

// --- Screen pieces ---------------------------------------------------------------------------

void Installer::BodyColour() {
  // With mono set, neither colour routine does anything, so titles there look like body text.
  if (!mono) rt.console.Color(15, 1);
}

void Installer::TitleColour() {
  if (!mono) rt.console.Color(1, 15);
}

void Installer::At(int row, int col, const std::string& text) {
  rt.console.Locate(row, col);
  rt.console.Print(text);
}

// Goes back to the body colour at the end, so callers can print on without setting it.
void Installer::TitleAt(int row, int col, const std::string& text) {
  TitleColour();
  At(row, col, text);
  BodyColour();
}

// One border, 78 fill characters and one border make up the 80 columns, so text already in the row
// is lost.
void Installer::FrameRow(int row, char left, char fill, char right) {
  At(row, 1, std::string(1, left) + std::string(78, fill) + std::string(1, right));
}

void Installer::StepFrame(const std::string& title, bool closed) {
  BodyColour();
  rt.console.Cls();
  FrameRow(1, '\xDA', '\xC4', '\xBF');
  FrameRow(2, '\xB3', ' ', '\xB3');
  TitleAt(2, 4, title);
  // An open frame ends in side junctions, which lets the caller carry the box on below row 3.
  if (closed) {
    FrameRow(3, '\xC0', '\xC4', '\xD9');
  } else {
    FrameRow(3, '\xC3', '\xC4', '\xB4');
  }
}

void Installer::HelpBox() {
  FrameRow(19, '\xDA', '\xC4', '\xBF');
  for (int r = 20; r <= 22; ++r) FrameRow(r, '\xB3', ' ', '\xB3');
  FrameRow(23, '\xC0', '\xC4', '\xD9');
}

// The texts start in column 2, so one longer than 78 characters would run over the right border.
void Installer::HelpRows(const std::string& r20, const std::string& r21, const std::string& r22) {
  HelpBox();
  TitleAt(20, 2, r20);
  TitleAt(21, 2, r21);
  TitleAt(22, 2, r22);
}

// --- Start-up ----------------------------------------------------------------------------

void Installer::RunInstaller() {
  StartUp();
  for (;;) InstallerMainMenu();
}

void Installer::StartUp() {
  std::int16_t present = 0;
  sys::MouseInit(lib, present);
  // Drive and directory are recorded before an action can change them; RestartInstaller joins the
  // two to get back to the installation files.
  launch_drive = std::string(1, static_cast<char>(sys::GetDrive(lib))) + ":";
  launch_directory = sys::GetDir(lib, "");
  display_type = sys::GetDisplayType(lib);
  const std::string tail = rt.command_tail();
  const bool colour_type =
      display_type == 3 || (display_type >= 5 && display_type <= 9) || display_type == 11;
  // /B selects the second set of menu values on any display. The mono flag follows the display
  // type alone and does not react to it.
  if (colour_type && tail.find("/B") == std::string::npos) {
    config = {display_type, 48, 49, 48, 52, 31, 64, 30};
  } else {
    config = {display_type, 112, 112, 112, 112, 15, 80, 7};
  }
  loops_per_tick = sys::LoopsPerTick(lib);
  // The version arrives in hundredths: 330 becomes 3.3, which the configuration report compares
  // with 3.0.
  dos_version = static_cast<float>(sys::DosVersion(lib)) / 100.0f;
  sys::GetEquipment(lib, floppies, printers, serials);
  last_drive = sys::LastDrive(lib);
  cmos14 = ReadCmos(0x14);
  // Has to be set before the BodyColour call below, which reads it.
  mono = display_type == 2 || display_type == 4 || display_type == 6 || display_type == 8;

  BodyColour();
  rt.console.Cls();
  FrameRow(5, '\xDA', '\xC4', '\xBF');
  FrameRow(6, '\xB3', ' ', '\xB3');
  At(6, 8, "     Einlesen der Installations-Daten    ");
  FrameRow(7, '\xB3', ' ', '\xB3');
  FrameRow(8, '\xB3', ' ', '\xB3');
  FrameRow(9, '\xC0', '\xC4', '\xD9');
  if (!sys::FileExists(lib, "Install.inf") || !sys::FileExists(lib, "Install.qvt")) {
    At(6, 8, "     Kann Installations - Informationen nicht finden");
    At(7, 4, "   Vielleicht haben Sie nicht auf Laufwerk A oder B gestellt ");
    At(8, 8, Text("               Bitte [Esc]-Taste drücken!"_cp));
    // Esc ends the program; another key or a click restarts it, and the files are looked for
    // again.
    if (ChimeAndWaitKey() == std::string(1, kEsc)) EndInstaller();
    RestartInstaller();
  }
  ReadInstallFiles();
}

void Installer::ReadInstallFiles() {
  auto& f = rt.files;
  // This file is read first because preset_label replaces the disk labels of the first program
  // further down.
  f.Open("Install.qvt", runtime::FileMode::kInput, 1);
  preset = static_cast<int>(f.ReadNumber(1));
  preset_label = f.ReadItem(1);
  f.Close(1);

  f.Open("Install.inf", runtime::FileMode::kInput, 1);
  const int count = static_cast<int>(f.ReadNumber(1));
  // The program table is fixed in size; a longer catalogue is refused.
  if (count < 1 || count > kMaxPrograms) rt.Error(runtime::err::kSubscriptOutOfRange);
  programs.assign(static_cast<std::size_t>(count), {});
  // The file lists the names and sizes of all programs first and their disk records after that,
  // hence two loops. Reading is sequential, so the order of the read calls is the file format.
  for (auto& p : programs) {
    p.name = f.ReadItem(1);
    // Tested before resize, which would cut a longer name without notice; shorter names are padded
    // to 21 characters.
    if (p.name.size() > kNameWidth) rt.Error(runtime::err::kIllegalFunctionCall);
    p.name.resize(kNameWidth, ' ');
    p.size_mb = static_cast<float>(f.ReadNumber(1));
  }
  rt.console.Locate(10, 1);
  for (std::size_t pi = 0; pi < programs.size(); ++pi) {
    auto& p = programs[pi];
    const int disks = static_cast<int>(f.ReadNumber(1));
    if (disks < 0 || disks > kMaxDisks) rt.Error(runtime::err::kSubscriptOutOfRange);
    p.disks.assign(static_cast<std::size_t>(disks), {});
    for (auto& d : p.disks) {
      d.title = f.ReadItem(1);
      d.label = f.ReadItem(1);
      d.target_path = f.ReadItem(1);
      d.number = f.ReadNumber(1);
      d.archive = f.ReadItem(1);
      d.spare1 = f.ReadItem(1);
      d.spare2 = f.ReadItem(1);
      // Replaced before the length test, so the preset label must also have 2 to 11 characters.
      if (pi == 0) d.label = preset_label;
      // The label must fit a volume label and the disk prompt; the path and the archive name
      // go into a command line and into directory names, so only plain DOS names pass.
      if (d.label.size() > kLabelWidth || d.label.size() < 2)
        rt.Error(runtime::err::kIllegalFunctionCall);
      if (!IsTargetPath(d.target_path) || !IsDosFileName(d.archive))
        rt.Error(runtime::err::kBadFileName);
      rt.console.PrintLine(d.title);
    }
  }
  f.Close(1);
}

// --- Main menu ---------------------------------------------------------------------------

void Installer::InstallerMainMenu() {
  BodyColour();
  rt.console.Cls();
  FrameRow(1, '\xDA', '\xC4', '\xBF');
  FrameRow(2, '\xB3', ' ', '\xB3');
  TitleAt(2, 8, Text("     QV - Installationsprogramm für die TBX - Software     "_cp));
  FrameRow(3, '\xC0', '\xC4', '\xD9');
  HelpRows(
      Text(" Bitte wählen Sie mit den Pfeiltasten ["_cp) + "\x18" + "] / [" + "\x19" +
          "] und aktivieren Sie mit [Enter]",
      Text("   oder wählen und aktivieren Sie mit einem 'Doppelklick' (linke Maustaste) ! "_cp),
      std::string(78, ' '));
  std::vector<std::string> entries = {
      Text(" Prüfen der Rechnerkonfiguration         "_cp),
      " Installiern der komprimierten Programme ",
      Text(" Evtl. Ändern von AUTOEXEC und CONFIG    "_cp),
      Text(" Ändern des QV - SETUP                   "_cp),
      " Installation des QV - Menue - Systems   ",
      " Ende des Installationsprogramm          ",
  };
  rt.console.Locate(8, 20);
  sys::MouseShow(lib);
  std::int16_t choice = 2, lowest = 15, action = 0;
  std::string key;
  // The choice goes in as 2 and comes back as the entry to act on. When an action returns, so does
  // this method, and RunInstaller draws the menu afresh.
  menu.Run(entries, choice, 40, lowest, key, action, config);
  if (key == std::string(1, kEsc)) {
    rt.console.Cls();
    EndInstaller();
  }
  switch (choice) {
    case 1:
      ShowConfiguration();
      break;
    case 2:
      ChoosePrograms();
      break;
    case 3:
    case 4:
      ShowNotFinished();
      break;
    case 5:
      InstallMenuSystem();
      break;
    default:
      rt.console.Cls();
      EndInstaller();
  }
}

// About half a second and the tune pass before the key buffer is emptied, so keys pressed before
// then do not count. Keyboard and mouse are then polled in turn; a click reads as Enter, so
// StartUp does not take it for Esc.
std::string Installer::ChimeAndWaitKey() {
  sys::WaitTicks(lib, 9);
  sys::PlayTune(lib, 6);
  sys::ClearKeyBuffer(lib);
  for (;;) {
    std::string key = rt.console.KeyText();
    std::int16_t status = 0, count = 0, x = 0, y = 0;
    sys::MouseGetPresses(lib, 1, status, count, x, y);
    if (count == 1) key = "\r";
    if (!key.empty()) return key;
  }
}

void Installer::ShowNotFinished() {
  rt.console.Cls();
  HelpBox();
  At(20, 2, "        Dieser Programmteil ist noch nicht fertiggestellt. ");
  At(22, 2,
     Text("                    Drücken Sie irgendeine Taste!                           "_cp));
  ChimeAndWaitKey();
}

void Installer::RestartInstaller() {
  // The start reads the installation files from the current directory, and an action may have
  // left another drive or directory current.
  sys::SetDrive(lib, launch_drive);
  // A path with a drive letter changes the directory of that drive but does not make the drive
  // current, hence the SetDrive before it.
  if (!launch_directory.empty()) sys::ChangeDir(lib, launch_drive + launch_directory);
  rt.Restart();
}

void Installer::EndInstaller() {
  // Leaves the user in the root of the first listed drive, or of the current drive when the list
  // is empty.
  sys::ChangeDir(lib, drive_list.empty() ? std::string("\\") : drive_list[0] + "\\");
  rt.End();
}

}  // namespace apps::install
