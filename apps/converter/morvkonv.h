// morvkonv: the converter for what the KESTRIN measurement programs store. A four-plane screen
// graphic becomes a PCX picture with its colours translated; a value file becomes a
// tab-separated table for a word processor. A text-screen menu program built on the toolkit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/converter/colour_translation.h"
#include "lib/dialog/toolkit.h"
#include "lib/system/library.h"
#include "runtime/graphics/graphics.h"
#include "runtime/runtime.h"

namespace apps::converter {

inline constexpr int kMaxPairs = 601;
inline constexpr int kHeaderItems = 16;

// SettingsArray indexes.
inline constexpr std::size_t kAdapterSetting = 31;
inline constexpr std::size_t kMouseSetting = 73;

class Morvkonv {
 public:
  explicit Morvkonv(runtime::Runtime& run_time);
  void Main() { RunMeasurementConverter(); }

 private:
  // Start-up, main menu and exit.
  void RunMeasurementConverter();
  void StartUp();
  void ConfirmExit(std::string& answer);

  // Graphics settings and the picture viewer.
  void PrepareGraphicsMode();
  void SetGraphicsMode();
  void ShowPcxFile(std::string& name, std::int16_t page);
  void TextMode();

  // Graphic to PCX and the colour translation.
  void EnterPlanarScreen();
  void LoadPlaneGraphic(const std::string& name);
  void ConvertGraphicToPcx();
  void ConversionOptions();
  // False when nothing was chosen.
  bool ScanGraphicColours();
  void EditColourTranslation();

  // Value file to table.
  // False when the user went back.
  bool ChooseQuantity();
  void ConvertValueFileToTable();
  void ReadMeasurementFile(const std::string& file);
  void WriteTableText(const std::string& file);

  // File chooser and output name.
  void ChooseFile(std::string& name, const std::string& extension, std::int16_t& chosen);
  std::vector<std::string> BuildChooserList(const std::string& extension, int& file_entries,
                                            int& dir_entries, int& drive_entries);
  // True when the drive is ready; false when the user gave up with Esc (the drive is then
  // selected all the same).
  bool DriveReadyOrGiveUp(const std::string& drive);
  // False when cancelled.
  bool AskOutputName(std::string& name, const std::string& extension);

  // The converter's own list, help page, colour set-up and key reader.
  void SelectFromListWithHelp(std::int16_t top, std::int16_t left, std::int16_t width,
                              std::int16_t rows, std::int16_t visibleRows, std::int16_t itemCount,
                              std::int16_t dividerFlag, std::int16_t dividerWidth,
                              const std::string& title, std::int16_t& sel, std::int16_t colour,
                              const std::vector<std::string>& items, std::int16_t& rowOut,
                              std::int16_t shadow, std::int16_t saveBackground);
  static void ShowListHelp(dialog::Toolkit& tk);
  void SetMenuColoursAndMailbox(std::int16_t& keep);
  void GetKeyOrClickLongPause(std::string& key);

  std::int16_t BoxColour() const { return tk.CurrentBoxColourValue(); }
  // Deletes a partly written output file; a delete that fails changes nothing.
  void DeleteQuietly(const std::string& file);

  runtime::Runtime& rt;
  sys::Library lib;
  dialog::Toolkit tk;
  runtime::Graphics graphics;

  std::array<std::int16_t, 88> SettingsArray{};
  ColourTranslation colours = StartColourTranslation();
  std::array<std::string, 17> ColourNames{};
  std::int16_t last_choice = 1;

  // The value store.
  std::array<std::string, kHeaderItems + 1> header{};  // items 1..16
  std::array<float, kMaxPairs + 1> x_values{};
  std::array<float, kMaxPairs + 1> y_values{};
  std::int16_t pair_count = 0;
  std::int16_t x_decimals = 0, y_decimals = 0;
  std::string QuantityExtension;
};

}  // namespace apps::converter
