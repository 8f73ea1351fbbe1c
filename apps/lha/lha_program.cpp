#include "apps/lha/lha_program.h"

#include <sstream>

#include "apps/lha/lzh_archive.h"
#include "lib/system/files.h"
#include "lib/system/pcx_dos.h"
#include "runtime/errors.h"

namespace apps::lha {

namespace {

constexpr std::uint32_t kMaxArchiveSize = 64u << 20;
constexpr const char* kTemporaryName = "LHA$$$$$.TMP";

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

void Lha::Main() {
  auto& con = rt.console;
  const std::vector<std::string> words = Words(rt.command_tail());
  if (words.size() < 2 || words.size() > 3 || words[0] != "E") {
    con.PrintLine("LHA  usage: LHA e ARCHIVE[.LZH] [DIRECTORY\\]");
    rt.End(2);
  }
  std::string archive = words[1];
  const std::size_t slash = archive.find_last_of("\\:");
  if (archive.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
    archive += ".LZH";
  std::string directory = words.size() == 3 ? words[2] : "";
  if (!directory.empty() && directory.back() != '\\' && directory.back() != ':') directory += '\\';

  std::vector<std::uint8_t> bytes;
  if (!ReadArchive(archive, bytes)) {
    con.PrintLine("LHA: cannot read " + archive);
    rt.End(2);
  }
  const Listing listing = ReadListing(bytes);
  if (listing.members.empty()) {
    con.PrintLine("LHA: " + archive + " is not an archive" +
                  (listing.error.empty() ? "" : " (" + listing.error + ")"));
    rt.End(2);
  }
  con.PrintLine("Extract from " + archive);
  int failures = 0;
  for (const Member& m : listing.members) {
    if (m.is_directory) continue;
    const std::string name = ExtractName(m.name);
    std::string error;
    std::vector<std::uint8_t> data;
    if (name.empty() || name == kTemporaryName) {
      error = "name not allowed";
    } else {
      error = Unpack(bytes, m, data);
      if (error.empty()) error = WriteMember(directory, name, data);
    }
    const std::string shown = name.empty() ? m.name : name;
    if (error.empty()) {
      con.PrintLine(" " + shown + " - Melted");
    } else {
      con.PrintLine(" " + shown + " - " + error);
      ++failures;
    }
  }
  if (!listing.error.empty()) {
    con.PrintLine("LHA: " + listing.error);
    ++failures;
  }
  rt.End(failures ? 1 : 0);
}

bool Lha::ReadArchive(const std::string& name, std::vector<std::uint8_t>& bytes) {
  std::uint16_t handle = 0;
  if (!sys::pcx_dos::Open(lib, name, handle)) return false;
  std::vector<std::uint8_t> chunk(32768);
  bool good = true;
  for (;;) {
    const int n = sys::pcx_dos::Read(lib, handle, chunk);
    if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxArchiveSize) {
      good = false;
      break;
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    if (n < static_cast<int>(chunk.size())) break;
  }
  sys::pcx_dos::Close(lib, handle);
  return good;
}

std::string Lha::WriteMember(const std::string& directory, const std::string& name,
                             const std::vector<std::uint8_t>& data) {
  const std::string temporary = directory + kTemporaryName;
  const std::string target = directory + name;
  const int number = rt.files.FreeFile();
  try {
    rt.files.Open(temporary, runtime::FileMode::kOutput, number);
  } catch (const runtime::RuntimeError& e) {
    return e.what();
  }
  try {
    rt.files.WriteText(number, std::string(data.begin(), data.end()));
    rt.files.Close(number);
    if (sys::FileExists(lib, target)) rt.files.Kill(target);
    rt.files.Name(temporary, target);
  } catch (const runtime::RuntimeError& e) {
    try {
      rt.files.Close(number);
    } catch (const runtime::RuntimeError&) {
    }
    try {
      rt.files.Kill(temporary);
    } catch (const runtime::RuntimeError&) {
    }
    return e.what();
  }
  return "";
}

}  // namespace apps::lha
