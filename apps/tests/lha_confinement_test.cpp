// LHA's temporary file, in a drive folder that someone else can write into: a link to a host
// file outside, standing or swapped in while LHA works, is never written through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "apps/tests/lzh_writer.h"
#include "host/session.h"
#include "pc/dos/host_folder.h"
#include "pc/program.h"

namespace {

namespace fs = std::filesystem;
using apps_test::Bytes;
using apps_test::MakeLzh;
using apps_test::ReadFile;
using apps_test::SampleData;
using apps_test::ToBytes;
using apps_test::WriteFile;

constexpr const char* kTemporary = "LHA$$$$$.TMP";

class LhaTemporaryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() /
           ("tbx-lha-link-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    for (const char* d : {"a", "c", "outside"}) fs::create_directories(base / d);
    WriteFile(base / "outside" / "keep.txt", ToBytes("OUTSIDE"));
    std::ofstream(base / "a" / "LHA.EXE") << pc::ProgramRegistry::ProgramFileText("lha");
    std::vector<apps_test::LzhEntry> members;
    for (int i = 0; i < 30; ++i)
      members.push_back({"M" + std::to_string(i) + ".DAT", SampleData(300, i), "-lh5-", 0});
    WriteFile(base / "a" / "T.LZH", MakeLzh(members));
  }
  void TearDown() override {
    pc::SetHostFileSystemHooks({});
    fs::remove_all(base);
  }
  // `lha e A:T C:\`; returns its exit code from the event log (-1 if none).
  int Extract() {
    host::SessionOptions options;
    options.frontend = "headless";
    options.program = "lha";
    options.args = {"e", "A:T", "C:\\"};
    options.max_seconds = 600;
    EXPECT_FALSE(options.settings.Set("drive.A", (base / "a").string() + ",floppy"));
    EXPECT_FALSE(options.settings.Set("drive.C", (base / "c").string()));
    EXPECT_FALSE(options.settings.Set("cd", "A:\\"));
    const auto result = host::RunSession(options);
    screen = result.screen;
    const auto at = result.log.rfind("lha ");
    return at == std::string::npos ? -1 : std::atoi(result.log.c_str() + at + 4);
  }
  void Relink(const fs::path& target) {
    const fs::path link = base / "c" / ".relink";
    fs::remove(link);
    fs::create_symlink(target, link);
    fs::rename(link, base / "c" / kTemporary);
  }

  fs::path base;
  std::string screen;
};

TEST_F(LhaTemporaryFile, ALinkOutSwappedInBeforeEachOpenIsNeverWrittenThrough) {
  int swaps = 0;
  pc::HostFileSystemHooks hooks;
  hooks.before_open = [&](std::string_view rel) {
    if (rel != kTemporary) return;
    ++swaps;
    Relink(base / "outside" / "keep.txt");
  };
  pc::SetHostFileSystemHooks(hooks);
  EXPECT_EQ(Extract(), 1) << screen;
  pc::SetHostFileSystemHooks({});
  EXPECT_GE(swaps, 30);
  EXPECT_EQ(ReadFile(base / "outside" / "keep.txt"), ToBytes("OUTSIDE"));
  EXPECT_FALSE(fs::exists(base / "c" / "M0.DAT"));
}

TEST_F(LhaTemporaryFile, ALinkFlippingBetweenInsideAndOutsideIsNeverWrittenThrough) {
  WriteFile(base / "c" / "inner.tmp", {});
  std::atomic<bool> stop{false};
  std::atomic<int> flips{0};
  std::thread flipper([&] {
    while (!stop) {
      Relink("inner.tmp");
      Relink(base / "outside" / "keep.txt");
      ++flips;
    }
  });
  while (flips < 20) std::this_thread::yield();
  // Twenty runs of thirty members: six hundred creations of the temporary file.
  for (int run = 0; run < 20; ++run) {
    Extract();
    ASSERT_EQ(ReadFile(base / "outside" / "keep.txt"), ToBytes("OUTSIDE")) << "run " << run;
  }
  stop = true;
  flipper.join();
  EXPECT_EQ(std::distance(fs::directory_iterator(base / "outside"), fs::directory_iterator()), 1);
}

}  // namespace
