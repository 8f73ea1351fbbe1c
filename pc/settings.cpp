#include "pc/settings.h"

#include <fstream>
#include <sstream>

namespace pc {

const std::vector<SettingInfo>& SettingsTable() {
  static const std::vector<SettingInfo> kTable = {
      {"adapter", "vga",
       "display adapter: mda hercules cga ega-mono ega vga-mono vga mcga-mono mcga ega200 "
       "vga-mono-on-colour"},
      {"hercules_second", "0", "a Hercules card beside the main adapter (status port toggles)"},
      {"hercules_driver", "1",
       "a Hercules card's graphics BIOS extension answers video service 0xEF"},
      {"mouse", "1", "a mouse driver is loaded"},
      {"mouse.irq", "4", "interrupt line the mouse driver reports"},
      {"mouse.type", "2", "mouse type the driver reports (1 bus, 2 serial, 3 InPort, 4 PS/2)"},
      {"mouse.version", "0x0800", "driver version (major in the high byte)"},
      {"cpu", "386", "processor family: 86, 286, 386 or 486"},
      {"dos_version", "5.0", "DOS version major.minor"},
      {"memory_kb", "640", "conventional memory in KiB"},
      {"free_memory", "589824", "bytes of memory free for programs at the prompt"},
      {"floppies", "2", "number of floppy drives in the equipment word"},
      {"com1", "0x3F8", "COM1 port address (0: absent)"},
      {"com2", "0x2F8", "COM2 port address"},
      {"com3", "0", "COM3 port address"},
      {"com4", "0", "COM4 port address"},
      {"lpt1", "0x378", "LPT1 port address"},
      {"lpt2", "0", "LPT2 port address"},
      {"lpt3", "0", "LPT3 port address"},
      {"printer1", "ready", "state of printer 1: ready paper-out offline timeout"},
      {"printer2", "offline", "state of printer 2"},
      {"printer3", "offline", "state of printer 3"},
      {"printer1.output", "",
       "where printer 1's jobs go: text:FILE raw:FILE folder:DIR command:CMD none (unset: as "
       "printers above say)"},
      {"printer2.output", "", "where printer 2's jobs go, as printer1.output (unset: none)"},
      {"printer3.output", "", "where printer 3's jobs go, as printer1.output (unset: none)"},
      {"start_time", "08:00:00", "time of day at power-on, HH:MM:SS"},
      {"date", "03-05-1994", "date at power-on, MM-DD-YYYY"},
      {"cmos.*", "", "a CMOS byte: cmos.0x10=0x40"},
      {"drive.*", "", "a drive: drive.C=DIR[,OPTION...]"},
      {"cd", "", "current drive and directory at start, for example C:\\TBX"},
      {"sound", "1", "the window sounds the speaker (0: muted)"},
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
}  // namespace

Settings::Settings() {
  for (const auto& info : SettingsTable()) {
    std::string k = info.key;
    if (k.back() != '*' && info.default_value[0]) values_[k] = info.default_value;
  }
}

std::optional<std::string> Settings::Set(const std::string& key, const std::string& value) {
  if (!Find(key)) return "unknown setting: " + key;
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
  if (v.empty()) return 0;
  try {
    return std::stol(v, nullptr, 0);
  } catch (...) {
    return 0;
  }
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
