#include "pc/dos/names.h"

#include <array>
#include <cstring>

#include "text/cp437.h"

namespace pc::dos {

namespace {
constexpr std::array<std::string_view, 12> kDevices = {
    "CON", "NUL", "PRN", "AUX", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

bool ValidNameChar(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return false;
  return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}
}  // namespace

char UpperChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 'a' + 'A');
  switch (u) {
    case 0x84:  // ä
      return static_cast<char>(0x8E);
    case 0x94:  // ö
      return static_cast<char>(0x99);
    case 0x81:  // ü
      return static_cast<char>(0x9A);
    default:
      return c;
  }
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::optional<std::string> ToFcbName(std::string_view component, bool wildcards) {
  if (component.empty()) return std::nullopt;
  const auto dot = component.find('.');
  std::string_view name = component.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : component.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return std::nullopt;
  std::string fcb(11, ' ');
  auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < part.size() && i < width; ++i) {
      const char c = part[i];
      if (c == '*') {
        if (!wildcards) return false;
        for (std::size_t j = i; j < width; ++j) fcb[at + j] = '?';
        return true;
      }
      if (c == '?') {
        if (!wildcards) return false;
      } else if (c == ' ') {
        // Blanks may only end a part ("QV-Text .TXT"); a name never holds one.
        if (part.find_first_not_of(' ', i) != std::string_view::npos) return false;
        return true;
      } else if (!ValidNameChar(static_cast<unsigned char>(c))) {
        return false;
      }
      fcb[at + i] = UpperChar(c);
    }
    // Characters beyond the width are dropped as DOS drops them, but must still be valid.
    for (std::size_t i = width; i < part.size(); ++i) {
      const char c = part[i];
      if (c == '*' || c == '?') {
        if (!wildcards) return false;
      } else if (!ValidNameChar(static_cast<unsigned char>(c))) {
        return false;
      }
    }
    return true;
  };
  if (!fill(name, 0, 8) || !fill(ext, 8, 3)) return std::nullopt;
  if (fcb.substr(0, 8) == "        ") return std::nullopt;  // no name at all (".TXT", "   ")
  return fcb;
}

std::string FromFcbName(std::string_view fcb) {
  std::string name(fcb.substr(0, 8));
  std::string ext(fcb.size() > 8 ? fcb.substr(8, 3) : "");
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? name : name + "." + ext;
}

bool FcbMatch(std::string_view pattern, std::string_view name) {
  if (pattern.size() != 11 || name.size() != 11) return false;
  for (std::size_t i = 0; i < 11; ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

std::optional<std::string> HostNameToFcb(std::string_view host_name) {
  bool ok = true;
  const std::string bytes = text::cp437::FromUtf8(host_name, &ok);
  if (!ok || bytes.empty() || bytes[0] == '.') return std::nullopt;
  const auto dot = bytes.find('.');
  const std::size_t name_len = dot == std::string::npos ? bytes.size() : dot;
  const std::size_t ext_len = dot == std::string::npos ? 0 : bytes.size() - dot - 1;
  if (name_len > 8 || ext_len > 3) return std::nullopt;
  if (dot != std::string::npos && ext_len == 0) return std::nullopt;  // "NAME." is no host name
  for (char c : bytes) {
    if (c != '.' && (!ValidNameChar(static_cast<unsigned char>(c)) || c == ' '))
      return std::nullopt;
  }
  return ToFcbName(bytes, false);
}

std::string HostNameFor(std::string_view fcb) {
  return text::cp437::ToUtf8(FromFcbName(fcb));
}

int DeviceIndex(std::string_view component) {
  std::string name = Upper(component.substr(0, component.find('.')));
  if (!name.empty() && name.back() == ':') name.pop_back();  // "LPT1:" as BASIC writes it
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (std::size_t i = 0; i < kDevices.size(); ++i) {
    if (name == kDevices[i]) return static_cast<int>(i);
  }
  return -1;
}

std::string_view DeviceName(int index) {
  return index >= 0 && index < static_cast<int>(kDevices.size()) ? kDevices[index] : "";
}

}  // namespace pc::dos
