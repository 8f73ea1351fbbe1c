#include "pc/dos/drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace pc {

namespace fs = std::filesystem;

namespace {
std::optional<std::uint32_t> ParseKib(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return v;
}

// Big enough for any disk of the era; more clusters than a 16-bit count cannot be reported.
constexpr std::uint32_t kMaxKib = 2u * 1024 * 1024 - 1;
constexpr std::uint32_t kMaxClusters = 65524;
// A scan of a huge host folder stops here; the drive then counts as that full.
constexpr int kMaxScannedEntries = 20000;
constexpr int kMaxScannedDepth = 64;

// Adds the clusters of the regular files below an open folder (which it takes over) to
// `clusters`, links not followed; counts every entry in `seen`.
void ClustersBelow(int dir_fd, int depth, int& seen, std::uint32_t cluster_bytes,
                   std::int64_t& clusters) {
  DIR* dir = ::fdopendir(dir_fd);
  if (!dir) {
    ::close(dir_fd);
    return;
  }
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (++seen > kMaxScannedEntries) break;
    struct stat st;
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      clusters += (static_cast<std::int64_t>(st.st_size) + cluster_bytes - 1) / cluster_bytes;
    } else if (S_ISDIR(st.st_mode) && depth < kMaxScannedDepth) {
      const int sub = ::openat(::dirfd(dir), name.c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (sub >= 0) ClustersBelow(sub, depth + 1, seen, cluster_bytes, clusters);
    }
  }
  ::closedir(dir);
}
}  // namespace

const char* DriveOptionsHelp() {
  return "floppy, hard, ram (kind; default hard), label=NAME (volume label, up to 11 "
         "characters), readonly (write-protected), notready (door open), size=KIB (total "
         "size; default 1440 floppy, 65536 hard, 1024 ram), free=KIB (free space at start; "
         "default the size less what the folder holds)";
}

std::optional<std::string> ParseDriveSetting(const std::string& text, DriveConfig& config) {
  config = DriveConfig{};
  std::size_t start = 0;
  bool first = true;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    if (first) {
      config.folder = item;
      first = false;
      continue;
    }
    const auto eq = item.find('=');
    const std::string key = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (key == "floppy" && eq == std::string::npos) {
      config.kind = DriveKind::kFloppy;
    } else if (key == "hard" && eq == std::string::npos) {
      config.kind = DriveKind::kHard;
    } else if (key == "ram" && eq == std::string::npos) {
      config.kind = DriveKind::kRam;
    } else if (key == "readonly" && eq == std::string::npos) {
      config.read_only = true;
    } else if (key == "notready" && eq == std::string::npos) {
      config.not_ready = true;
    } else if (key == "label" && eq != std::string::npos) {
      if (value.size() > 11) return "a volume label has at most 11 characters: " + value;
      config.label.clear();
      for (char c : value) {
        config.label += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      }
    } else if ((key == "size" || key == "free") && eq != std::string::npos) {
      auto kib = ParseKib(value);
      if (!kib || *kib > kMaxKib) return key + "= needs a number of KiB up to 2097151: " + value;
      if (key == "size") {
        config.size_kib = *kib;
      } else {
        config.free_kib = *kib;
      }
    } else {
      return "unknown drive option " + item + " (known: " + DriveOptionsHelp() + ")";
    }
  }
  return std::nullopt;
}

Drive::Drive(char letter, DriveConfig config) : letter_(letter), config_(std::move(config)) {
  door_open_ = config_.not_ready;
  InsertDisk(config_.folder);
}

void Drive::InsertDisk(const std::string& folder) {
  root_.clear();
  folder_.Close();
  current_dir_.clear();
  if (!folder.empty()) {
    std::error_code ec;
    fs::path p = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(p, ec) || !folder_.Open(p.string())) {
      throw std::invalid_argument(std::string("drive ") + letter_ + ": no folder " + folder);
    }
    root_ = p.string();
  }
  config_.folder = folder;
  measured_ = false;
}

void Drive::Measure() {
  if (measured_) return;
  measured_ = true;
  std::uint32_t kib = config_.size_kib;
  if (kib == 0) {
    kib = config_.kind == DriveKind::kFloppy ? 1440
          : config_.kind == DriveKind::kRam  ? 1024
                                             : 65536;
  }
  sectors_per_cluster_ = config_.kind == DriveKind::kHard ? 4 : 1;
  while (std::uint64_t(kib) * 1024 / cluster_bytes() > kMaxClusters && sectors_per_cluster_ < 64)
    sectors_per_cluster_ = static_cast<std::uint16_t>(sectors_per_cluster_ * 2);
  total_clusters_ = static_cast<std::uint16_t>(
      std::min<std::uint64_t>(std::uint64_t(kib) * 1024 / cluster_bytes(), kMaxClusters));
  if (config_.free_kib) {
    free_clusters_ = std::min<std::int64_t>(
        std::int64_t(*config_.free_kib) * 1024 / cluster_bytes(), total_clusters_);
    return;
  }
  std::int64_t used = 0;
  if (folder_.is_open()) {
    int seen = 0;
    const int top = folder_.OpenAt("", O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (top >= 0) ClustersBelow(top, 0, seen, cluster_bytes(), used);
    if (seen > kMaxScannedEntries) used = total_clusters_;
  }
  free_clusters_ = std::max<std::int64_t>(0, total_clusters_ - used);
}

std::uint16_t Drive::sectors_per_cluster() {
  Measure();
  return sectors_per_cluster_;
}

std::uint32_t Drive::cluster_bytes() {
  Measure();
  return 512u * sectors_per_cluster_;
}

std::uint16_t Drive::total_clusters() {
  Measure();
  return total_clusters_;
}

std::int64_t Drive::HostFreeClusters() {
  const auto bytes = folder_.FreeBytes();
  if (!bytes) return total_clusters_;
  return static_cast<std::int64_t>(std::min<std::uint64_t>(*bytes / cluster_bytes(), kMaxClusters));
}

std::uint16_t Drive::free_clusters() {
  Measure();
  const std::int64_t free = std::min(free_clusters_, HostFreeClusters());
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(free, 0, total_clusters_));
}

std::uint32_t Drive::ClustersFor(std::uint64_t bytes) {
  Measure();
  const std::uint64_t cb = 512u * sectors_per_cluster_;
  return static_cast<std::uint32_t>((bytes + cb - 1) / cb);
}

bool Drive::Allocate(std::int64_t clusters) {
  Measure();
  if (clusters > 0 && clusters > free_clusters_) return false;
  free_clusters_ -= clusters;
  if (free_clusters_ > total_clusters_) free_clusters_ = total_clusters_;
  return true;
}

}  // namespace pc
