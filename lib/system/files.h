// Files, directories and drives: the DOS routines the programs use to look at drives and
// directories, to test and count files, to list names for their choosers and to copy files.
// Every routine that touches a disk runs inside the guarded frame of dos_call.h and reports a
// failure through LibraryErrorNumber and its failure value. A drive argument is a string whose
// first character is the drive letter; an empty string means the current drive.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/system/library.h"

namespace sys {

// Nine words: year, month, day, hour, minute, second, size low, size high, attribute.
using FileInfoRecord = std::array<std::int16_t, 9>;

void ChangeDir(Library& lib, const std::string& path);
void MakeDir(Library& lib, const std::string& path);
// -1 when a file (attributes 0x27) matches the search path, else 0.
std::int16_t FileExists(Library& lib, const std::string& path_spec);
std::int16_t FileCount(Library& lib, const std::string& path_spec);
// Subdirectories whose attribute is exactly 0x10 (DirCount) or has 0x10 (DirCountAll).
std::int16_t DirCount(Library& lib, const std::string& path_spec);
std::int16_t DirCountAll(Library& lib, const std::string& path_spec);
// "\" and the drive's current directory ("\TBX"); "" on failure.
std::string GetDir(Library& lib, const std::string& drive);
// The character code of the current drive letter ("A" = 65).
std::int16_t GetDrive(Library& lib);
// The character code of the highest drive letter selectable from the current one on.
std::int16_t LastDrive(Library& lib);
void SetDrive(Library& lib, const std::string& drive);
// -1 when the drive's current directory can be read, else 0 with the number.
std::int16_t DriveReady(Library& lib, const std::string& drive);
void GetDiskInfo(Library& lib, const std::string& drive, std::uint16_t& bytes_per_sector,
                 std::uint16_t& sectors_per_cluster, std::uint16_t& free_clusters,
                 std::uint16_t& total_clusters);
std::int32_t DiskSize(Library& lib, const std::string& drive);
std::int32_t DiskFree(Library& lib, const std::string& drive);
// Element 0 holds the search path; elements 1, 2, ... receive the names (each element at
// least 12 characters long; ReadFileList: lines of 37 characters).
void ReadDirNames(Library& lib, std::vector<std::string>& list);
void ReadFileList(Library& lib, std::vector<std::string>& list);
// The names, blank-padded to 12, back to back in `buffer` (never beyond its length).
void ReadDirNamesFar(Library& lib, const std::string& path_spec, std::string& buffer);
void ReadFileNamesFar(Library& lib, const std::string& path_spec, std::string& buffer);
void GetFileInfo(Library& lib, const std::string& path_spec, FileInfoRecord& record);
// The volume label's 11 characters as stored, or "".
std::string GetVolumeLabel(Library& lib, const std::string& drive);
// Copies source to target through `buffer` (longer than 64 characters); `stage` tells how
// far it got: 0 buffer too short, 1 source not opened, 2 target reached.
void CopyFile(Library& lib, const std::string& source, const std::string& target,
              std::string& buffer, std::int16_t& stage);

}  // namespace sys
