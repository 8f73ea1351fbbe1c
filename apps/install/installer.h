// install: the installation program of the package. Started from the first installation disk,
// it reads the catalogue "Install.inf" and the preset "Install.qvt" there and offers a main
// menu: the computer's configuration, the choice and unpacking of the program archives (with
// the archiver LHA.EXE of the disk), and the installation of the menu system qv-tbx with its
// start batch file. "/B" on the command line selects the black-and-white menu colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/install/vert_menu.h"
#include "lib/system/library.h"
#include "runtime/runtime.h"

namespace apps::install {

inline constexpr int kMaxPrograms = 6;
inline constexpr int kMaxDisks = 20;

// One installation disk of a program, as the catalogue lists it.
struct DiskRecord {
  std::string title;
  std::string label;
  std::string target_path;  // "C:\TBX": the drive part is replaced by the target drive
  double number = 0;
  std::string archive;
  std::string spare1, spare2;
};

struct CatalogProgram {
  std::string name;  // padded to 21
  float size_mb = 0;
  std::vector<DiskRecord> disks;
};

class Installer {
 public:
  explicit Installer(runtime::Runtime& run_time)
      : rt(run_time), lib(run_time), menu(run_time, lib) {}
  void Main() { RunInstaller(); }

 private:
  // Start-up, files and main menu.
  void RunInstaller();
  void StartUp();
  void ReadInstallFiles();
  void InstallerMainMenu();
  std::string ChimeAndWaitKey();
  void ShowNotFinished();
  [[noreturn]] void EndInstaller();
  [[noreturn]] void RestartInstaller();

  // Configuration report.
  void ShowConfiguration();
  std::uint8_t ReadCmos(std::uint8_t reg);
  static std::int16_t BytesToWord(int low, int high);

  // Program choice, drive choice and unpacking; each returns to the main menu.
  void ChoosePrograms();
  bool ChooseDrives();
  void ListDrives();
  void UnpackPrograms();
  bool CheckDisk(const DiskRecord& disk);
  [[noreturn]] void ShowErrorAndRestart(int number, const std::string& text);
  [[noreturn]] void ShowArchiverErrorAndRestart(int code, const std::string& archive);

  // Menu system and start batch files.
  void WriteMorvBatch();
  void InstallMenuSystem();
  void SearchFileTree(int level);
  void RestoreStartDirectory();
  void CheckAutoexecPath();

  // Screen pieces.
  void BodyColour();
  void TitleColour();
  void At(int row, int col, const std::string& text);
  void TitleAt(int row, int col, const std::string& text);
  void FrameRow(int row, char left, char fill, char right);
  void StepFrame(const std::string& title, bool closed);
  void HelpBox();
  void HelpRows(const std::string& r20, const std::string& r21, const std::string& r22);

  runtime::Runtime& rt;
  sys::Library lib;
  VertMenu menu;

  // Where the installer was started: its files are read from there at every start.
  std::string launch_drive, launch_directory;

  MenuConfig config{};
  bool mono = false;
  std::int16_t display_type = 0;
  std::int32_t loops_per_tick = 0;
  float dos_version = 0;
  std::int16_t floppies = 0, printers = 0, serials = 0;
  std::int16_t last_drive = 0;
  std::uint8_t cmos14 = 0;

  std::vector<CatalogProgram> programs;
  int preset = 0;
  std::string preset_label;

  std::vector<std::string> choice_list;  // the program choice's entries
  std::vector<bool> ticked;
  float size_total = 0;

  std::string source_drive, target_drive;
  std::vector<std::string> drive_list;  // "C:", "D:", ...
  int proposal = 0;

  // The search for the menu program.
  std::string found_directory;
  std::string search_drive;
  std::string start_directory;
  std::int16_t start_drive = 0;
  int match_count = 0;
  bool menu_in_destination = false;  // the first drive's root holds a copy already
};

}  // namespace apps::install
