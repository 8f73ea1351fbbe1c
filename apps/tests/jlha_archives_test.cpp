// Archives made by jlha, an independent LHA, with members of real size (empty, around the
// 64 KiB of one DOS write, and megabytes) in every method and header level it writes: LHA.EXE
// and the installer must put every member onto the disk byte for byte, with its date.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/lha/lzh_archive.h"
#include "apps/tests/lzh_writer.h"
#include "apps/tests/program_session.h"
#include "pc/program.h"

namespace {

namespace fs = std::filesystem;
using apps_test::Bytes;
using apps_test::ReadFile;
using apps_test::WriteFile;

struct Archive {
  const char* name;
  const char* options;  // jlha's: header level, then the method ("z" stores)
  const char* method;   // what its compressed members must carry
  int level;
  bool big;  // holds the megabyte member
};

const std::vector<Archive> kArchives = {
    {"Z0.LZH", "0z", "-lh0-", 0, true},   {"Z2.LZH", "2z", "-lh0-", 2, false},
    {"L51.LZH", "1o5", "-lh5-", 1, true}, {"L62.LZH", "2o6", "-lh6-", 2, false},
    {"L70.LZH", "0o7", "-lh7-", 0, true}, {"L71.LZH", "1o7", "-lh7-", 1, false},
};

const char* const kBigMember = "BIG.BIN";
// Every member's date: 2001-02-03 04:05:06 UTC.
constexpr time_t kMemberTime = 981173106;

std::string Directory(const Archive& a) {
  const std::string name = a.name;
  return name.substr(0, name.find('.'));
}

class JlhaArchives : public ::testing::Test {
 protected:
  // The members and the archives, made once for the tests of this file.
  static void SetUpTestSuite() {
    have_jlha = std::system("command -v jlha >/dev/null 2>&1") == 0;
    if (!have_jlha) return;
    root = fs::temp_directory_path() / ("tbx-jlha-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "files");
    fs::create_directories(root / "disk");
    members = {{"EMPTY.DAT", {}},
               {"F65535.BIN", apps_test::SampleData(65535, 1)},
               {"F65536.BIN", apps_test::SampleData(65536, 2)},
               {"F200000.BIN", apps_test::SampleData(200000, 3)},
               {kBigMember, apps_test::SampleData(3u << 20, 4)}};
    for (const auto& [name, data] : members) {
      WriteFile(root / "files" / name, data);
      const timespec times[2] = {{kMemberTime, 0}, {kMemberTime, 0}};
      ::utimensat(AT_FDCWD, (root / "files" / name).c_str(), times, 0);
    }
    WriteInstallationFiles(root / "disk");
    // jlha is slow to start: all archives at once. Its DOS stamps (levels 0 and 1) are in local
    // time, which TZ makes the UTC that DOS reads host times as.
    std::string command = "export TZ=UTC; cd '" + (root / "files").string() + "' && (";
    for (const Archive& a : kArchives) {
      command += std::string("jlha a") + a.options + "q '" + (root / "disk" / a.name).string() +
                 "' EMPTY.DAT F65535.BIN F65536.BIN F200000.BIN" +
                 (a.big ? std::string(" ") + kBigMember : "") + " >/dev/null 2>&1 & ";
    }
    command += "wait)";
    made = std::system(command.c_str()) == 0;
    // wait ends well whatever the runs did: only the archives show that jlha wrote them.
    for (const Archive& a : kArchives) {
      std::error_code error;
      const std::uintmax_t size = fs::file_size(root / "disk" / a.name, error);
      made = made && !error && size > 0;
    }
  }
  // One program whose disks are the archives, all on this one floppy.
  static void WriteInstallationFiles(const fs::path& disk) {
    std::string inf =
        "1\r\n\"TBX Grundprogramme\",12.5\r\n" + std::to_string(kArchives.size()) + "\r\n";
    for (const Archive& a : kArchives)
      inf += "\"Disk " + Directory(a) + "\",\"x\",\"C:\\TBX\\" + Directory(a) + "\",1,\"" + a.name +
             "\",\"\",\"\"\r\n";
    std::ofstream(disk / "INSTALL.INF", std::ios::binary) << inf;
    std::ofstream(disk / "INSTALL.QVT", std::ios::binary) << "1\r\n\"TBX 1-1\"\r\n";
    std::ofstream(disk / "INSTALL.EXE") << pc::ProgramRegistry::ProgramFileText("install");
    std::ofstream(disk / "LHA.EXE") << pc::ProgramRegistry::ProgramFileText("lha");
  }
  static void TearDownTestSuite() {
    if (!root.empty()) fs::remove_all(root);
  }

  void SetUp() override {
    if (!have_jlha) GTEST_SKIP() << "jlha is not installed (scripts/install-deps.sh)";
    ASSERT_TRUE(made) << "jlha failed";
    hard = root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(hard);
  }
  void TearDown() override { fs::remove_all(hard); }

  static bool Holds(const Archive& a, const std::string& member) {
    return a.big || member != kBigMember;
  }

  // Every member of every archive, extracted into C:\ and the archive's name.
  void ExpectEveryMemberWhole(const fs::path& under) {
    for (const Archive& a : kArchives) {
      for (const auto& [name, data] : members) {
        if (!Holds(a, name)) continue;
        const fs::path file = under / Directory(a) / name;
        ASSERT_TRUE(fs::exists(file)) << a.name << " " << name;
        EXPECT_TRUE(ReadFile(file) == data) << a.name << " " << name << " differs";
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, kMemberTime) << a.name << " " << name << " lost its date";
      }
    }
  }

  static inline bool have_jlha = false, made = false;
  static inline fs::path root;
  static inline std::vector<std::pair<std::string, Bytes>> members;
  fs::path hard;
};

TEST_F(JlhaArchives, LhaExtractsEveryMemberWhole) {
  for (const Archive& a : kArchives) {
    SCOPED_TRACE(a.name);
    // jlha wrote what was asked of it.
    const auto listing = apps::lha::ReadListing(ReadFile(root / "disk" / a.name));
    EXPECT_EQ(listing.error, "");
    EXPECT_EQ(listing.members.size(), a.big ? 5u : 4u);
    for (const auto& m : listing.members) {
      EXPECT_EQ(m.level, a.level) << m.name;
      if (m.original_size > 0) {
        EXPECT_EQ(m.method, a.method) << m.name;
      }
    }

    fs::create_directories(hard / Directory(a));
    host::SessionOptions options;
    options.frontend = "headless";
    options.program = "lha";
    options.args = {"e", std::string("D:") + a.name, "C:\\" + Directory(a) + "\\"};
    options.max_seconds = 3600;
    EXPECT_FALSE(options.settings.Set("drive.C", hard.string()));
    EXPECT_FALSE(options.settings.Set("drive.D", (root / "disk").string()));
    EXPECT_FALSE(options.settings.Set("cd", "D:\\"));
    const auto result = host::RunSession(options);
    EXPECT_EQ(result.error, "");
    EXPECT_NE(result.log.find("end lha 0"), std::string::npos) << result.screen;
  }
  ExpectEveryMemberWhole(hard);
}

TEST_F(JlhaArchives, InstallPutsEveryFileOntoTheTarget) {
  apps::testing::RunOptions options;
  options.settings = {{"drive.A", (root / "disk").string() + ",floppy,label=TBX 1-1"},
                      {"drive.C", hard.string() + ",size=60000,free=50000"},
                      {"cd", "A:\\"}};
  options.max_seconds = 7200;
  // Entry 2, "Beginn", source A:, the proposed target; every disk is in A: already.
  const auto run =
      apps::testing::RunProgram("install", "{Enter}{Enter}{Enter}{Enter}{Esc}", options);
  EXPECT_NE(run.result.log.find("end install 0"), std::string::npos) << run.result.screen;
  ExpectEveryMemberWhole(hard / "TBX");
}

}  // namespace
