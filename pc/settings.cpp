#include "pc/settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "pc/dos/drive.h"
#include "pc/printer_output.h"

namespace pc {

namespace {
constexpr const char* kPrinterStates = "one-of ready paper-out offline off-line timeout time-out";
}  // namespace

const std::vector<SettingInfo>& SettingsTable() {
  static const std::vector<SettingInfo> kTable = {
      {"adapter", "vga",
       "display adapter: mda hercules cga ega-mono ega vga-mono vga mcga-mono mcga ega200 "
       "vga-mono-on-colour",
       "one-of mda hercules cga ega-mono ega vga-mono vga mcga-mono mcga ega200 "
       "vga-mono-on-colour"},
      {"hercules_second", "0", "a Hercules card beside the main adapter (status port toggles)",
       "bool"},
      {"hercules_driver", "1",
       "a Hercules card's graphics BIOS extension answers video service 0xEF", "bool"},
      {"mouse", "1", "a mouse driver is loaded", "bool"},
      {"mouse.irq", "4", "interrupt line the mouse driver reports", "int 0 15"},
      {"mouse.type", "2", "mouse type the driver reports (1 bus, 2 serial, 3 InPort, 4 PS/2)",
       "int 1 4"},
      {"mouse.version", "0x0800", "driver version (major in the high byte)", "int 0 0xFFFF"},
      {"cpu", "386", "processor family: 86, 286, 386 or 486", "one-of 86 286 386 486"},
      {"dos_version", "5.0", "DOS version major.minor", "version"},
      {"memory_kb", "640", "conventional memory in KiB", "int 64 640"},
      {"free_memory", "589824", "bytes of memory free for programs at the prompt", "int 0 655360"},
      {"floppies", "2", "number of floppy drives in the equipment word", "int 0 4"},
      {"com1", "0x3F8", "COM1 port address (0: absent)", "int 0 0xFFFF"},
      {"com2", "0x2F8", "COM2 port address", "int 0 0xFFFF"},
      {"com3", "0", "COM3 port address", "int 0 0xFFFF"},
      {"com4", "0", "COM4 port address", "int 0 0xFFFF"},
      {"lpt1", "0x378", "LPT1 port address", "int 0 0xFFFF"},
      {"lpt2", "0", "LPT2 port address", "int 0 0xFFFF"},
      {"lpt3", "0", "LPT3 port address", "int 0 0xFFFF"},
      {"printer1", "ready", "state of printer 1: ready paper-out offline timeout", kPrinterStates},
      {"printer2", "offline", "state of printer 2", kPrinterStates},
      {"printer3", "offline", "state of printer 3", kPrinterStates},
      {"printer1.output", "",
       "where printer 1's jobs go: text:FILE raw:FILE folder:DIR command:CMD none (unset: the "
       "folder Ausdrucke beside drive C in the window and the terminal, none headless)",
       "printer-output"},
      {"printer2.output", "", "where printer 2's jobs go, as printer1.output (unset: none)",
       "printer-output"},
      {"printer3.output", "", "where printer 3's jobs go, as printer1.output (unset: none)",
       "printer-output"},
      {"start_time", "08:00:00", "time of day at power-on, HH:MM:SS", "time"},
      {"date", "03-05-1994", "date at power-on, MM-DD-YYYY (1980 to 2099)", "date"},
      {"cmos.*", "", "a CMOS byte: cmos.0x10=0x40 (index 0 to 0x7F)", "byte"},
      {"drive.*", "", "a drive: drive.C=DIR[,OPTION...]", "drive-letter"},
      {"cd", "", "current drive and directory at start, for example C:\\TBX"},
      {"sound", "1", "the window sounds the speaker (0: muted)", "bool"},
  };
  return kTable;
}

namespace {
const SettingInfo* Find(const std::string& key) {
  for (const auto& info : SettingsTable()) {
    std::string k = info.key;
    if (!k.empty() && k.back() == '*') {
      if (key.size() > k.size() - 1 && key.compare(0, k.size() - 1, k, 0, k.size() - 1) == 0)
        return &info;
    } else if (k == key) {
      return &info;
    }
  }
  return nullptr;
}

std::string Trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Numbers separated by `separator`, each of one digit up to the number given in `widths`.
std::optional<std::vector<int>> Fields(const std::string& text, char separator,
                                       const std::vector<int>& widths) {
  std::vector<int> out;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0 && (pos >= text.size() || text[pos++] != separator)) return std::nullopt;
    std::size_t digits = 0;
    while (pos + digits < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[pos + digits])))
      ++digits;
    if (digits == 0 || static_cast<int>(digits) > widths[i]) return std::nullopt;
    out.push_back(std::stoi(text.substr(pos, digits)));
    pos += digits;
  }
  if (pos != text.size()) return std::nullopt;
  return out;
}

// Why `value` is not one the check `values` takes, or nothing when it is.
std::optional<std::string> CheckValue(const std::string& values, const std::string& value) {
  const std::vector<std::string> words = Words(values);
  if (words.empty()) return std::nullopt;
  const std::string& kind = words[0];
  if (kind == "bool") {
    for (const char* v : {"0", "1", "true", "false", "yes", "no", "on", "off"})
      if (value == v) return std::nullopt;
    return "takes 0 or 1";
  }
  if (kind == "int") {
    const long low = SettingNumber(words.at(1)).value_or(0);
    const long high = SettingNumber(words.at(2)).value_or(0);
    auto v = SettingNumber(value);
    if (!v || *v < low || *v > high) return "takes a number from " + words[1] + " to " + words[2];
    return std::nullopt;
  }
  if (kind == "one-of") {
    for (std::size_t i = 1; i < words.size(); ++i)
      if (value == words[i]) return std::nullopt;
    std::string list;
    for (std::size_t i = 1; i < words.size(); ++i) list += (i > 1 ? " " : "") + words[i];
    return "takes one of: " + list;
  }
  if (kind == "time") {
    auto f = Fields(value, ':', {2, 2, 2});
    if (!f || (*f)[0] > 23 || (*f)[1] > 59 || (*f)[2] > 59) return "takes a time HH:MM:SS";
    return std::nullopt;
  }
  if (kind == "date") {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    auto f = Fields(value, '-', {2, 2, 4});
    if (!f) return "takes a date MM-DD-YYYY";
    const int month = (*f)[0], day = (*f)[1], year = (*f)[2];
    if (year < 1980 || year > 2099) return "takes a year from 1980 to 2099";
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !IsLeap(year)))
      return "takes a date MM-DD-YYYY: there is no such day";
    return std::nullopt;
  }
  if (kind == "version") {
    auto f =
        value.find('.') == std::string::npos ? Fields(value, '.', {2}) : Fields(value, '.', {2, 2});
    if (!f || (*f)[0] < 2) return "takes a version MAJOR.MINOR from 2.0 to 99.99";
    return std::nullopt;
  }
  if (kind == "printer-output") {
    PrinterDestination destination;
    return ParsePrinterOutput(value, destination);
  }
  if (kind == "drive-letter") {
    DriveConfig drive;
    return ParseDriveSetting(value, drive);
  }
  if (kind == "byte") {
    auto v = SettingNumber(value);
    if (!v || *v < 0 || *v > 0xFF) return "takes a byte from 0 to 0xFF";
  }
  return std::nullopt;
}

// Why the key part of a family's key (the "0x10" of "cmos.0x10") is wrong, or nothing.
std::optional<std::string> CheckKeyPart(const std::string& values, const std::string& part) {
  const std::vector<std::string> words = Words(values);
  if (words.empty()) return std::nullopt;
  if (words[0] == "byte") {
    auto index = SettingNumber(part);
    if (!index || *index < 0 || *index > 0x7F) return "CMOS indexes are 0 to 0x7F";
  }
  if (words[0] == "drive-letter") {
    const int letter = part.size() == 1 ? std::toupper(static_cast<unsigned char>(part[0])) : 0;
    if (letter < 'A' || letter > 'K') return "drive letters are A to K";
  }
  return std::nullopt;
}
}  // namespace

std::optional<long> SettingNumber(const std::string& text) {
  // Decimal digits, or hexadecimal ones after 0x: a leading 0 alone is no octal prefix.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty()) return std::nullopt;
  long value = 0;
  for (char c : digits) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : hex && std::isxdigit(static_cast<unsigned char>(c))
                      ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                      : -1;
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + d;
    if (value > 0xFFFFFFFFL) return std::nullopt;
  }
  return value;
}

Settings::Settings() {
  for (const auto& info : SettingsTable()) {
    std::string k = info.key;
    if (k.back() != '*' && info.default_value[0]) values_[k] = info.default_value;
  }
}

std::optional<std::string> Settings::Set(const std::string& key, const std::string& value) {
  const SettingInfo* info = Find(key);
  if (!info) return "unknown setting: " + key;
  const std::string family = info->key;
  if (family.back() == '*') {
    if (auto why = CheckKeyPart(info->values, key.substr(family.size() - 1)))
      return "unknown setting: " + key + " (" + *why + ")";
  }
  if (auto why = CheckValue(info->values, value))
    return "wrong value for " + key + ": \"" + value + "\" (" + key + " " + *why + ")";
  values_[key] = value;
  return std::nullopt;
}

std::optional<std::string> Settings::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return "cannot read configuration file " + path;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) {
      return path + ":" + std::to_string(number) + ": expected KEY=VALUE";
    }
    if (auto err = Set(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)))) {
      return path + ":" + std::to_string(number) + ": " + *err;
    }
  }
  return std::nullopt;
}

std::string Settings::Get(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? "" : it->second;
}

long Settings::GetInt(const std::string& key) const {
  std::string v = Get(key);
  return SettingNumber(v).value_or(0);
}

bool Settings::GetBool(const std::string& key) const {
  std::string v = Get(key);
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

std::map<std::string, std::string> Settings::Family(const std::string& prefix) const {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : values_) {
    if (k.size() > prefix.size() && k.compare(0, prefix.size(), prefix) == 0)
      out[k.substr(prefix.size())] = v;
  }
  return out;
}

std::string Settings::Help() {
  std::ostringstream out;
  for (const auto& info : SettingsTable()) {
    out << "  " << info.key;
    if (info.default_value[0]) out << " (default " << info.default_value << ")";
    out << "\n      " << info.help << "\n";
  }
  return out.str();
}

}  // namespace pc
