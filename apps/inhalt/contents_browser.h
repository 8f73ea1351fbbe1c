// inhalt, the contents browser and launcher: the package's start program. It shows the title
// picture once per machine start, offers the catalogue on the menu bar, runs its own functions
// (manual reader and printer, adapter report, version screen, colour switch) and launches the
// other programs through a batch file and the keyboard buffer. Every run-time error is caught
// and reported, and the menu comes back.
#pragma once

#include <cstdint>
#include <string>

#include "apps/inhalt/program_catalogue.h"
#include "lib/dialog/toolkit.h"
#include "lib/system/library.h"

namespace runtime {
class Runtime;
}

namespace apps::inhalt {

class ContentsBrowser {
 public:
  explicit ContentsBrowser(runtime::Runtime& rt);
  void Main();  // RunContentsBrowser

 private:
  // contents_browser.cpp
  void StartUp();
  void ShowTitlePictureOnce();
  [[noreturn]] void ResumeContentsMenu();
  void Dispatch(const CatalogueEntry& entry);
  void HandleRuntimeError(int number);
  void ReportRuntimeError(int number);
  void ReturnToHomeDirectory();
  void ToggleMonochrome();
  [[noreturn]] void QuitToDos();
  void ShowVersionScreen();
  void TypeAltKey(char scan);

  // launch_batch.cpp
  [[noreturn]] void LaunchCatalogueItem();

  // manual_reader.cpp
  void ViewOrPrintText(const std::string& name, int mode);
  void ReadText(const std::string& file_name, bool manual, long lines);
  void PrintManual(const std::string& file_name, long lines);
  bool RequireFile(const std::string& path_spec, const std::string& shown_name);
  void ShowReaderHelp();
  void PickManualKeyword(long& line);

  // adapter_report.cpp
  void ShowAdapterAndPorts();

  runtime::Runtime& rt_;
  sys::Library lib_;
  dialog::Toolkit tk_;
  CatalogueTables catalogue_;

  std::string start_drive_;     // StartDrive, one letter
  std::string home_directory_;  // where inhalt started, "\TBX"
  std::int16_t chapter_ = -1;
  std::int16_t item_ = 0;
  std::string launch_directory_;
  std::string launch_command_;
  std::string printer_answer_;
  std::int16_t reader_colour_ = 3;  // the reader's frame colour, kept apart from ColourTable(3)
};

}  // namespace apps::inhalt
