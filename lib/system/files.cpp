/*
 * Turns file, directory and drive requests into INT 21h services whose operands lie in the fixed
 * buffers of one DOS data segment. Path routines open a DosFrame, copy the path into the path
 * buffer, call the service and hand a failure code to SetDosError before the frame closes.
 * Searches share ForEachMatch, which shows each entry in the transfer area to a callback that
 * counts, stores or stops. The buffers and LibraryErrorNumber are shared state, so a result must
 * be taken out before the next call reuses them. GetDrive, LastDrive and SetDrive work without a
 * frame and clear the error number themselves.
 */
#include "lib/system/files.h"

#include <algorithm>
#include <functional>

#include "lib/system/dos_call.h"
#include "lib/system/machine_access.h"
#include "lib/system/system_helpers.h"
#include "pc/machine.h"

namespace sys {

namespace {

// One directory entry copied out of the transfer area, with date and time still in DOS packed
// form. A copy is needed because the next find overwrites that area.
struct Found {
  std::string name;
  std::uint8_t attr = 0;
  std::uint16_t time = 0, date = 0;
  std::uint32_t size = 0;
};

pc::Memory& Mem(Library& lib) {
  return MachineAccess::Of(lib).memory();
}

// Gives the numbering of services 0x36 and 0x47: 0 for the current drive, 1 for A, so "c:" becomes
// 3. Only the first character counts, and a non-letter is passed on unchecked for DOS to judge.
// The select service 0x0E counts from 0 instead, so SetDrive subtracts 1.
std::uint8_t DriveNumber(const std::string& drive) {
  if (drive.empty()) return 0;
  char c = drive[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) - 'A' + 1);
}

// DS:DX points at the shared path buffer, so one of the MakeAsciiz routines must have filled it
// before the service is called.
pc::Regs PathRegs(Library& lib, std::uint16_t ax) {
  pc::Regs r;
  r.ax = ax;
  r.ds = DosDataSegment(lib);
  r.dx = dosbuf::kPath;
  return r;
}

// Find first and find next write their result to the current transfer area and find next continues
// from it, so this has to precede each new search. Otherwise ReadDta would read bytes the search
// never wrote.
DosOutcome SetLibraryDta(Library& lib) {
  pc::Regs r;
  r.ax = 0x1A00;
  r.ds = DosDataSegment(lib);
  r.dx = dosbuf::kDta;
  return DosCall(lib, r);
}

// Offsets follow the DOS find record: attribute at 0x15, time 0x16, date 0x18, size 0x1A, name at
// 0x1E. The name field is 13 bytes, 12 characters and a 0, and the loop bound holds even if no 0
// turns up.
Found ReadDta(Library& lib) {
  const std::uint16_t seg = DosDataSegment(lib);
  pc::Memory& m = Mem(lib);
  Found f;
  f.attr = m.Read8(seg, dosbuf::kDta + 0x15);
  f.time = m.Read16(seg, dosbuf::kDta + 0x16);
  f.date = m.Read16(seg, dosbuf::kDta + 0x18);
  f.size = m.Read32(seg, dosbuf::kDta + 0x1A);
  for (std::uint16_t i = 0; i < 13; ++i) {
    const auto c =
        static_cast<char>(m.Read8(seg, static_cast<std::uint16_t>(dosbuf::kDta + 0x1E + i)));
    if (c == 0) break;
    f.name += c;
  }
  return f;
}

// How a search of the path buffer ended.
struct SearchEnd {
  // A critical error can end the search at any step, while `first_failed` and `first_code`
  // describe find first alone. With neither flag set, at least one entry was visited.
  bool critical = false;
  bool first_failed = false;
  std::uint16_t first_code = 0;
};

// Find first / find next over the path buffer; `visit` returns false to stop.
SearchEnd ForEachMatch(Library& lib, std::uint8_t attr,
                       const std::function<bool(const Found&)>& visit) {
  SearchEnd end;
  if (SetLibraryDta(lib) == DosOutcome::kCritical) {
    end.critical = true;
    return end;
  }
  // The path buffer must already hold the search path. `attr` widens the search: ordinary files
  // match with any mask, while hidden (0x02), system (0x04) and directory (0x10) entries need
  // their bit, which is why callers looking for directories filter again.
  pc::Regs r = PathRegs(lib, 0x4E00);
  r.cx = attr;
  DosOutcome o = DosCall(lib, r);
  if (o == DosOutcome::kCritical) {
    end.critical = true;
    return end;
  }
  if (o == DosOutcome::kFailure) {
    end.first_failed = true;
    end.first_code = r.ax;
    return end;
  }
  for (;;) {
    // The entry is copied before the callback runs, and find next is issued only if it asks for
    // more. A callback must leave the transfer area alone, since the search position is kept
    // there.
    if (!visit(ReadDta(lib))) return end;
    pc::Regs n;
    n.ax = 0x4F00;
    o = DosCall(lib, n);
    if (o == DosOutcome::kCritical) {
      end.critical = true;
      return end;
    }
    // A failing find next is the normal end of the list, so its code is not passed on.
    if (o == DosOutcome::kFailure) return end;
  }
}

// With `exact`, a hidden directory (0x12) is rejected, without it accepted. The test for a leading
// '.' drops the "." and ".." entries found in every subdirectory.
bool IsCountedDir(const Found& f, bool exact) {
  const bool dir = exact ? f.attr == 0x10 : (f.attr & 0x10) != 0;
  return dir && !f.name.empty() && f.name[0] != '.';
}

// Also cuts: a string longer than `n` loses its tail, which keeps the columns fixed.
std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

std::string Two(int v) {
  return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// Builds exactly 37 characters, the width ReadFileList demands: name 13, size 8, blank, date 8,
// blank, time 6. Changing a column means changing that width too.
std::string FileListLine(Library& lib, const Found& f) {
  std::string size = LongToText(lib, static_cast<std::int32_t>(f.size));
  while (!size.empty() && size[0] == ' ') size.erase(0, 1);
  // Keeps the last 8 digits, so the subtraction that right-aligns the size below cannot go under
  // 0.
  if (size.size() > 8) size = size.substr(size.size() - 8);
  // The date packs years since 1980 in the top 7 bits, then 4 bits of month and 5 of day: 0x2821
  // gives 20, 1 and 1, printed as "01-01-00".
  const int year = 1980 + (f.date >> 9), month = (f.date >> 5) & 15, day = f.date & 31;
  int hour = f.time >> 11;
  const int minute = (f.time >> 5) & 63;
  // The letter must be chosen before the hour is folded to 12-hour form. Time 0x6B40 holds hour 13
  // and minute 26 and prints "01:26p"; hour 0 becomes "12" with 'a', hour 12 stays "12" with 'p'.
  const char ap = hour >= 12 ? 'p' : 'a';
  if (hour > 12) hour -= 12;
  if (hour == 0) hour = 12;
  return Pad(f.name, 13) + std::string(8 - size.size(), ' ') + size + " " + Two(month) + "-" +
         Two(day) + "-" + Two(year % 100) + " " + Two(hour) + ":" + Two(minute) + ap;
}

// Counts matches of the search path; DOS codes in `silent` on the first search set no number.
std::int16_t Count(Library& lib, const std::string& path_spec, std::uint8_t attr,
                   const std::function<bool(const Found&)>& counts,
                   std::initializer_list<std::uint16_t> silent, bool long_in_install_build) {
  DosFrame frame(lib);
  if (!(long_in_install_build ? MakeAsciizFor(lib, path_spec) : MakeAsciiz(lib, path_spec)))
    return 0;
  std::int16_t n = 0;
  const SearchEnd end = ForEachMatch(lib, attr, [&](const Found& f) {
    if (counts(f)) ++n;
    return true;
  });
  // A critical error in the middle of the search discards the partial count.
  if (end.critical) return 0;
  if (end.first_failed) {
    // Either way the result is 0; the list only decides whether the caller also sees an error
    // number. Codes 2 and 18 are the DOS ways of saying that nothing matched.
    if (std::find(silent.begin(), silent.end(), end.first_code) == silent.end())
      SetDosError(lib, end.first_code);
    return 0;
  }
  return n;
}

// Fills list elements 1, 2, ... with `line(found)` over their first `width` characters.
void ReadInto(Library& lib, std::vector<std::string>& list, std::uint8_t attr,
              const std::function<bool(const Found&)>& counts, std::size_t width,
              const std::function<std::string(const Found&)>& line, bool no_dir_is_error) {
  DosFrame frame(lib);
  // Element 0 supplies the path, so an empty list has nothing to search and returns with the
  // number still clear.
  if (list.empty() || !MakeAsciiz(lib, list[0])) return;
  std::size_t next = 1;
  bool too_small = false;
  const SearchEnd end = ForEachMatch(lib, attr, [&](const Found& f) {
    if (!counts(f)) return true;
    if (next >= list.size()) return false;  // every element filled
    // The width is checked only when an entry is about to be stored. Elements filled before a
    // short one keep their lines, and error 27 is set after the search.
    if (list[next].size() < width) {
      too_small = true;
      return false;
    }
    // Overwrites in place, so characters beyond `width` and elements beyond the last match keep
    // their old content. Callers should clear the list first or know the count.
    list[next].replace(0, width, line(f));
    ++next;
    return true;
  });
  if (end.critical) return;
  if (end.first_failed) {
    SetDosError(lib, end.first_code);
    return;
  }
  if (too_small) {
    SetDosError(lib, 27);
    return;
  }
  if (no_dir_is_error && next == 1) SetDosError(lib, 2);
}

// Stores names in 12-character slots and returns no count. The caller can size the buffer
// beforehand with DirCountAll or FileCount, which use the same mask and test: 5 names need 60
// characters. Anything after the last name stays as it was.
void ReadFar(Library& lib, const std::string& path_spec, std::string& buffer, std::uint8_t attr,
             const std::function<bool(const Found&)>& counts, bool dirs) {
  DosFrame frame(lib);
  if (!MakeAsciizFor(lib, path_spec)) return;
  std::size_t at = 0;
  const SearchEnd end = ForEachMatch(lib, attr, [&](const Found& f) {
    if (!counts(f)) return true;
    if (at + 12 > buffer.size()) return false;  // no room for another name
    buffer.replace(at, 12, Pad(f.name, 12));
    at += 12;
    return true;
  });
  if (end.critical) return;
  // For directories any outcome without a stored name gives 2, whatever DOS reported. For files
  // the code of the first search is passed on unchanged.
  if (dirs) {
    if (at == 0) SetDosError(lib, 2);
  } else if (end.first_failed) {
    SetDosError(lib, end.first_code);
  }
}

}  // namespace

void ChangeDir(Library& lib, const std::string& path) {
  DosFrame frame(lib);
  if (!MakeAsciizFor(lib, path)) return;
  pc::Regs r = PathRegs(lib, 0x3B00);
  if (DosCall(lib, r) == DosOutcome::kFailure) SetDosError(lib, r.ax);
}

void MakeDir(Library& lib, const std::string& path) {
  DosFrame frame(lib);
  if (!MakeAsciizFor(lib, path)) return;
  pc::Regs r = PathRegs(lib, 0x3900);
  // RefineCreateError inspects the name in the path buffer, which still holds the path of the
  // failed call here.
  if (DosCall(lib, r) == DosOutcome::kFailure) SetDosError(lib, RefineCreateError(lib, r.ax));
}

std::int16_t FileExists(Library& lib, const std::string& path_spec) {
  DosFrame frame(lib);
  if (!MakeAsciizFor(lib, path_spec)) return 0;
  // The callback stops at the first match, as one hit is enough. Mask 0x27 lacks 0x10, so a
  // directory of that name does not count as a file.
  const SearchEnd end = ForEachMatch(lib, 0x27, [](const Found&) { return false; });
  if (end.critical) return 0;
  if (end.first_failed) {
    // Code 2 is the plain answer "no such file" and leaves the number clear. Another code, such as
    // 18, also returns 0 but sets a number, unlike in FileCount.
    if (end.first_code != 2) SetDosError(lib, end.first_code);
    return 0;
  }
  return -1;
}

std::int16_t FileCount(Library& lib, const std::string& path_spec) {
  return Count(
      lib, path_spec, 0x27, [](const Found&) { return true; }, {2, 18}, true);
}

std::int16_t DirCount(Library& lib, const std::string& path_spec) {
  // Only code 2 is silent here, so a first search ending with 18 sets a number; DirCountAll
  // silences both.
  return Count(
      lib, path_spec, 0x10, [](const Found& f) { return IsCountedDir(f, true); }, {2}, false);
}

std::int16_t DirCountAll(Library& lib, const std::string& path_spec) {
  return Count(
      lib, path_spec, 0x13, [](const Found& f) { return IsCountedDir(f, false); }, {2, 18}, true);
}

std::string GetDir(Library& lib, const std::string& drive) {
  DosFrame frame(lib);
  // Cleared before the call so that a failure cannot leave an earlier result in the shared buffer.
  lib.ResultBuffer.clear();
  pc::Regs r;
  r.ax = 0x4700;
  r.set_dl(DriveNumber(drive));
  r.ds = DosDataSegment(lib);
  r.si = dosbuf::kDirectory;
  const DosOutcome o = DosCall(lib, r);
  if (o == DosOutcome::kCritical) return "";
  if (o == DosOutcome::kFailure) {
    SetDosError(lib, r.ax);
    return "";
  }
  // Service 0x47 returns the directory without drive or leading backslash, so it is put in front;
  // the root comes back empty and yields just "\".
  std::string dir = "\\";
  for (std::uint16_t i = 0; i < 64; ++i) {
    const auto c = static_cast<char>(
        Mem(lib).Read8(DosDataSegment(lib), static_cast<std::uint16_t>(dosbuf::kDirectory + i)));
    if (c == 0) break;
    dir += c;
  }
  lib.ResultBuffer = dir;
  return dir;
}

std::int16_t GetDrive(Library& lib) {
  lib.LibraryErrorNumber = 0;
  pc::Regs r;
  r.ax = 0x1900;
  MachineAccess::Of(lib).Int(0x21, r);
  // Service 0x19 counts from 0 for A, so 2 becomes 67, the code of 'C'.
  return static_cast<std::int16_t>('A' + r.al());
}

std::int16_t LastDrive(Library& lib) {
  lib.LibraryErrorNumber = 0;
  pc::Regs r;
  r.ax = 0x1900;
  MachineAccess::Of(lib).Int(0x21, r);
  const std::uint8_t current = r.al();
  std::uint8_t last = current;
  // Selecting a drive is the probe: DOS keeps the old drive when the new one is invalid, so
  // reading the current drive back shows whether it took. The walk ends at the first gap; from C
  // with D and F present, the result is 'D'.
  for (int d = current + 1; d < 26; ++d) {
    r = pc::Regs{};
    r.ax = 0x0E00;
    r.set_dl(static_cast<std::uint8_t>(d));
    MachineAccess::Of(lib).Int(0x21, r);
    r = pc::Regs{};
    r.ax = 0x1900;
    MachineAccess::Of(lib).Int(0x21, r);
    if (r.al() != d) break;
    last = static_cast<std::uint8_t>(d);
  }
  // The probing really changed the current drive, so the one found at entry is selected again.
  r = pc::Regs{};
  r.ax = 0x0E00;
  r.set_dl(current);
  MachineAccess::Of(lib).Int(0x21, r);
  return static_cast<std::int16_t>('A' + last);
}

void SetDrive(Library& lib, const std::string& drive) {
  lib.LibraryErrorNumber = 0;
  // An empty string would give drive number 0 and, less 1, wrap to 255, so it is refused with 26
  // first.
  if (drive.empty()) {
    SetDosError(lib, 26);
    return;
  }
  const std::uint8_t wanted = static_cast<std::uint8_t>(DriveNumber(drive) - 1);
  pc::Regs r;
  r.ax = 0x0E00;
  r.set_dl(wanted);
  MachineAccess::Of(lib).Int(0x21, r);
  r = pc::Regs{};
  r.ax = 0x1900;
  MachineAccess::Of(lib).Int(0x21, r);
  // Service 0x0E reports no error for a bad drive; only a mismatch on reading back reveals it.
  if (r.al() != wanted) SetDosError(lib, 15);
}

// Uses the get-directory service as the test and ignores the text it leaves in the directory
// buffer.
std::int16_t DriveReady(Library& lib, const std::string& drive) {
  DosFrame frame(lib);
  pc::Regs r;
  r.ax = 0x4700;
  r.set_dl(DriveNumber(drive));
  r.ds = DosDataSegment(lib);
  r.si = dosbuf::kDirectory;
  const DosOutcome o = DosCall(lib, r);
  if (o == DosOutcome::kCritical) return 0;
  if (o == DosOutcome::kFailure) {
    SetDosError(lib, r.ax);
    return 0;
  }
  return -1;
}

void GetDiskInfo(Library& lib, const std::string& drive, std::uint16_t& bytes_per_sector,
                 std::uint16_t& sectors_per_cluster, std::uint16_t& free_clusters,
                 std::uint16_t& total_clusters) {
  DosFrame frame(lib);
  // Zeroed first, so every failure exit leaves all four results at 0.
  bytes_per_sector = sectors_per_cluster = free_clusters = total_clusters = 0;
  pc::Regs r;
  r.ax = 0x3600;
  r.set_dl(DriveNumber(drive));
  if (DosCall(lib, r) == DosOutcome::kCritical) return;
  // Service 0x36 signals an invalid drive by 0xFFFF in AX, which otherwise holds the sectors per
  // cluster.
  if (r.ax == 0xFFFF) {
    SetDosError(lib, 15);
    return;
  }
  sectors_per_cluster = r.ax;
  free_clusters = r.bx;
  bytes_per_sector = r.cx;
  total_clusters = r.dx;
}

namespace {
std::int32_t DiskBytes(Library& lib, const std::string& drive, bool total) {
  std::uint16_t bps, spc, free_clusters, total_clusters;
  GetDiskInfo(lib, drive, bps, spc, free_clusters, total_clusters);
  // GetDiskInfo clears the number on entry, so a nonzero value belongs to this call. A full disk
  // also gives 0 free bytes; the error number tells the two apart.
  if (lib.LibraryErrorNumber) return 0;
  const auto cluster = static_cast<std::uint16_t>(spc * bps);  // a 16-bit product
  // Widening to 32 bits comes before this multiplication: 4 sectors of 512 bytes make a cluster of
  // 2048, and 1000 free clusters give 2,048,000.
  return static_cast<std::int32_t>(std::uint32_t(cluster) *
                                   (total ? total_clusters : free_clusters));
}
}  // namespace

std::int32_t DiskSize(Library& lib, const std::string& drive) {
  return DiskBytes(lib, drive, true);
}

std::int32_t DiskFree(Library& lib, const std::string& drive) {
  return DiskBytes(lib, drive, false);
}

void ReadDirNames(Library& lib, std::vector<std::string>& list) {
  ReadInto(
      lib, list, 0x10, [](const Found& f) { return IsCountedDir(f, true); }, 12,
      [](const Found& f) { return Pad(f.name, 12); }, true);
}

void ReadFileList(Library& lib, std::vector<std::string>& list) {
  ReadInto(
      lib, list, 0x27, [](const Found&) { return true; }, 37,
      [&lib](const Found& f) { return FileListLine(lib, f); }, false);
}

void ReadDirNamesFar(Library& lib, const std::string& path_spec, std::string& buffer) {
  ReadFar(
      lib, path_spec, buffer, 0x13, [](const Found& f) { return IsCountedDir(f, false); }, true);
}

void ReadFileNamesFar(Library& lib, const std::string& path_spec, std::string& buffer) {
  ReadFar(
      lib, path_spec, buffer, 0x27, [](const Found&) { return true; }, false);
}

void GetFileInfo(Library& lib, const std::string& path_spec, FileInfoRecord& record) {
  DosFrame frame(lib);
  if (!MakeAsciizFor(lib, path_spec)) return;
  bool found = false;
  Found first;
  // Mask 0x16 includes directories as well as hidden and system files, so a directory's data can
  // be read too. The first match is taken.
  const SearchEnd end = ForEachMatch(lib, 0x16, [&](const Found& f) {
    first = f;
    found = true;
    return false;
  });
  if (end.critical) return;
  // With the critical case gone, no match means find first failed, so `first_code` is valid. Only
  // the year is zeroed as a mark; the other words keep their old values.
  if (!found) {
    record[0] = 0;
    SetDosError(lib, end.first_code);
    return;
  }
  record[0] = static_cast<std::int16_t>(1980 + (first.date >> 9));
  record[1] = static_cast<std::int16_t>((first.date >> 5) & 15);
  record[2] = static_cast<std::int16_t>(first.date & 31);
  record[3] = static_cast<std::int16_t>(first.time >> 11);
  record[4] = static_cast<std::int16_t>((first.time >> 5) & 63);
  // DOS stores seconds in units of two, so 29 means 58.
  record[5] = static_cast<std::int16_t>((first.time & 31) * 2);
  // The size is split into two words: 70000 gives 4464 low and 1 high. A low word of 32768 or more
  // appears negative and must be taken as unsigned when joining them.
  record[6] = static_cast<std::int16_t>(first.size & 0xFFFF);
  record[7] = static_cast<std::int16_t>(first.size >> 16);
  record[8] = first.attr;
}

std::string GetVolumeLabel(Library& lib, const std::string& drive) {
  DosFrame frame(lib);
  MakeExtendedFcb(lib, 0x08);
  lib.ResultBuffer.clear();
  const std::uint8_t number = DriveNumber(drive);
  const std::uint16_t seg = DosDataSegment(lib);
  // The FCB search below reports failure only as 0xFF, so a named drive is first tried with
  // service 0x47, which supplies a proper error code.
  if (number != 0) {
    pc::Regs r;
    r.ax = 0x4700;
    r.set_dl(number);
    r.ds = seg;
    r.si = dosbuf::kDirectory;
    const DosOutcome o = DosCall(lib, r);
    if (o == DosOutcome::kCritical) return "";
    if (o == DosOutcome::kFailure) {
      SetDosError(lib, r.ax);
      return "";
    }
  }
  // Must follow MakeExtendedFcb, which sets the drive to 0. Byte 7 comes after the 7-byte prefix
  // of an extended FCB.
  Mem(lib).Write8(seg, dosbuf::kFcb + 7, number);
  if (SetLibraryDta(lib) == DosOutcome::kCritical) return "";
  pc::Regs r;
  r.ax = 0x1100;
  r.ds = seg;
  r.dx = dosbuf::kFcb;
  if (DosCall(lib, r) == DosOutcome::kCritical) return "";
  if (r.al() == 0xFF) {
    SetDosError(lib, 2);
    return "";
  }
  std::string label;
  // The result in the transfer area is again an extended FCB: 7 bytes of prefix and the drive byte
  // come first, so the name starts at 8.
  for (std::uint16_t i = 0; i < 11; ++i)
    label +=
        static_cast<char>(Mem(lib).Read8(seg, static_cast<std::uint16_t>(dosbuf::kDta + 8 + i)));
  lib.ResultBuffer = label;
  return label;
}

void CopyFile(Library& lib, const std::string& source, const std::string& target,
              std::string& buffer, std::int16_t& stage) {
  DosFrame frame(lib);
  const std::uint16_t seg = DosDataSegment(lib);
  pc::Memory& m = Mem(lib);
  // Break checking stays off while the copy runs.
  pc::Regs r;
  r.ax = 0x3300;
  MachineAccess::Of(lib).Int(0x21, r);
  // Kept so that the last lines can restore the setting found at entry.
  const std::uint8_t break_setting = r.dl();
  r = pc::Regs{};
  r.ax = 0x3301;
  r.set_dl(0);
  MachineAccess::Of(lib).Int(0x21, r);

  // The buffer's bytes also hold the file names.
  const auto put_name = [&](const std::string& name) {
    // Checked before writing, because the name goes unbounded into memory. The limit equals that
    // of MakeAsciiz, so a target accepted here is accepted there too.
    if (name.empty() || name.size() > 64) {
      SetDosError(lib, 19);
      return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i)
      m.Write8(seg, static_cast<std::uint16_t>(dosbuf::kCopyBuffer + i),
               static_cast<std::uint8_t>(name[i]));
    m.Write8(seg, static_cast<std::uint16_t>(dosbuf::kCopyBuffer + name.size()), 0);
    return true;
  };
  // Only the length of `buffer` is used; the data passes through the copy buffer in program
  // memory. A length of 20000 is cut to 15360 (0x3C00), one of 4096 stays.
  const std::uint16_t length =
      static_cast<std::uint16_t>(std::min<std::size_t>(buffer.size(), dosbuf::kCopyBufferMax));
  bool source_open = false, target_open = false;
  std::uint16_t source_handle = 0, target_handle = 0;
  std::int16_t reached = 0;
  // The lambda lets each failure return early and still reach the closing and restoring steps
  // below.
  [&] {
    if (buffer.size() <= 64) {
      SetDosError(lib, 27);
      return;
    }
    // Set before the step is tried, so a failure leaves the number of the step that failed.
    reached = 1;
    if (!put_name(source)) return;
    pc::Regs o;
    o.ax = 0x3D00;
    o.ds = seg;
    o.dx = dosbuf::kCopyBuffer;
    DosOutcome out = DosCall(lib, o);
    if (out == DosOutcome::kCritical) return;
    if (out == DosOutcome::kFailure) {
      SetDosError(lib, o.ax);
      return;
    }
    source_open = true;
    source_handle = o.ax;
    pc::Regs t;
    t.ax = 0x5700;
    t.bx = source_handle;
    if (DosCall(lib, t) == DosOutcome::kCritical) return;
    // Saved in locals for the end of the copy, when the target receives the source's stamp.
    const std::uint16_t time = t.cx, date = t.dx;

    // Stage 2 covers success as well as failures from here on, so the caller must also look at
    // LibraryErrorNumber.
    reached = 2;
    if (!put_name(target)) return;
    pc::Regs c;
    c.ax = 0x3C00;
    c.cx = 0;
    c.ds = seg;
    c.dx = dosbuf::kCopyBuffer;
    out = DosCall(lib, c);
    if (out == DosOutcome::kCritical) return;
    if (out == DosOutcome::kFailure) {
      // The refinement looks at the name in the path buffer.
      MakeAsciiz(lib, target);
      SetDosError(lib, RefineCreateError(lib, c.ax));
      return;
    }
    target_open = true;
    target_handle = c.ax;
    for (;;) {
      pc::Regs rd;
      rd.ax = 0x3F00;
      rd.bx = source_handle;
      rd.cx = length;
      rd.ds = seg;
      rd.dx = dosbuf::kCopyBuffer;
      out = DosCall(lib, rd);
      if (out == DosOutcome::kCritical) return;
      if (out == DosOutcome::kFailure) {
        SetDosError(lib, rd.ax);
        return;
      }
      const std::uint16_t got = rd.ax;
      // A read of 0 bytes is the end of the file. The stamp is set after the last write, since a
      // later write would date the target anew.
      if (got == 0) {
        pc::Regs st;
        st.ax = 0x5701;
        st.bx = target_handle;
        st.cx = time;
        st.dx = date;
        DosCall(lib, st);
        return;
      }
      pc::Regs wr;
      wr.ax = 0x4000;
      wr.bx = target_handle;
      wr.cx = got;
      wr.ds = seg;
      wr.dx = dosbuf::kCopyBuffer;
      out = DosCall(lib, wr);
      if (out == DosOutcome::kCritical) return;
      if (out == DosOutcome::kFailure) {
        SetDosError(lib, wr.ax);
        return;
      }
      // DOS reports a full disk as a successful call that wrote less than asked, for example 2048
      // of 15360. The internal stage 3 marks the incomplete target for deletion.
      if (wr.ax < got) {
        SetDosError(lib, 21);
        reached = 3;
        return;
      }
    }
  }();
  // The target is opened only after the source, so `target_open` need not be tested outside this
  // block.
  if (source_open) {
    if (target_open) {
      pc::Regs cl;
      cl.ax = 0x3E00;
      cl.bx = target_handle;
      DosCall(lib, cl);
      // Deletion waits until the handle is closed. The name must be written again because file
      // data has overwritten it, and the stage returns to 2, so callers never see 3.
      if (reached == 3) {
        reached = 2;
        put_name(target);
        pc::Regs del;
        del.ax = 0x4100;
        del.ds = seg;
        del.dx = dosbuf::kCopyBuffer;
        DosCall(lib, del);
      }
    }
    pc::Regs cl;
    cl.ax = 0x3E00;
    cl.bx = source_handle;
    DosCall(lib, cl);
  }
  stage = reached;
  r = pc::Regs{};
  r.ax = 0x3301;
  r.set_dl(break_setting);
  MachineAccess::Of(lib).Int(0x21, r);
}

}  // namespace sys
