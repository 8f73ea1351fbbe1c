#include "host/package/drive_c_layout.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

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

// Every file below `dir`, by its relative path, with its contents.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = Read(entry);
  }
  return files;
}

// A small package: files at the top and in nested folders.
void WriteTemplate(const fs::path& dir) {
  Write(dir / "AUTOEXEC.BAT", "MORV\r\n");
  Write(dir / "TBX/INHALT.EXE", "inhalt program\r\n");
  Write(dir / "TBX/EWIGBEST.LST", "default\r\n");
  Write(dir / "TBX/KP01/SEITE1.DAT", "first page, all of it\r\n");
  Write(dir / "TBX/KP01/SEITE2.DAT", "second page, all of it\r\n");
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

// A first start that stops part-way through the third file (the disk full, or the process
// killed) leaves only whole files under names DOS can see, and the next start completes the copy
// and clears away what the killed one left.
TEST_F(DriveCLayout, AnInterruptedCopyIsCompletedByTheNextStart) {
  struct Stop {};
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "disk full");
    const fs::path package = root / "template";
    const fs::path user = root / (killed ? "killed" : "full");
    WriteTemplate(package);
    int copied = 0;
    auto stopping = [&](const std::string& from, const std::string& to, std::error_code& ec) {
      if (++copied < 3) return host::CopyWholeFile(from, to, ec);
      const std::string text = Read(from);
      Write(to, text.substr(0, text.size() / 2));
      if (killed) throw Stop{};
      ec = std::make_error_code(std::errc::no_space_on_device);
      return false;
    };
    if (killed) {
      EXPECT_THROW(host::CopyMissingFiles(package.string(), user.string(), stopping), Stop);
    } else {
      EXPECT_NE(host::CopyMissingFiles(package.string(), user.string(), stopping), "");
    }
    const auto whole = Tree(package);
    int seen = 0;
    for (const auto& [path, text] : Tree(user)) {
      if (fs::path(path).filename().string().starts_with(".")) {
        // Left by the killed start; it grows old.
        fs::last_write_time(user / path, fs::file_time_type::clock::now() - std::chrono::hours(2));
        continue;
      }
      EXPECT_EQ(text, whole.at(path)) << path;
      ++seen;
    }
    EXPECT_EQ(seen, 2);

    ASSERT_EQ(host::CopyMissingFiles(package.string(), user.string()), "");
    EXPECT_EQ(Tree(user), whole);
  }
}

// A file that another start, or the user, puts in place while this start copies that very file
// stays as it is, and is no error.
TEST_F(DriveCLayout, AFileThatAppearsMeanwhileIsKept) {
  const fs::path package = root / "template";
  const fs::path user = root / "user";
  WriteTemplate(package);
  auto racing = [&](const std::string& from, const std::string& to, std::error_code& ec) {
    const std::string rel = fs::relative(from, package).string();
    Write(user / rel, "meanwhile " + rel);
    return host::CopyWholeFile(from, to, ec);
  };
  ASSERT_EQ(host::CopyMissingFiles(package.string(), user.string(), racing), "");
  std::map<std::string, std::string> expected;
  for (const auto& [path, text] : Tree(package)) expected[path] = "meanwhile " + path;
  EXPECT_EQ(Tree(user), expected);
}

// Several tbx started at once on a fresh folder all reach the menu on a whole drive C.
TEST_F(DriveCLayout, StartsAtOnceOnAFreshFolderAllReachTheMenu) {
  const std::string tbx = std::string(TBX_BINARY_DIR) + "/host/tbx";
  const fs::path package = fs::path(TBX_BINARY_DIR) / "package" / "C";
  for (int round = 0; round < 3; ++round) {
    const fs::path home = root / ("home" + std::to_string(round));
    std::vector<pid_t> starts;
    for (int i = 0; i < 8; ++i) {
      const std::string screen =
          (root / ("screen" + std::to_string(round) + "-" + std::to_string(i))).string();
      const pid_t pid = fork();
      if (pid == 0) {
        setenv("TBX_HOME", home.c_str(), 1);
        unsetenv("TBX_PACKAGE_DIR");
        execl(tbx.c_str(), tbx.c_str(), "--frontend", "headless", "--keys",
              "{wait 5}{Esc}{Esc}{wait 20}", "--screen", screen.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
      }
      starts.push_back(pid);
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
      int status = 0;
      waitpid(starts[i], &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "start " << i << " " << status;
      const std::string screen =
          Read(root / ("screen" + std::to_string(round) + "-" + std::to_string(i)));
      EXPECT_NE(screen.find("QV-Arbeitsgruppe Chemie - TBX-Software"), std::string::npos)
          << "start " << i << "\n"
          << screen;
    }
    auto user = Tree(home);
    for (const auto& [path, text] : Tree(package)) EXPECT_EQ(user[path], text) << path;
  }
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
