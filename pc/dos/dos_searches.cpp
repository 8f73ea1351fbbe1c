// DOS searches: find first and next with attributes, and the volume-label search.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "pc/costs.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/names.h"
#include "pc/machine.h"

namespace pc {

using namespace dos;

// --- Searches ----------------------------------------------------------------------------------

namespace {
void FillFound(FindBlock& b, std::uint8_t attr, std::uint16_t time, std::uint16_t date,
               std::uint32_t size, const std::string& name) {
  b.bytes[0x15] = attr;
  b.bytes[0x16] = time & 0xFF;
  b.bytes[0x17] = static_cast<std::uint8_t>(time >> 8);
  b.bytes[0x18] = date & 0xFF;
  b.bytes[0x19] = static_cast<std::uint8_t>(date >> 8);
  for (int i = 0; i < 4; ++i) b.bytes[0x1A + i] = static_cast<std::uint8_t>(size >> (8 * i));
  for (std::size_t i = 0; i < 13; ++i)
    b.bytes[0x1E + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
}

std::string LabelAsName(const std::string& label) {
  std::string padded = label;
  padded.resize(11, ' ');
  return FromFcbName(padded);
}
}  // namespace

std::uint16_t Dos::FindFirst(std::string_view path_spec, std::uint8_t attributes,
                             FindBlock& block) {
  Charge();
  Resolved r;
  if (auto err = Resolve(path_spec, r, true))
    return err == kInvalidDrive ? Fail(kPathNotFound) : err;
  if (r.fcb.empty()) return Fail(kFileNotFound);  // a directory alone names no entry
  auto search = std::make_unique<Search>();
  Drive* d = drive(r.drive);
  std::uint16_t time, date;
  EpochToDosStamp(NowEpoch(), time, date);
  if ((attributes & kVolumeLabel) && r.dos_dir.empty() && !d->label().empty()) {
    std::string padded = d->label();
    padded.resize(11, ' ');
    if (FcbMatch(r.fcb, padded)) {
      Search::Found f;
      f.attr = kVolumeLabel;
      f.name = LabelAsName(d->label());
      f.time = time;
      f.date = date;
      search->found.push_back(f);
    }
  }
  if (attributes != kVolumeLabel) {
    const std::string& host_dir = r.host_dir;
    if (!r.dos_dir.empty() && (attributes & kDirectory)) {
      for (const char* dot : {".          ", "..         "}) {
        if (!FcbMatch(r.fcb, dot)) continue;
        struct stat st;
        Search::Found f;
        f.attr = kDirectory;
        f.name = FromFcbName(dot);
        std::int64_t mt = d->folder().Stat(host_dir, st) ? st.st_mtime : 0;
        EpochToDosStamp(mt, f.time, f.date);
        search->found.push_back(f);
      }
    }
    for (const auto& e : ListHostDir(d->folder(), host_dir)) {
      if (!FcbMatch(r.fcb, e.fcb)) continue;
      const std::uint8_t a =
          HostAttributes(r.drive, JoinHostPath(host_dir, e.host_name), e.is_directory);
      if ((a & (kHidden | kSystem | kDirectory)) & ~attributes) continue;
      Search::Found f;
      f.attr = a;
      f.name = FromFcbName(e.fcb);
      f.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(e.size, 0xFFFFFFFFu));
      EpochToDosStamp(e.mtime, f.time, f.date);
      search->found.push_back(f);
    }
  }
  if (search->found.empty()) return Fail(kFileNotFound);
  block.bytes.fill(0);
  block.bytes[0] = static_cast<std::uint8_t>(r.drive + 1);
  for (int i = 0; i < 11; ++i) block.bytes[1 + i] = static_cast<std::uint8_t>(r.fcb[i]);
  block.bytes[12] = attributes;
  const std::uint16_t id = next_search_++;
  if (next_search_ == 0) next_search_ = 1;
  block.bytes[13] = id & 0xFF;
  block.bytes[14] = static_cast<std::uint8_t>(id >> 8);
  searches_[id] = std::move(search);
  // Searches that were never finished are dropped, oldest first.
  while (searches_.size() > kMaxSearches) searches_.erase(searches_.begin());
  return FindNext(block, false);
}

std::uint16_t Dos::FindNext(FindBlock& block) {
  return FindNext(block, true);
}

std::uint16_t Dos::FindNext(FindBlock& block, bool charge) {
  if (charge) Charge();
  const std::uint16_t id = static_cast<std::uint16_t>(block.bytes[13] | block.bytes[14] << 8);
  auto it = searches_.find(id);
  if (it == searches_.end()) return Fail(kNoMoreFiles);
  Search& s = *it->second;
  if (s.next >= s.found.size()) {
    searches_.erase(it);
    return Fail(kNoMoreFiles);
  }
  const Search::Found& f = s.found[s.next++];
  FillFound(block, f.attr, f.time, f.date, f.size, f.name);
  return Succeed();
}

std::uint16_t Dos::FindVolumeLabel(std::uint8_t number, std::string& label) {
  Charge();
  label.clear();
  const int d = number == 0 ? current_drive_ : number - 1;
  if (!drive(d)) return Fail(kInvalidDrive);
  if (auto err = CheckReady(d, false)) return err;
  if (drive(d)->label().empty()) return Fail(kNoMoreFiles);
  label = drive(d)->label();
  label.resize(11, ' ');
  return Succeed();
}

}  // namespace pc
