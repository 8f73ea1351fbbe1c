// Main-menu actions 1 and 3: a four-plane graphic into a PCX picture with its colours
// translated, and the choice of the translation (from the colours of a picture, then target by
// target).
//
// A plane file is a memory image: the byte 0xFD, segment and offset words (not used), the byte
// count n and n bytes of one plane, 80 a pixel row from the top, bit 7 leftmost.
#include <algorithm>

#include "apps/converter/morvkonv.h"
#include "lib/dialog/display_setup.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/text_case.h"
#include "lib/system/graphics.h"
#include "lib/system/library.h"
#include "lib/system/mouse.h"
#include "lib/system/pcx.h"
#include "runtime/low_level.h"
#include "runtime/ports.h"
#include "text/cp437.h"

namespace apps::converter {

using namespace text::literals;

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr int kPlanarScreen = 9;  // 640x350, 16 colours
constexpr std::size_t kPlaneHeader = 7;
constexpr std::uint16_t kSequencerIndex = 0x3C4;
constexpr std::uint16_t kSequencerData = 0x3C5;
constexpr std::uint8_t kMapMask = 2;

// One plane file into graphics memory from offset 0, with the map mask already set. A file
// that ends before the count it gives is damaged: input past end.
void LoadPlaneFile(runtime::Runtime& rt, const std::string& file) {
  runtime::FileBackend* dos = &rt.files.dos();
  int handle = 0;
  if (const int err = dos->Open(file, runtime::FileBackend::OpenKind::kRead, handle)) {
    runtime::Raise(err);
  }
  std::string head, data;
  int err = dos->Read(handle, kPlaneHeader, head);
  std::size_t count = 0;
  if (err == 0 && head.size() == kPlaneHeader) {
    count = static_cast<unsigned char>(head[5]) | (static_cast<unsigned char>(head[6]) << 8);
    err = dos->Read(handle, static_cast<std::uint32_t>(count), data);
  }
  dos->Close(handle);
  if (err != 0) runtime::Raise(err);
  if (head.size() < kPlaneHeader || data.size() < count)
    runtime::Raise(runtime::err::kInputPastEnd);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  runtime::PokeBlock(rt, 0xA000, 0, std::span(bytes, data.size()));
}
// A picture that could not be written must not look converted: the program ends on the error,
// as it does when a table cannot be written. The saving routine only says that it failed, so a
// second create tells why: when it fails, the disk (write-protected, say) kept the old file;
// when it works, the writing failed after the file had been emptied, and the remains go.
[[noreturn]] void ReportPictureNotWritten(runtime::Runtime& rt, const std::string& file) {
  runtime::FileBackend* dos = &rt.files.dos();
  int handle = 0;
  const int err = dos->Open(file, runtime::FileBackend::OpenKind::kCreate, handle);
  if (err != 0) runtime::Raise(err);
  dos->Close(handle);
  dos->Delete(file);
  runtime::Raise(runtime::err::kDiskFull);
}
}  // namespace

// The 640x350 screen of the plane files. A card without it ends the program on the run time's
// illegal function call, reported on the text screen rather than among graphics pixels.
void Morvkonv::EnterPlanarScreen() {
  if (!graphics.Available(kPlanarScreen)) TextMode();
  graphics.Screen(kPlanarScreen);
}

// On the planar screen that EnterPlanarScreen set.
void Morvkonv::LoadPlaneGraphic(const std::string& name) {
  rt.console.Resync();
  static constexpr const char* kExtensions[4] = {".pie", ".GRN", ".RED", ".INT"};
  for (int plane = 0; plane < 4; ++plane) {
    runtime::Out(rt, kSequencerIndex, kMapMask);
    runtime::Out(rt, kSequencerData, static_cast<std::uint8_t>(1 << plane));
    LoadPlaneFile(rt, name + kExtensions[plane]);
  }
  runtime::Out(rt, kSequencerIndex, kMapMask);
  runtime::Out(rt, kSequencerData, 15);
}

void Morvkonv::ConvertGraphicToPcx() {
  std::string name;
  std::int16_t chosen = 0;
  ChooseFile(name, "pie", chosen);
  if (chosen == 0) return;
  std::string output = name;
  if (!AskOutputName(output, ".PCX")) return;
  // The mouse reset of the mode switch hides the pointer already; hiding it once more would
  // leave it hidden after the one show on the way back.
  SetGraphicsMode();
  EnterPlanarScreen();
  LoadPlaneGraphic(name);
  for (std::int16_t y = 0; y < kHeight; ++y) {
    for (std::int16_t x = 0; x < kWidth; ++x) {
      const std::int16_t c = sys::GetPixel(lib, x, y);
      sys::SetPixel(lib, x, y, TranslateColour(colours, c));
    }
  }
  std::string file = output + ".PCX";
  if (sys::SavePcxEga(lib, file) != 0) ReportPictureNotWritten(rt, file);
  rt.console.Cls();
  ShowPcxFile(file, 0);
  std::string key;
  std::int16_t ext = 0;
  dialog::WaitKey(tk, key, ext);
  TextMode();
  sys::MouseShow(lib);
}

void Morvkonv::ConversionOptions() {
  auto& con = rt.console;
  con.Locate(10, 10);
  con.Print(" Bild untersuchen ?  (j/n) ");
  std::string key;
  do {
    GetKeyOrClickLongPause(key);
  } while (key != "j" && key != "n");
  if (key == "j" && !ScanGraphicColours()) return;
  TextMode();
  sys::MouseShow(lib);
  dialog::PaintBackground(tk, 2, 24);
  EditColourTranslation();
}

bool Morvkonv::ScanGraphicColours() {
  std::string name;
  std::int16_t chosen = 0;
  ChooseFile(name, "pie", chosen);
  if (chosen == 0) return false;
  sys::MouseHide(lib);
  SetGraphicsMode();
  EnterPlanarScreen();
  LoadPlaneGraphic(name);
  colours.count = 1;
  colours.source[1] = sys::GetPixel(lib, 0, 0);
  for (std::int16_t y = 0; y < kHeight; ++y) {
    for (std::int16_t x = 0; x < kWidth; ++x) NoteSourceColour(colours, sys::GetPixel(lib, x, y));
  }
  return true;
}

void Morvkonv::EditColourTranslation() {
  const std::vector<std::string> targets(ColourNames.begin(), ColourNames.end());
  std::vector<std::string> target_items = {""};
  target_items.insert(target_items.end(), targets.begin(), targets.end());
  for (;;) {
    const int count = colours.count;
    std::vector<std::string> items = {""};
    for (int i = 1; i <= count; ++i) {
      const auto at = static_cast<std::size_t>(i);
      items.push_back(ColourNames[static_cast<std::size_t>(colours.source[at])] + " --> " +
                      ColourNames[static_cast<std::size_t>(colours.target[at])]);
    }
    // As long as the pairs, so that a scrolled list leaves no remains of a longer item.
    items.push_back(dialog::PadRight(std::string("    zurück   "_cp),
                                     static_cast<std::int16_t>(items.back().size())));
    const auto rows = static_cast<std::int16_t>(std::min(10, count + 1));
    std::int16_t sel = 1, row = 0;
    SelectFromListWithHelp(7, 5, 31, rows, rows, static_cast<std::int16_t>(count + 1), 0, 14,
                           std::string(" Farbübersetzung "_cp), sel, BoxColour(), items, row, 1, 0);
    if (sel == count + 1) return;
    const auto e = static_cast<std::size_t>(sel);
    std::int16_t target = 1, target_row = 0;
    SelectFromListWithHelp(
        7, 45, 26, 9, 9, 17, 1, 14,
        "Aus  " + ColourNames[static_cast<std::size_t>(colours.source[e])] + " wird:", target,
        BoxColour(), target_items, target_row, 1, 1);
    if (target >= 1 && target <= 16) colours.target[e] = static_cast<std::int16_t>(target - 1);
  }
}

}  // namespace apps::converter
