// Machine settings: one table describes every key; the configuration file (KEY=VALUE lines,
// '#' comments) and the command line's --set and named options fill the same map.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pc {

struct SettingInfo {
  const char* key;            // a trailing '*' makes a family: "cmos.*", "drive.*"
  const char* default_value;  // empty: no default
  const char* help;
  // The values the key takes: "" anything, "bool", "int MIN MAX" (decimal or 0x hex),
  // "one-of A B ...", "time" (HH:MM:SS), "date" (MM-DD-YYYY), "version" (MAJOR.MINOR),
  // "byte" for a family whose key part is a CMOS index and value a byte, "drive-letter".
  const char* values = "";
};

const std::vector<SettingInfo>& SettingsTable();

// A number as settings write it: decimal ("08" is 8), or hexadecimal after 0x ("0x3F8");
// nothing for anything else.
std::optional<long> SettingNumber(const std::string& text);

class Settings {
 public:
  Settings();  // every key at its default

  // Sets a known key to a value it takes; returns an error text for an unknown key or a
  // value outside its range or list.
  std::optional<std::string> Set(const std::string& key, const std::string& value);
  // Reads KEY=VALUE lines; returns an error text naming the line that is wrong.
  std::optional<std::string> LoadFile(const std::string& path);

  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  std::string Get(const std::string& key) const;
  long GetInt(const std::string& key) const;  // decimal or 0x hex; 0 when empty
  bool GetBool(const std::string& key) const;
  // Every key of a family, without the prefix ("drive.C" for "drive.*" gives "C").
  std::map<std::string, std::string> Family(const std::string& prefix) const;

  static std::string Help();

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace pc
