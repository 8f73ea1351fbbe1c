// The start batch files and the installation of the menu system qv-tbx.
#include "apps/install/installer.h"
#include "lib/dialog/text_case.h"
#include "lib/system/dos_call.h"
#include "lib/system/files.h"
#include "lib/system/system_helpers.h"
#include "runtime/errors.h"
#include "text/cp437.h"

namespace apps::install {

using namespace text::literals;

namespace {

constexpr char kEsc = 27;
constexpr const char* kMenuProgram = "QV-TBX.EXE";
// Width to which a field's title and commands are padded when the menu page is written.
constexpr int kFieldWidth = 19;
// A page is one leading line and then 24 fields of one title and six commands, so 1 + 24 * 7 = 169
// lines. The reading and the writing in InstallMenuSystem both rest on this layout.
constexpr int kFields = 24;
constexpr int kCommands = 6;

std::string Text(std::string_view cp437) {
  return std::string(cp437);
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// Needs a filled drive_list and a chosen target_drive, as a successful ChooseDrives leaves them.
// The batch file goes to the root of the first listed drive, but it names the drive the programs
// are unpacked to. File errors are left to UnpackPrograms, which catches them.
void Installer::WriteMorvBatch() {
  sys::SetDrive(lib, drive_list[0]);
  sys::ChangeDir(lib, drive_list[0] + "\\");
  rt.files.Open("MORV.Bat", runtime::FileMode::kOutput, 1);
  rt.files.WriteItem(1, target_drive);
  rt.files.WriteItem(1, " CD\\tbx");
  rt.files.WriteItem(1, "INHALT");
  rt.files.Close(1);
}

// Searches the listed drives in order and stops at the first one with a match, then copies the
// menu program and its first page to the root of the first listed drive and writes the start batch
// there. target_drive serves as the search variable here, so a drive chosen earlier for the
// programs is overwritten.
void Installer::InstallMenuSystem() {
  BodyColour();
  rt.console.Cls();
  FrameRow(1, '\xDA', '\xC4', '\xBF');
  FrameRow(2, '\xB3', ' ', '\xB3');
  TitleAt(2, 4, "  QV - Installationsprogramm          -       Menue-Installation   ");
  FrameRow(3, '\xC0', '\xC4', '\xD9');
  ListDrives();
  HelpBox();
  At(20, 2, "           Suchen und kopieren der Dateien      ");
  if (drive_list.empty()) return;

  found_directory.clear();
  menu_in_destination = false;
  std::string found_drive;
  for (const std::string& drive : drive_list) {
    target_drive = drive;
    search_drive = drive;
    // The search changes both the current drive and the drive's current directory, and DOS keeps
    // such a directory for each drive. Both are noted before the first change so that
    // RestoreStartDirectory can put them back.
    start_directory = sys::GetDir(lib, drive);
    start_drive = sys::GetDrive(lib);
    sys::SetDrive(lib, drive);
    sys::ChangeDir(lib, "\\");
    match_count = 0;
    SearchFileTree(5);
    RestoreStartDirectory();
    if (match_count > 0) {
      found_drive = drive;
      break;
    }
  }
  // A menu program in a root directory is where it belongs: nothing to copy or write.
  if (found_directory == "\\" || (found_drive.empty() && menu_in_destination)) return;
  const std::string first = drive_list[0];
  auto finish = [&](const std::string& r21, const std::string& r22) {
    At(20, 2, std::string(78, ' '));
    At(21, 2, r21);
    At(22, 2, r22);
    ChimeAndWaitKey();
  };
  const std::string press =
      Text("                   Drücken Sie jetzt irgendeine Taste!                     "_cp);
  if (found_drive.empty()) {
    finish("  Das Menue-Programm QV-TBX.EXE wurde auf keinem Laufwerk gefunden!", press);
    return;
  }
  // The loop broke off at the drive with the match, so target_drive still names the drive to copy
  // from.
  const std::string from = target_drive + found_directory;
  try {
    // The files written below, and the Autoexec.Bat that CheckAutoexecPath looks for, are named
    // without a path. They land in or come from this root only while it stays the current
    // directory.
    sys::SetDrive(lib, first);
    sys::ChangeDir(lib, first + "\\");
    std::string buffer(4096, ' ');
    std::int16_t stage = 0;
    sys::CopyFile(lib, from + "\\qv-tbx.exe", "qv-TBX.exe", buffer, stage);
    if (sys::DosError(lib)) {
      const std::int16_t number = sys::WhichError(lib);
      At(20, 2, std::string(78, ' '));
      rt.console.Locate(21, 2);
      rt.console.Print("Error:", static_cast<int>(number), sys::ErrorMessage(lib, number));
      At(22, 2, press);
      ChimeAndWaitKey();
      return;
    }

    // Menu page 1, read whole before the copy beside the menu program is written; a page
    // file cut short reads as empty lines.
    std::vector<std::string> lines;
    rt.files.Open(from + "\\SEITE1.DAT", runtime::FileMode::kInput, 1);
    for (int i = 0; i < 1 + kFields * (1 + kCommands); ++i)
      lines.push_back(rt.files.Eof(1) ? "" : rt.files.LineInput(1));
    rt.files.Close(1);
    for (auto& line : lines)
      line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                     : line.find_first_not_of(' '));
    rt.files.Open("SEITE1.DAT", runtime::FileMode::kOutput, 2);
    rt.files.WriteItem(2, lines[0]);
    std::size_t at = 1;
    for (int field = 0; field < kFields; ++field) {
      rt.files.WriteItem(2, dialog::PadRight(lines[at++], kFieldWidth));
      for (int c = 0; c < kCommands; ++c, ++at) {
        // The first command of a field becomes the root of the drive where the menu program was
        // found, whatever the page held there; the other five are carried over.
        const std::string command = c == 0 ? target_drive + "\\" : lines[at];
        rt.files.WriteItem(2, dialog::PadRight(command, kFieldWidth));
      }
    }
    rt.files.Close(2);

    // The menu program's field number, which its launch file hands to "QV", goes on to it.
    rt.files.Open("QV.Bat", runtime::FileMode::kOutput, 1);
    rt.files.WriteItem(1, first);
    rt.files.WriteItem(1, "cd\\");
    rt.files.WriteItem(1, "QV-tbx %1");
    rt.files.Close(1);
  } catch (const runtime::RuntimeError& e) {
    // The failure can come while file 1 or file 2 is open, so both numbers are released before the
    // message.
    rt.files.CloseAll();
    At(20, 2, std::string(78, ' '));
    rt.console.Locate(21, 2);
    rt.console.Print("Error:", e.number(), e.what());
    At(22, 2, press);
    ChimeAndWaitKey();
    return;
  }
  CheckAutoexecPath();
}

// Looks for an item that holds both PATH and the root of the first drive, followed by a semicolon
// or a blank. With C: as the first drive, "PATH C:\;C:\DOS" is accepted and "PATH C:\DOS" is not.
// Upper-casing the item makes the comparison independent of how the file was typed.
void Installer::CheckAutoexecPath() {
  const std::string first = drive_list[0];
  At(20, 2, "         Untersuchen der Datei: 'AUTOEXEC.BAT   ");
  bool accepted = false;
  // A drive without Autoexec.Bat has no PATH either: the hint below says what to add.
  if (sys::FileExists(lib, "Autoexec.Bat")) {
    rt.files.Open("Autoexec.Bat", runtime::FileMode::kInput, 1);
    while (!accepted && !rt.files.Eof(1)) {
      std::string item = rt.files.ReadItem(1);
      sys::UpperCaseInPlace(lib, item);
      accepted = item.find("PATH") != std::string::npos &&
                 (item.find(first + "\\;") != std::string::npos ||
                  item.find(first + "\\ ") != std::string::npos);
    }
    rt.files.Close(1);
  }
  const std::string press =
      Text("                   Drücken Sie jetzt irgendeine Taste!                     "_cp);
  if (accepted) {
    At(20, 2, "  Die Installation des QV- Menuesystems wurde erfolgreich beendet. Nach ");
    At(21, 2, " Programmende wird das Menuesystem durch Eintippen von 'QV' aufrufen!    ");
    At(22, 2, press);
  } else {
    At(21, 2,
       Text(" Sie müssen nocht die Datei AUTOEXEC.BAT mit einem PATH für "_cp) + first +
           "\\ versehen");
    At(22, 2, press);
  }
  ChimeAndWaitKey();
}

// Walks the tree below the current directory depth first. Several matches on a drive leave the one
// visited last in found_directory, since each overwrites the one before.
void Installer::SearchFileTree(int level) {
  // The level starts at 5 and grows by 5, so the root and eight levels of directories below it are
  // searched; level 50 returns at once. This bounds the recursion.
  if (level > 45) return;
  const std::string here = TrimRight(sys::GetDir(lib, ""));
  // The copy in the root of the first drive is where the menu program goes, not where it
  // comes from.
  const bool destination = search_drive == drive_list[0] && here == "\\";
  int matches = sys::FileCount(lib, kMenuProgram);
  if (destination && matches > 0) {
    menu_in_destination = true;
    matches = 0;
  }
  match_count += matches;
  for (int i = 0; i < matches; ++i) {
    found_directory = here;
    const std::string key = rt.console.KeyText();
    if (key == std::string(1, kEsc)) {
      // The program ends here with the search somewhere inside the tree, so the user's directory
      // and drive must be put back first.
      RestoreStartDirectory();
      rt.End();
    }
    if (!key.empty()) rt.console.WaitKey();
  }
  const std::int16_t dirs = sys::DirCountAll(lib, "*.*");
  if (dirs <= 0) return;
  // Names come as fixed 12-character slots, the length of an 8.3 name with its dot. The buffer
  // belongs to this call, so the recursion below cannot disturb the list.
  std::string names(static_cast<std::size_t>(dirs) * 12, ' ');
  sys::ReadDirNamesFar(lib, "*.*", names);
  // The root already is a backslash; emptying it avoids a doubled one, giving "\TBX" below the
  // root and "\TBX\DAT" below "\TBX".
  const std::string base = here == "\\" ? "" : here;
  for (std::size_t i = 0; i + 12 <= names.size(); i += 12) {
    const std::string name = TrimRight(names.substr(i, 12));
    if (name.empty() || name == "." || name == "..") continue;
    // The path is absolute because the previous subtree leaves the current directory somewhere
    // deeper, and nothing steps back up after a recursive call.
    sys::ChangeDir(lib, base + "\\" + name);
    SearchFileTree(level + 5);
  }
}

// Relies on search_drive, start_directory and start_drive from the current pass of
// InstallMenuSystem. The directory is reset with its drive letter first, then the drive that was
// current before the search is selected again.
void Installer::RestoreStartDirectory() {
  sys::ChangeDir(lib, search_drive.substr(0, 1) + ":" + start_directory);
  sys::SetDrive(lib, std::string(1, static_cast<char>(start_drive)));
}

}  // namespace apps::install
