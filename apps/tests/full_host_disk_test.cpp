// Drive C on a host file system that has run full (its write and free space stood in for): a
// program meets DOS's disk full, error 61, and DIR tells the free space the host has.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/tests/program_session.h"
#include "host/session.h"
#include "pc/dos/host_folder.h"

namespace {

namespace fs = std::filesystem;

class FullHostDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("tbx-full-host-" + std::to_string(::getpid()) + "-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    full.write = [](int, const void*, std::size_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    };
    pc::SetHostFileSystemHooks(full);
  }
  void TearDown() override {
    pc::SetHostFileSystemHooks({});
    fs::remove_all(folder);
  }
  fs::path folder;
  pc::HostFileSystemHooks full;
};

TEST_F(FullHostDisk, SavingTheHighScoresSaysDiskFullAndKeepsTheList) {
  const std::string stored = "Anna\r\n 1 \r\n 0 \r\n 12 \r\n";
  std::ofstream(folder / "EWIGBEST.LST", std::ios::binary) << stored;
  apps::testing::RunOptions options;
  options.settings = {{"drive.C", folder.string()}, {"cd", "C:\\"}};
  const auto run = apps::testing::RunProgram("elemente", "a{Enter}{Esc}xTom{Enter}{Esc}j", options);
  EXPECT_EQ(run.Row(22), "Speichern nicht möglich (Fehler 61).");
  std::ifstream in(folder / "EWIGBEST.LST", std::ios::binary);
  std::ostringstream list;
  list << in.rdbuf();
  EXPECT_EQ(list.str(), stored);
}

TEST_F(FullHostDisk, DirTellsTheFreeSpaceOfTheHost) {
  full.free_bytes = [](int) { return std::optional<std::uint64_t>(1000); };
  pc::SetHostFileSystemHooks(full);
  std::ofstream(folder / "A.TXT") << "a";
  host::SessionOptions options;
  options.frontend = "headless";
  options.keys = "DIR{Enter}";
  ASSERT_FALSE(options.settings.Set("drive.C", folder.string()));
  const host::SessionResult result = host::RunSession(options);
  EXPECT_NE(result.screen.find("                            0 bytes free"), std::string::npos)
      << result.screen;
}

}  // namespace
