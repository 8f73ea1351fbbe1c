#include "host/png_output.h"

namespace host {

std::string WriteScreenPng(pc::Machine&, const std::string& path) {
  return "PNG output is not part of this build yet: " + path;
}

}  // namespace host
