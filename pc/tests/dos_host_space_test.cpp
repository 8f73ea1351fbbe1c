// A drive on a host file system that fills up: DOS gives what a full disk gives, a short
// write, and never reports more free space than the host has. The host's write and its free
// space are stood in for, so that no small file system has to be mounted.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/host_folder.h"
#include "pc/machine.h"
#include "pc/tests/dos_test_util.h"

namespace {

using pc::testing::TempDir;
namespace dos = pc::dos;

struct HostDisk : ::testing::Test {
  void TearDown() override { pc::SetHostFileSystemHooks({}); }
  // A machine with C: on the folder, emptied.
  std::unique_ptr<pc::Machine> MakeMachine(const std::string& c_options = "") {
    for (const auto& e : std::filesystem::directory_iterator(c.path()))
      std::filesystem::remove_all(e.path());
    pc::Settings s;
    EXPECT_FALSE(s.Set("drive.C", c.path() + c_options));
    return std::make_unique<pc::Machine>(s);
  }
  TempDir c;
};

TEST_F(HostDisk, AHostWriteOutOfSpaceIsAShortWriteAndOtherErrorsKeepTheirCode) {
  struct Case {
    int error;           // what the host's write fails with after `room` bytes
    std::uint16_t code;  // DOS's error of the write that meets it
    std::uint16_t count;
  } cases[] = {
      {ENOSPC, dos::kOk, 1000},
      {EDQUOT, dos::kOk, 1000},
      {EFBIG, dos::kOk, 1000},
      {EIO, dos::kOk, 1000},  // what went before it counts; the next write fails
  };
  for (const Case& k : cases) {
    std::size_t room = 1000;
    pc::HostFileSystemHooks hooks;
    hooks.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
      if (room == 0) {
        errno = k.error;
        return -1;
      }
      const std::size_t n = std::min(size, std::min<std::size_t>(room, 300));
      room -= n;
      return ::write(fd, data, n);
    };
    pc::SetHostFileSystemHooks(hooks);
    auto machine = MakeMachine();
    pc::Dos& d = *machine->Attachment<pc::Dos>();
    dos::DiskSpace before, after;
    ASSERT_EQ(d.GetFreeSpace(3, before), 0);
    std::uint16_t h, n = 0;
    ASSERT_EQ(d.Create("C:\\FULL.DAT", 0, h), 0);
    EXPECT_EQ(d.Write(h, std::vector<std::uint8_t>(3000, 'x'), n), k.code) << k.error;
    EXPECT_EQ(n, k.count) << k.error;
    const bool disk_full = k.error != EIO;
    EXPECT_EQ(d.Write(h, std::vector<std::uint8_t>(10, 'y'), n),
              disk_full ? dos::kOk : dos::kAccessDenied)
        << k.error;
    EXPECT_EQ(n, 0) << k.error;
    ASSERT_EQ(d.Close(h), 0);
    EXPECT_EQ(c.Read("FULL.DAT"), std::string(1000, 'x'));
    // Only the clusters that were written are taken.
    ASSERT_EQ(d.GetFreeSpace(3, after), 0);
    EXPECT_EQ(before.free_clusters - after.free_clusters, 1) << k.error;
  }
}

TEST_F(HostDisk, FreeSpaceIsNeverMoreThanTheHostHas) {
  struct Case {
    const char* options;
    std::uint64_t host_free;  // bytes
    std::uint16_t free_clusters;
  } cases[] = {
      {"", 10 * 2048 + 100, 10},             // a hard disk's clusters are 2048 bytes
      {"", 0, 0},                            // a full host file system
      {",free=1000", 1ull << 40, 500},       // the drive's own setting is less
      {",floppy,free=2", 1u << 20, 4},       // 512-byte clusters
      {",floppy,free=1440", 3000, 5},        // whole clusters only
      {",size=2097151", 1ull << 40, 65524},  // as many as a 16-bit count takes
  };
  for (const Case& k : cases) {
    pc::HostFileSystemHooks hooks;
    hooks.free_bytes = [&](int) { return std::optional<std::uint64_t>(k.host_free); };
    pc::SetHostFileSystemHooks(hooks);
    auto machine = MakeMachine(k.options);
    pc::Dos& d = *machine->Attachment<pc::Dos>();
    dos::DiskSpace space;
    ASSERT_EQ(d.GetFreeSpace(3, space), 0);
    EXPECT_EQ(space.free_clusters, k.free_clusters) << k.options << " " << k.host_free;
    // A write takes no more than that.
    std::uint16_t h, n = 0;
    ASSERT_EQ(d.Create("C:\\BIG.DAT", 0, h), 0);
    EXPECT_EQ(d.Write(h, std::vector<std::uint8_t>(30000, 'x'), n), 0);
    const std::uint32_t cluster = std::uint32_t(space.sectors_per_cluster) * 512;
    EXPECT_EQ(n, std::min<std::uint32_t>(30000, k.free_clusters * cluster)) << k.options;
    d.Close(h);
  }
}

}  // namespace
