/*
 * Maps program names to the factories that build them, and writes and reads the one-line program
 * file, whose shared leading mark lets ProgramNameFromFile recognise what ProgramFileText wrote.
 */
#include "pc/program.h"

namespace pc {

namespace {
constexpr const char* kMagic = "TBX-PROGRAM ";
}

void ProgramRegistry::Add(const std::string& name, ProgramFactory factory) {
  // A second Add under the same name replaces the first factory.
  programs_[name] = std::move(factory);
}

std::unique_ptr<Program> ProgramRegistry::Create(const std::string& name) const {
  auto it = programs_.find(name);
  if (it == programs_.end()) return nullptr;
  return it->second();
}

std::vector<std::string> ProgramRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, factory] : programs_) out.push_back(name);
  return out;
}

std::string ProgramRegistry::ProgramFileText(const std::string& name) {
  return std::string(kMagic) + name + "\r\n";
}

std::optional<std::string> ProgramRegistry::ProgramNameFromFile(const std::string& contents) {
  const std::string magic = kMagic;
  // Contents shorter than the mark compare unequal instead of throwing, so an empty file is simply
  // not a program file.
  if (contents.compare(0, magic.size(), magic) != 0) return std::nullopt;
  std::string name;
  for (std::size_t i = magic.size(); i < contents.size(); ++i) {
    char c = contents[i];
    if (c == '\r' || c == '\n' || c == ' ') break;
    name += c;
  }
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace pc
