// The adapter and port report's table of display adapter names, shared with the installer's
// configuration report.
#pragma once

#include <string>

namespace apps::inhalt {

// The name of a display type code 1..11, with its leading blank; "" for other codes.
std::string AdapterName(int display_type_code);

}  // namespace apps::inhalt
