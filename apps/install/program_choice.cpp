// The choice of the programs and drives, and the unpacking of the disks with LHA.
#include <algorithm>
#include <cmath>

#include "apps/install/installer.h"
#include "lib/system/dos_call.h"
#include "lib/system/files.h"
#include "lib/system/mouse.h"
#include "lib/system/number_picture.h"
#include "lib/system/program_exec.h"
#include "lib/system/system_helpers.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "text/cp437.h"

namespace apps::install {

using namespace text::literals;

namespace {

constexpr char kEsc = 27;
constexpr char kTick = '\xFB';

std::string Text(std::string_view cp437) {
  return std::string(cp437);
}

const std::string& ChoiceTitle() {
  static const std::string t =
      "  QV - Installationsprogramm          -       Wahl der Programme   ";
  return t;
}
const std::string& DriveTitle() {
  static const std::string t =
      "  QV - Installationsprogramm          -       Ermittlung des Laufwerkes    ";
  return t;
}
const std::string& UnpackTitle() {
  static const std::string t =
      "  QV - Installationsprogramm         -      Kopieren und entkomprimieren   ";
  return t;
}

// Formats a number through a picture such as "##.###", so that sizes line up in fixed columns.
std::string Picture(sys::Library& lib, float value, const char* picture) {
  return sys::FormatUsing(lib, runtime::NumberText(value), picture);
}

}  // namespace

// Runs the menu again and again, toggling one program per round, until the start entry is picked;
// Esc or the cancel entry restarts the installer. With n programs the entries are 1 to n, then n +
// 1 to start and n + 2 to cancel. An existing choice_list is kept, so ticks survive a return from
// the drive choice.
void Installer::ChoosePrograms() {
  StepFrame(ChoiceTitle(), false);
  HelpRows(
      Text(" Bitte wählen Sie mit den Pfeiltasten ["_cp) + "\x18] / [\x19" +
          "] und [Leertaste] bzw. [Enter]  ",
      " oder 'Doppelklick' (linke Maustaste) die Programme, die Sie installieren     ",
      Text(" wollen, an oder ab und wählen dann 'Beginn der Installation' !               "_cp));
  const int n = static_cast<int>(programs.size());
  if (choice_list.empty()) {
    ticked.assign(programs.size(), false);
    choice_list.clear();
    for (int p = 0; p < n; ++p) {
      // The first program starts ticked, and so does the preset one. preset counts from 1, hence p
      // + 1.
      ticked[static_cast<std::size_t>(p)] = p == 0 || p + 1 == preset;
      const auto& prog = programs[static_cast<std::size_t>(p)];
      // Character 0 of an entry is the tick mark. The loop below rewrites just that character, so
      // the layout must keep it in front.
      choice_list.push_back(std::string(1, ticked[static_cast<std::size_t>(p)] ? kTick : ' ') +
                            " " + prog.name + runtime::NumberText(prog.size_mb) + " MB");
    }
    choice_list.push_back("  Beginn der Installation  ");
    choice_list.push_back("  Abbrechen der Installatation");
  }
  // The total is summed afresh, so that ticking on and off leaves no rounding residue.
  auto total = [&] {
    float sum = 0;
    for (int p = 0; p < n; ++p)
      if (ticked[static_cast<std::size_t>(p)]) sum += programs[static_cast<std::size_t>(p)].size_mb;
    return sum;
  };
  size_total = total();
  auto show_total = [&] {
    At(17, 20,
       Text("Bisher benötigter Speicherplatz :"_cp) + Picture(lib, size_total, "##.###") + "  MB");
  };
  show_total();
  // The bar starts on the start entry, so a single Enter accepts the ticks as they stand.
  std::int16_t choice = static_cast<std::int16_t>(n + 1);
  for (;;) {
    // The menu takes its position from the cursor and moves the cursor while it runs, so the
    // position has to be set again before each round.
    rt.console.Locate(6, 15);
    std::int16_t lowest = 23, action = 0;
    std::string key;
    menu.Run(choice_list, choice, 34, lowest, key, action, config);
    // RestartInstaller does not return, so below this line choice is either the start entry or a
    // program.
    if (key == std::string(1, kEsc) || choice == n + 2) RestartInstaller();
    if (choice == n + 1) break;
    const auto p = static_cast<std::size_t>(choice - 1);
    ticked[p] = !ticked[p];
    choice_list[p][0] = ticked[p] ? kTick : ' ';
    size_total = total();
    show_total();
  }
  if (ChooseDrives()) UnpackPrograms();
}

// Asks for the source and then the target drive, and returns true only when unpacking may start.
// Esc in either menu, an empty drive list or Esc at the space warning gives false; having nothing
// ticked restarts the installer instead.
bool Installer::ChooseDrives() {
  const std::string help2 = Text(" mit den Pfeiltasten ["_cp) + "\x18] / [\x19" +
                            Text("] und aktivieren Sie mit [Enter] oder wählen und "_cp);
  const std::string help3 =
      Text(" aktivieren Sie mit einem 'Doppelklick' (linke Maustaste) !                   "_cp);
  StepFrame(DriveTitle(), true);
  HelpRows(
      Text(" Bitte wählen Sie das Laufwerk, in das die Install-Disketten eingelegt werden,"_cp),
      help2, help3);
  std::vector<std::string> sources = {"A", "B"};
  rt.console.Locate(13, 29);
  sys::MouseShow(lib);
  std::int16_t choice = 1, lowest = 16, action = 0;
  std::string key;
  menu.Run(sources, choice, 4, lowest, key, action, config);
  if (key == std::string(1, kEsc)) return false;
  source_drive = sources[static_cast<std::size_t>(choice - 1)] + ":";

  ListDrives();
  FrameRow(4, '\xB3', ' ', '\xB3');
  At(4, 2,
     Text(" Für die gewählte QV - Software benötiger Speicherplatz : "_cp) +
         Picture(lib, size_total, "###.###") + " MB");
  HelpRows(
      Text(" Bitte wählen Sie das Laufwerk, auf dem Sie die Programme installieren wollen,"_cp),
      help2, help3);
  if (drive_list.empty()) {
    // No drive from C: on: there is nowhere to install to.
    ChimeAndWaitKey();
    return false;
  }
  rt.console.Locate(13, 29);
  sys::MouseShow(lib);
  const auto count = static_cast<std::int16_t>(drive_list.size());
  choice = static_cast<std::int16_t>(proposal);
  // The box opens at row 13, so its first entry is on row 14. Up to four drives fit without
  // scrolling: three drives give 17, above which rows 14 to 16 hold them. With five or more the
  // limit of 18 leaves four visible rows and turns scrolling on.
  lowest = count > 4 ? 18 : static_cast<std::int16_t>(count + 14);
  action = 0;
  menu.Run(drive_list, choice, 4, lowest, key, action, config);
  if (key == std::string(1, kEsc)) return false;
  target_drive = drive_list[static_cast<std::size_t>(choice - 1)];
  At(4, 2, " Laufwerk: " + target_drive + "  -  ");

  bool any = false;
  for (bool t : ticked) any = any || t;
  if (!any) {
    sys::PlayTune(lib, 1);
    At(20, 2, std::string(78, ' '));
    At(22, 2, std::string(78, ' '));
    At(21, 2, "      Sie haben keine Dateien ausgew\x84hlt                                      ");
    ChimeAndWaitKey();
    RestartInstaller();
  }
  // The comparison is in bytes: rounding the free space to whole MB first could hide a
  // shortfall of almost half a megabyte.
  const std::int32_t free_bytes = sys::DiskFree(lib, target_drive);
  // A megabyte counts as 1,000,000 bytes here, as in the drive list. A selection of 2.5 MB needs
  // 2,500,000 bytes, so 2,400,000 free bytes bring up the warning; another key than Esc still goes
  // on.
  if (static_cast<double>(size_total) * 1000000.0 > static_cast<double>(free_bytes)) {
    At(20, 2,
       Text(" Die von Ihnen zur Installation angewählten Programme benötigen zuviel Platz! "_cp));
    At(21, 2, "              Trotzdem weiter  ->  Irgendeine Taste !                         ");
    At(22, 2, "                Abbruch der Installation  mit [Esc]                           ");
    if (ChimeAndWaitKey() == std::string(1, kEsc)) return false;
  }
  return true;
}

// Rebuilds drive_list and proposal from the drives that answer, showing a row for each. Failing
// drives and RAM drives get a row but no entry, so positions in drive_list need not match the rows
// or the letters. The screen is cleared, so callers draw their additions afterwards.
void Installer::ListDrives() {
  BodyColour();
  rt.console.Cls();
  FrameRow(1, '\xDA', '\xC4', '\xBF');
  FrameRow(2, '\xB3', ' ', '\xB3');
  TitleAt(2, 4, DriveTitle());
  FrameRow(3, '\xC0', '\xC4', '\xD9');
  // last_drive is compared as a letter code. A last drive E gives 69 - 67 + 1 = 3 rows for C, D
  // and E; the cap at K limits the table to nine rows, and a last drive below C gives none.
  const int last = std::min<int>(last_drive, 'K');
  const int m = std::max(0, last - 'C' + 1);
  FrameRow(5, '\xC3', '\xC4', '\xB4');
  for (int k = 1; k <= m; ++k) FrameRow(k + 5, '\xB3', ' ', '\xB3');
  FrameRow(m + 6, '\xC3', '\xC4', '\xB4');

  drive_list.clear();
  proposal = 0;
  std::int32_t most_free = -1;
  for (int k = 1; k <= m; ++k) {
    const std::string letter(1, static_cast<char>('C' + k - 1));
    At(k + 5, 2, "  Moment - Bitte!");
    const std::int32_t total = sys::DiskSize(lib, letter);
    // The error state is read right after the size call, before another call can replace it. The
    // free space is asked for only if the size could be read.
    bool failed = sys::DosError(lib) != 0;
    const std::int32_t free_bytes = failed ? 0 : sys::DiskFree(lib, letter);
    failed = failed || sys::DosError(lib) != 0;
    At(k + 5, 2, "  Laufwerk: " + letter + "  ");
    if (failed) {
      rt.console.Print(" --> Error !");
      continue;
    }
    rt.console.Print(Text(" Größe: "_cp) +
                     Picture(lib, static_cast<float>(total) / 1000000.0f, "###.###") + " MB" +
                     "  Freier Platz: " +
                     Picture(lib, static_cast<float>(free_bytes) / 1000000.0f, "###.###") + " MB");
    // The part of the word matches labels such as "MS-RAMDRIVE". What is installed on a RAM drive
    // is gone after a restart, so it is not offered as a target.
    if (sys::GetVolumeLabel(lib, letter).find("AMDRIVE") != std::string::npos) {
      rt.console.Print("  RAMDRIVE");
      continue;
    }
    drive_list.push_back(letter + ":");
    // proposal is the 1-based position of the drive with the most free space, ready to be used as
    // a menu choice. On a tie the earlier drive stays.
    if (free_bytes > most_free) {
      most_free = free_bytes;
      proposal = static_cast<int>(drive_list.size());
    }
  }
}

// Does not return, because RestartInstaller does not; callers need no code for the case after it.
void Installer::ShowErrorAndRestart(int number, const std::string& text) {
  rt.console.Cls();
  rt.console.Locate(8, 8);
  rt.console.Print("Error:", number, text);
  At(10, 8, Text(" Bitte eine Taste drücken"_cp));
  ChimeAndWaitKey();
  RestartInstaller();
}

void Installer::ShowArchiverErrorAndRestart(int code, const std::string& archive) {
  // The screen is not cleared: the archiver's lines above say which file failed and why.
  auto& con = rt.console;
  auto line = [&](const std::string& text) {
    con.NewLine();
    con.NewLine();
    // The text follows wherever the archiver's output ended, so only the column is fixed.
    con.Locate(con.CursorRow(), 8);
    con.Print(text);
  };
  line("Error: " + std::to_string(code) + " LHA: " + archive);
  line(Text(" Bitte eine Taste drücken"_cp));
  ChimeAndWaitKey();
  RestartInstaller();
}

// Returns true once the disk with the wanted label is in the source drive and false when the user
// gives up with Esc. The label must have at least two characters for the text shown to the user.
bool Installer::CheckDisk(const DiskRecord& disk) {
  std::string wanted = disk.label;
  // A DOS volume label has 11 characters, and the label read from the disk is compared with its
  // trailing blanks.
  wanted.resize(11, ' ');
  if (sys::GetVolumeLabel(lib, source_drive) == wanted) return true;
  // The last character but one is replaced by a slash for display: "DISK1-3" is shown as
  // "DISK1/3".
  std::string shown = disk.label.substr(0, disk.label.size() - 2) + "/" + disk.label.back();
  shown.resize(11, ' ');
  HelpBox();
  TitleAt(20, 2,
          "  Legen Sie die Diskette : " + shown + "in Laufwerk : " + source_drive.substr(0, 1) +
              std::string(25, ' '));
  TitleAt(
      21, 2,
      Text("                 Drücken Sie dann irgendeine Taste!                           "_cp));
  TitleAt(22, 2, "                Abbruch der Installation  mit [Esc]                           ");
  // The label is read again after each key press, so a wrong disk only leads to a tune, a pause of
  // about a second (18 ticks) and another wait.
  for (;;) {
    if (ChimeAndWaitKey() == std::string(1, kEsc)) return false;
    if (sys::GetVolumeLabel(lib, source_drive) == wanted) return true;
    sys::PlayTune(lib, 1);
    sys::WaitTicks(lib, 18);
  }
}

// Unpacks the ticked programs disk by disk, in catalogue order. Needs ticked, source_drive and
// target_drive from the choices before. Esc at a disk request returns and leaves in place what is
// already unpacked; errors restart the installer.
void Installer::UnpackPrograms() {
  auto& con = rt.console;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    if (!ticked[p]) continue;
    // Only the first program has a start batch file, and it is written before its first disk is
    // asked for.
    if (p == 0) {
      try {
        WriteMorvBatch();
      } catch (const runtime::RuntimeError& e) {
        ShowErrorAndRestart(e.number(),
                            sys::ErrorMessage(lib, static_cast<std::int16_t>(e.number())));
      }
    }
    for (std::size_t d = 0; d < programs[p].disks.size(); ++d) {
      const DiskRecord& disk = programs[p].disks[d];
      StepFrame(UnpackTitle(), false);
      FrameRow(4, '\xB3', ' ', '\xB3');
      At(4, 2,
         " Installation der QV - Software von Disk : " + source_drive.substr(0, 1) +
             "    auf Laufwerk : " + target_drive.substr(0, 1));
      FrameRow(5, '\xC3', '\xC4', '\xB4');
      FrameRow(10, '\xC3', '\xC4', '\xB4');
      FrameRow(11, '\xB3', ' ', '\xB3');
      FrameRow(12, '\xC3', '\xC4', '\xB4');
      At(11, 6, Text("Moment!  Evtl.benötigte Unterverzeichnisse werden angelegt!"_cp));
      // lha.exe is started below without a path, so the source drive has to be the current one.
      sys::SetDrive(lib, source_drive);
      // Every level of the path, so that a deeper directory does not fail for a missing parent;
      // a level that exists already fails harmlessly.
      const std::string path = disk.target_path.substr(2);
      // The drive part is cut off and the path is extended by one level per pass; starting at 1
      // skips the leading backslash. For "C:\TBX\DAT" and target D: the calls make "D:\TBX" and
      // then "D:\TBX\DAT", where no further backslash is found and the loop ends.
      for (std::size_t at = path.find('\\', 1);; at = path.find('\\', at + 1)) {
        sys::MakeDir(lib, target_drive + path.substr(0, at));
        if (at == std::string::npos) break;
      }
      for (int r = 10; r <= 12; ++r) At(r, 1, std::string(80, ' '));
      if (!CheckDisk(disk)) return;
      // Removes the disk request and leaves these rows free for the archiver's output.
      for (int r = 19; r <= 23; ++r) At(r, 1, std::string(80, ' '));
      At(7, 3, "Das Programm 'LHA' entkomprimiert nun die QV- Programme und Dateien");
      At(8, 30, disk.title);
      con.NewLine();
      con.NewLine();
      // The closing backslash tells LHA that the last argument is a directory to unpack into, not
      // the name of a file to extract.
      const std::int16_t status = sys::RunProgram(
          lib, "lha.exe", "e " + source_drive + disk.archive + " " + target_drive + path + "\\");
      con.Print(static_cast<int>(p + 1));
      con.NextZone();
      con.Print(static_cast<int>(d + 1));
      // This covers a failed start of the archiver. It is checked before the status, which says
      // something only about a program that ran.
      if (sys::DosError(lib)) {
        const std::int16_t number = sys::WhichError(lib);
        ShowErrorAndRestart(number, sys::ErrorMessage(lib, number));
      }
      // The high byte tells how the program ended and the low byte is its exit code. Without the
      // unsigned view a high byte of 128 or more would make the value negative and slip past the
      // comparison.
      const auto unsigned_status = static_cast<std::uint16_t>(status);
      if (unsigned_status > 255) {
        con.Cls();
        At(8, 8, "DOS intervened");
        static const char* const kHow[] = {"",
                                           "You pressed Ctrl-C or Ctrl-Break to end the program",
                                           "A critical error occurred and you pressed A (Abort)",
                                           "The program ended as a TSR -- reboot now!"};
        // A status of 0x0100 gives 256 / 256 = 1, the Ctrl-C text. Index 0 is not reached, as a
        // value above 255 gives at least 1; values over 3 have no text.
        const int how = unsigned_status / 256;
        At(9, 8, how <= 3 ? kHow[how] : "");
        At(10, 8, Text(" Bitte eine Taste drücken"_cp));
        ChimeAndWaitKey();
        RestartInstaller();
      }
      // LHA reports a damaged archive, a full or protected disk through its exit code; going
      // on would report an incomplete installation as done.
      if ((unsigned_status & 0xFF) != 0)
        ShowArchiverErrorAndRestart(unsigned_status & 0xFF, disk.archive);
    }
  }
}

}  // namespace apps::install
