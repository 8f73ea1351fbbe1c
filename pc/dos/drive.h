// A DOS drive on a host folder: its kind, label, write protection, door and disk, and the space
// it reports. A drive reports a configured size, and its free space goes down and up as DOS
// allocates and releases clusters; it never reports more free space than the host has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/dos/host_folder.h"

namespace pc {

enum class DriveKind { kFloppy, kHard, kRam };

struct DriveConfig {
  std::string folder;  // host folder; empty: no disk in the drive
  DriveKind kind = DriveKind::kHard;
  std::string label;                      // volume label, up to 11 characters; empty: none
  bool read_only = false;                 // write-protected
  bool not_ready = false;                 // door open
  std::uint32_t size_kib = 0;             // 0: the kind's usual size
  std::optional<std::uint32_t> free_kib;  // free space at start; default: size minus the used
};

// Parses "DIR[,OPTION...]" with the options floppy, hard, ram, label=NAME, readonly, notready,
// size=KIB, free=KIB; returns an error text.
std::optional<std::string> ParseDriveSetting(const std::string& text, DriveConfig& config);
// The option list for the help texts.
const char* DriveOptionsHelp();

class Drive {
 public:
  Drive(char letter, DriveConfig config);

  char letter() const { return letter_; }
  DriveKind kind() const { return config_.kind; }
  const std::string& label() const { return config_.label; }
  // Another disk carries another label (upper case, up to 11 characters).
  void set_label(const std::string& label) { config_.label = label; }
  // The host folder's canonical path ("" without a disk).
  const std::string& root() const { return root_; }
  // The host folder, held open while the disk is in.
  const HostFolder& folder() const { return folder_; }
  bool has_disk() const { return !root_.empty(); }
  bool ready() const { return has_disk() && !door_open_; }
  bool write_protected() const { return config_.read_only; }
  void set_write_protected(bool on) { config_.read_only = on; }
  void set_door_open(bool open) { door_open_ = open; }
  bool door_open() const { return door_open_; }
  // Puts another disk in (a host folder, empty for none); the current directory goes to the root.
  void InsertDisk(const std::string& folder);

  // The current directory, "" for the root, else "TBX\\KP14" in upper case.
  const std::string& current_dir() const { return current_dir_; }
  void set_current_dir(const std::string& dir) { current_dir_ = dir; }

  // Geometry and space, in the units of service 0x36 (measured at first use).
  std::uint16_t bytes_per_sector() const { return 512; }
  std::uint16_t sectors_per_cluster();
  std::uint32_t cluster_bytes();
  std::uint16_t total_clusters();
  std::uint16_t free_clusters();
  std::uint32_t ClustersFor(std::uint64_t bytes);
  // Takes or gives back clusters as a file grows or shrinks; false when the disk is full.
  bool Allocate(std::int64_t clusters);

 private:
  void Measure();
  std::int64_t HostFreeClusters();

  char letter_;
  DriveConfig config_;
  std::string root_;
  HostFolder folder_;
  bool door_open_ = false;
  std::string current_dir_;
  std::uint16_t sectors_per_cluster_ = 1;
  std::uint16_t total_clusters_ = 0;
  std::int64_t free_clusters_ = 0;
  bool measured_ = false;
};

}  // namespace pc
