// The periodic-table lookup: the table on the 640x350 sixteen-colour screen and, for a typed
// symbol, the element's data with raised superscripts while its symbol blinks in the table.
#pragma once

#include <string>

#include "apps/small/frame/program_frame.h"
#include "apps/small/ptable/periodic_table_data.h"
#include "lib/system/library.h"
#include "runtime/graphics/graphics.h"

namespace runtime {
class Runtime;
}

namespace apps::ptable {

class PeriodicTableLookup {
 public:
  explicit PeriodicTableLookup(runtime::Runtime& rt);
  void Main();

 private:
  void ShowTitle();
  void LookUpElement();
  void DrawPeriodicTable();
  void ShowElement(const ElementRecord& record);
  void BlinkUntilKey(const ElementRecord& record);
  void DrawSuperscriptText(int row, int column, int count, const std::string& text, int mode);
  // Text colours on the graphics screen: the glyphs in `foreground`, the background through
  // palette register 0.
  void SetGraphicsColours(int foreground, int background);

  runtime::Runtime& rt_;
  sys::Library lib_;
  frame::ProgramFrame frame_;
  runtime::Graphics& graphics_;
};

// The unit after a density: gases (boiling below 22 degrees) in g/l. A boiling point of 0 that
// only stands for a missing value does not make a gas of an element whose density is stored.
std::string DensityUnit(const ElementRecord& record);

}  // namespace apps::ptable
