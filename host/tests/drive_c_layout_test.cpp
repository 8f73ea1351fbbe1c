#include "host/package/drive_c_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pc/program.h"
#include "pc/settings.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class DriveCLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("tbx-layout-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(DriveCLayout, ProgramFilesOnlyForBuiltProgramsAndDataCopied) {
  Write(root / "src/package/drive_c/AUTOEXEC.BAT", "MORV\r\n");
  Write(root / "src/data/quiz.txt", "x\r\n");
  Write(root / "src/package/manifest.txt",
        "# comment\nprogram TBX/KP14/MASSQUIZ.EXE massquiz\nprogram TBX/EQSOLVE.EXE eqsolve\n"
        "copy TBX/KP11/Fundquiz.txt data/quiz.txt\n");
  pc::ProgramRegistry programs;
  programs.Add("massquiz", [] { return nullptr; });
  ASSERT_EQ(host::BuildDriveC((root / "src").string(), (root / "src/package/manifest.txt").string(),
                              (root / "C").string(), programs),
            "");
  EXPECT_EQ(Read(root / "C/AUTOEXEC.BAT"), "MORV\r\n");
  EXPECT_EQ(pc::ProgramRegistry::ProgramNameFromFile(Read(root / "C/TBX/KP14/MASSQUIZ.EXE")),
            "massquiz");
  EXPECT_FALSE(fs::exists(root / "C/TBX/EQSOLVE.EXE"));
  EXPECT_EQ(Read(root / "C/TBX/KP11/Fundquiz.txt"), "x\r\n");

  Write(root / "src/package/manifest.txt", "frobnicate A B\n");
  EXPECT_NE(host::BuildDriveC((root / "src").string(), (root / "src/package/manifest.txt").string(),
                              (root / "C").string(), programs),
            "");
}

TEST_F(DriveCLayout, UserDriveKeepsItsFilesAndGetsNewOnes) {
  Write(root / "template/TBX/EWIGBEST.LST", "default\r\n");
  Write(root / "template/TBX/NEW.EXE", "new\r\n");
  Write(root / "user/TBX/EWIGBEST.LST", "pupil scores\r\n");
  ASSERT_EQ(host::CopyMissingFiles((root / "template").string(), (root / "user").string()), "");
  EXPECT_EQ(Read(root / "user/TBX/EWIGBEST.LST"), "pupil scores\r\n");
  EXPECT_EQ(Read(root / "user/TBX/NEW.EXE"), "new\r\n");
  EXPECT_NE(host::CopyMissingFiles((root / "missing").string(), (root / "user").string()), "");
}

TEST_F(DriveCLayout, PrepareUserDriveMakesItDriveC) {
  Write(root / "template/AUTOEXEC.BAT", "MORV\r\n");
  setenv("TBX_PACKAGE_DIR", (root / "template").c_str(), 1);
  setenv("TBX_HOME", (root / "home").c_str(), 1);
  pc::Settings settings;
  EXPECT_EQ(host::PrepareUserDriveC(settings), "");
  EXPECT_EQ(settings.Get("drive.C"), (root / "home").string() + ",hard");
  EXPECT_EQ(Read(root / "home/AUTOEXEC.BAT"), "MORV\r\n");
  unsetenv("TBX_PACKAGE_DIR");
  unsetenv("TBX_HOME");
}

TEST_F(DriveCLayout, ThePackageLiesBesideTheBinary) {
  // The tests run in the build tree: its package/C.
  EXPECT_EQ(fs::path(host::PackageTemplateFolder()),
            (fs::path(TBX_BINARY_DIR) / "package" / "C").lexically_normal());
  // Installed, bin/ beside share/tbx/C; that is also the place named when nothing is there.
  const std::string bin = (root / "bin").string();
  EXPECT_EQ(host::PackageFolderBeside(bin), (root / "share/tbx/C").string());
  fs::create_directories(root / "package/C");
  EXPECT_EQ(host::PackageFolderBeside(bin), (root / "package/C").string());
  fs::create_directories(root / "share/tbx/C");
  EXPECT_EQ(host::PackageFolderBeside(bin), (root / "share/tbx/C").string());
}

}  // namespace
