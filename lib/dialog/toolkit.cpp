/*
 * Supplies the default character set for text fields and a bounds-checked lookup of the current
 * box colour.
 */
#include "lib/dialog/toolkit.h"

#include "text/cp437.h"

namespace dialog {

using namespace text::literals;

std::string DefaultFieldCharSet() {
  std::string set(
      "yxcvbnm,.-asdfghjklöäqwertzuiopü+#1234567890ß'<YXCVBNM;:_ASDFGHJKLÖÄQWERTZUIOPÜ*^!"_cp);
  set += '\x15';
  set += "$%&/()=?`>\\ ";
  set += "°Ωµ"_cp;
  set += '"';
  return set;
}

Toolkit::Toolkit(sys::Library& library, runtime::Runtime& run_time) : lib(library), rt(run_time) {}

std::int16_t Toolkit::CurrentBoxColourValue() const {
  // Programs may resize BoxColours and set the index freely, so both ends are checked on each
  // call.
  if (CurrentBoxColour < 0 || static_cast<std::size_t>(CurrentBoxColour) >= BoxColours.size())
    return 0;
  return BoxColours[static_cast<std::size_t>(CurrentBoxColour)];
}

}  // namespace dialog
