// Main-menu action 2: a value file of a measurement program into a tab-separated table.
//
// The value file holds 16 text items (column heads, title lines, the decimals of x and y), then
// number items in pairs x, y up to its end; the table has four head lines and one line a pair.
#include <array>
#include <string_view>

#include "apps/converter/morvkonv.h"
#include "lib/dialog/display_setup.h"
#include "lib/dialog/number_display.h"
#include "runtime/numbers.h"
#include "text/cp437.h"

namespace apps::converter {

using namespace text::literals;

namespace {
struct Quantity {
  std::string_view name;
  std::string_view extension;
};
constexpr std::array<Quantity, 12> kQuantities = {{
    {"Spannung    ", "spa"},
    {"Strom       ", "str"},
    {"Temperatur  ", "tem"},
    {"Leitwert    ", "lfk"},
    {"Extinktion  ", "etk"},
    {"Transmission", "tra"},
    {"Masse       ", "mas"},
    {"pH-Wert     ", "pha"},
    {"GC-Intensit.", "GCG"},
    {"Kinetik     ", "rtk"},
    {"Konzentrati.", "kzt"},
    {"Reserve     ", "res"},
}};
constexpr std::int16_t kBackItem = 13;
}  // namespace

bool Morvkonv::ChooseQuantity() {
  dialog::PaintBackground(tk, 7, 25);
  std::vector<std::string> items = {""};
  for (const auto& q : kQuantities) items.emplace_back(q.name);
  items.emplace_back("-  Zurück  -"_cp);
  std::int16_t sel = 5, row = 0;
  SelectFromListWithHelp(8, 5, 24, 10, 10, kBackItem, 1, 12, std::string(" Wahl der Meßgröße "_cp),
                         sel, tk.BoxColours[1], items, row, 1, 0);
  if (sel < 1 || sel >= kBackItem) {
    dialog::PaintBackground(tk, 2, 25);
    return false;
  }
  QuantityExtension = std::string(kQuantities[static_cast<std::size_t>(sel - 1)].extension);
  dialog::PaintBackground(tk, 7, 25);
  return true;
}

void Morvkonv::ConvertValueFileToTable() {
  if (!ChooseQuantity()) return;
  std::string name;
  std::int16_t chosen = 0;
  ChooseFile(name, QuantityExtension, chosen);
  if (chosen == 0) return;
  ReadMeasurementFile(name + "." + QuantityExtension);
  std::string output = name;
  if (!AskOutputName(output, ".DOC")) return;
  WriteTableText(output + ".DOC");
}

void Morvkonv::ReadMeasurementFile(const std::string& file) {
  auto& files = rt.files;
  const int number = files.FreeFile();
  files.Open(file, runtime::FileMode::kInput, number);
  for (int i = 1; i <= kHeaderItems; ++i) {
    header[static_cast<std::size_t>(i)] = files.ReadItem(number);
  }
  x_decimals = runtime::ToInteger(runtime::Val(header[15]));
  y_decimals = runtime::ToInteger(runtime::Val(header[16]));
  // One pair is always read; from the 602nd pair on each overwrites the last place.
  pair_count = 0;
  do {
    if (pair_count < kMaxPairs) ++pair_count;
    const auto at = static_cast<std::size_t>(pair_count);
    x_values[at] = static_cast<float>(files.ReadNumber(number));
    y_values[at] = static_cast<float>(files.ReadNumber(number));
  } while (!files.Eof(number));
  files.Close(number);
}

void Morvkonv::WriteTableText(const std::string& file) {
  auto formatted = [&](float value, std::int16_t decimals) {
    tk.FormatDigits = decimals;
    tk.FormatValue = value;
    dialog::FormatNumber(tk);
    return tk.FormatText;
  };
  const std::string tab = "\t", end = "\r\n";
  std::string text;
  text += "   " + tab + header[11] + tab + header[12] + end;
  text += "   " + tab + header[13] + tab + header[14] + end;
  text += "Nr." + tab + header[1] + tab + header[3] + end;
  text += "   " + tab + header[2] + tab + header[4] + end;
  for (int k = 1; k <= pair_count; ++k) {
    const auto at = static_cast<std::size_t>(k);
    text += runtime::NumberForm(k) + tab + formatted(x_values[at], x_decimals) + tab +
            formatted(y_values[at], y_decimals) + end;
  }
  auto& files = rt.files;
  const int number = files.FreeFile();
  files.Open(file, runtime::FileMode::kOutput, number);
  try {
    files.WriteText(number, text);
    files.Close(number);
  } catch (const runtime::RuntimeError&) {
    // A table cut short by a full disk is worse than none; the error still ends the program.
    try {
      files.Close(number);
    } catch (const runtime::RuntimeError&) {
      // already reported by the error that brought us here
    }
    DeleteQuietly(file);
    throw;
  }
}

}  // namespace apps::converter
