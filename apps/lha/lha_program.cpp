#include "apps/lha/lha_program.h"

#include <sstream>

#include "apps/lha/lzh_archive.h"
#include "lib/system/dos_call.h"
#include "lib/system/files.h"
#include "lib/system/pcx_dos.h"
#include "runtime/errors.h"
#include "runtime/low_level.h"

namespace apps::lha {

namespace {

constexpr std::uint32_t kMaxArchiveSize = 64u << 20;
constexpr const char* kTemporaryName = "LHA$$$$$.TMP";

// Unpacking costs the machine's time as moving the bytes to a disk does.
constexpr std::size_t kBytesPerCycle = 16;

std::string Why(int error) {
  return runtime::RuntimeError(error).what();
}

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
  // A member of the archive's own name would replace the archive on its disk.
  const std::string archive_name = ExtractName(archive);
  int failures = 0;
  for (const Member& m : listing.members) {
    if (m.is_directory && m.damage.empty()) continue;
    const std::string name = ExtractName(m.name);
    std::string error;
    if (!m.damage.empty()) {
      error = m.damage;
    } else if (name.empty() || name == kTemporaryName) {
      error = "name not allowed";
    } else if (name == archive_name) {
      error = "name of the archive";
    } else {
      error = ExtractMember(bytes, m, directory, name);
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

bool Lha::Fits(const std::string& directory, std::uint32_t size) {
  const std::string drive =
      directory.size() >= 2 && directory[1] == ':' ? directory.substr(0, 1) : "";
  std::uint16_t bytes_per_sector = 0, sectors_per_cluster = 0, free_clusters = 0, clusters = 0;
  sys::GetDiskInfo(lib, drive, bytes_per_sector, sectors_per_cluster, free_clusters, clusters);
  const std::uint32_t cluster = std::uint32_t{bytes_per_sector} * sectors_per_cluster;
  if (sys::DosError(lib) || cluster == 0) return true;
  return (std::uint64_t{size} + cluster - 1) / cluster <= free_clusters;
}

std::string Lha::ExtractMember(std::span<const std::uint8_t> archive, const Member& m,
                               const std::string& directory, const std::string& name) {
  if (m.original_size > kMaxOriginalSize) return "member too large";
  if (!Fits(directory, m.original_size)) return Why(runtime::err::kDiskFull);
  const std::string temporary = directory + kTemporaryName;
  const std::string target = directory + name;
  runtime::FileBackend& dos = rt.files.dos();
  int handle = 0;
  if (const int error = dos.Open(temporary, runtime::FileBackend::OpenKind::kCreate, handle))
    return Why(error);
  int write_error = 0;
  std::string error = Unpack(archive, m, [&](std::span<const std::uint8_t> piece) {
    runtime::SpendTime(rt, piece.size() / kBytesPerCycle);
    write_error = dos.Write(handle, std::string(piece.begin(), piece.end()));
    return write_error == 0;
  });
  if (write_error) error = Why(write_error);
  // DOS gives the file its date when it is closed.
  const int time_error = error.empty() ? dos.SetTime(handle, m.dos_time, m.dos_date) : 0;
  const int close_error = dos.Close(handle);
  if (error.empty() && (time_error || close_error))
    error = Why(time_error ? time_error : close_error);
  if (error.empty() && sys::FileExists(lib, target)) {
    if (const int e = dos.Delete(target)) error = Why(e);
  }
  if (error.empty()) {
    if (const int e = dos.Rename(temporary, target)) error = Why(e);
  }
  if (!error.empty()) dos.Delete(temporary);
  return error;
}

}  // namespace apps::lha
