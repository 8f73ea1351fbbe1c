#include "host/package/drive_c_layout.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "host/tests/shell_output.h"
#include "pc/program.h"
#include "pc/settings.h"

namespace fs = std::filesystem;

namespace {

// Makes the folders above the file as needed and replaces a file that is already there.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Every file below `dir`, by its relative path, with its contents.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir).string()] = host_test::FileText(entry);
  }
  return files;
}

// The paths of what `dir` holds.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().string());
  return names;
}

// A small package: files at the top and in nested folders.
void WriteTemplate(const fs::path& dir) {
  // The interrupted copy stops at the third file, so the template needs at least three. The walk's
  // order decides which one that is.
  Write(dir / "AUTOEXEC.BAT", "MORV\r\n");
  Write(dir / "TBX/INHALT.EXE", "inhalt program\r\n");
  Write(dir / "TBX/EWIGBEST.LST", "default\r\n");
  Write(dir / "TBX/KP01/SEITE1.DAT", "first page, all of it\r\n");
  Write(dir / "TBX/KP01/SEITE2.DAT", "second page, all of it\r\n");
}

class DriveCLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps tests that run at the same time apart. The same seed gives the same
    // path again, so whatever an earlier run left there is removed first.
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
  EXPECT_EQ(host_test::FileText(root / "C/AUTOEXEC.BAT"), "MORV\r\n");
  EXPECT_EQ(pc::ProgramRegistry::ProgramNameFromFile(
                host_test::FileText(root / "C/TBX/KP14/MASSQUIZ.EXE")),
            "massquiz");
  EXPECT_FALSE(fs::exists(root / "C/TBX/EQSOLVE.EXE"));
  EXPECT_EQ(host_test::FileText(root / "C/TBX/KP11/Fundquiz.txt"), "x\r\n");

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
  EXPECT_EQ(host_test::FileText(root / "user/TBX/EWIGBEST.LST"), "pupil scores\r\n");
  EXPECT_EQ(host_test::FileText(root / "user/TBX/NEW.EXE"), "new\r\n");
  EXPECT_NE(host::CopyMissingFiles((root / "missing").string(), (root / "user").string()), "");
}

// The ways a part file can be made and placed, each as it works where the file system has it.
const std::vector<std::pair<const char*, host::PartWay>> kPartWays = {
    {"nameless", host::PartWay::kNameless},
    {"hard link", host::PartWay::kHardLink},
    {"rename without replacing", host::PartWay::kRenameNoReplace},
    {"check, then rename", host::PartWay::kCheckThenRename},
};

bool NamelessFilesIn(const fs::path& dir) {
  if (::access("/proc/self/fd", F_OK) != 0) return false;
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

host::FirstStartSeams Seams(host::PartWay way, host::FileCopy copy = host::CopyWholeFile) {
  host::FirstStartSeams seams;
  seams.copy = std::move(copy);
  seams.part.way = way;
  return seams;
}

// A first start that stops part-way through the third file (the disk full, or the process
// killed) leaves only whole files under names DOS can see, and the next start completes the copy
// and clears away what the killed one left.
TEST_F(DriveCLayout, AnInterruptedCopyIsCompletedByTheNextStart) {
  for (const auto& [way_name, way] : kPartWays) {
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(std::string(killed ? "killed, " : "disk full, ") + way_name);
      const fs::path package = root / "template";
      const fs::path user = root / (std::string(killed ? "killed " : "full ") + way_name);
      WriteTemplate(package);
      int copied = 0;
      auto stopping = [&](const std::string& from, int to, std::error_code& ec) {
        if (++copied < 3) return host::CopyWholeFile(from, to, ec);
        const std::string text = host_test::FileText(from);
        EXPECT_GT(::write(to, text.data(), text.size() / 2), 0);
        if (killed) _exit(0);
        ec = std::make_error_code(std::errc::no_space_on_device);
        return false;
      };
      if (killed) {
        const pid_t pid = fork();
        if (pid == 0) {
          host::CopyMissingFiles(package.string(), user.string(), nullptr, Seams(way, stopping));
          _exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      } else {
        EXPECT_NE(
            host::CopyMissingFiles(package.string(), user.string(), nullptr, Seams(way, stopping)),
            "");
      }
      const auto whole = Tree(package);
      int seen = 0, left = 0;
      for (const auto& [path, text] : Tree(user)) {
        if (fs::path(path).filename().string().starts_with(".")) {
          // Left by the killed start; it grows old.
          fs::last_write_time(user / path,
                              fs::file_time_type::clock::now() - std::chrono::hours(2));
          ++left;
          continue;
        }
        EXPECT_EQ(text, whole.at(path)) << path;
        ++seen;
      }
      EXPECT_EQ(seen, 2);
      // A nameless part file goes with its process, where the file system has them.
      const bool nameless = way == host::PartWay::kNameless && NamelessFilesIn(user);
      EXPECT_EQ(left, killed && !nameless ? 1 : 0);

      ASSERT_EQ(host::CopyMissingFiles(package.string(), user.string()), "");
      EXPECT_EQ(Tree(user), whole);
    }
  }
}

// A file that another start, or the user, puts in place while this start copies that very file
// stays as it is, and is no error.
TEST_F(DriveCLayout, AFileThatAppearsMeanwhileIsKept) {
  const fs::path package = root / "template";
  WriteTemplate(package);
  for (const auto& [way_name, way] : kPartWays) {
    SCOPED_TRACE(way_name);
    const fs::path user = root / way_name;
    auto racing = [&](const std::string& from, int to, std::error_code& ec) {
      const std::string rel = fs::relative(from, package).string();
      Write(user / rel, "meanwhile " + rel);
      return host::CopyWholeFile(from, to, ec);
    };
    ASSERT_EQ(host::CopyMissingFiles(package.string(), user.string(), nullptr, Seams(way, racing)),
              "");
    std::map<std::string, std::string> expected;
    for (const auto& [path, text] : Tree(package)) expected[path] = "meanwhile " + path;
    EXPECT_EQ(Tree(user), expected);
  }
}

// A symbolic link in the user's folder where the package has a folder or a file: nothing is
// written where it leads, it stays as it is and is named; the rest is copied. The user's folder
// itself may be a link.
TEST_F(DriveCLayout, ALinkInTheUserFolderIsLeftAloneAndNamed) {
  const fs::path package = root / "template";
  WriteTemplate(package);
  struct Case {
    const char* what;
    const char* link;    // in the user's folder, "" for the folder itself
    const char* target;  // below `outside`
    bool folder;         // the target is an existing folder, else a file, or nothing if "new"
  };
  const Case cases[] = {
      {"a folder", "TBX", "dir", true},
      {"a nested folder", "TBX/KP01", "dir", true},
      {"a file", "AUTOEXEC.BAT", "file", false},
      {"a file, the link leading nowhere", "TBX/INHALT.EXE", "new", false},
      {"the user's folder", "", "dir", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path place = root / c.what, outside = place / "outside";
    const fs::path user = place / "user", link = std::string(c.link).empty() ? user : user / c.link;
    fs::create_directories(link.parent_path());
    fs::create_directories(outside);
    if (c.folder) fs::create_directories(outside / c.target);
    if (std::string(c.target) == "file") Write(outside / c.target, "outside\n");
    fs::create_symlink(outside / c.target, link);
    const auto before = Tree(outside);
    std::vector<std::string> links;
    ASSERT_EQ(host::CopyMissingFiles(package.string(), user.string(), &links), "");
    if (std::string(c.link).empty()) {
      EXPECT_EQ(links, std::vector<std::string>{});
      EXPECT_EQ(Tree(outside / c.target), Tree(package));
      continue;
    }
    EXPECT_EQ(links, std::vector<std::string>{link.string()});
    EXPECT_EQ(Tree(outside), before);
    EXPECT_EQ(fs::exists(outside / "new"), false);
    EXPECT_TRUE(fs::is_symlink(link));
    for (const auto& [path, text] : Tree(package)) {
      if (user / path == link) continue;
      if ((user / path).string().starts_with(link.string() + "/")) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(user / path))) << path;
      } else {
        EXPECT_EQ(host_test::FileText(user / path), text) << path;
      }
    }
  }
}

// Names for part files that are taken already, by a file or by a link leading out, are passed
// over for new ones.
TEST_F(DriveCLayout, APartFileNameThatIsTakenIsPassedOver) {
  const fs::path package = root / "template";
  WriteTemplate(package);
  for (const auto& [way_name, way] : kPartWays) {
    if (way == host::PartWay::kNameless) continue;
    SCOPED_TRACE(way_name);
    const fs::path user = root / way_name, outside = root / (std::string(way_name) + " outside");
    fs::create_directories(outside);
    for (const auto& [path, text] : Tree(package)) {
      const fs::path dest = user / path;
      const std::string part = "." + dest.filename().string() + ".tbx-part-";
      Write(dest.parent_path() / (part + "taken-by-a-file"), "in the way\n");
      fs::create_symlink(outside / dest.filename(),
                         dest.parent_path() / (part + "taken-by-a-link"));
    }
    const auto before = Tree(user);
    host::FirstStartSeams seams = Seams(way);
    int asked = 0;
    seams.part.random_name = [&] {
      const char* names[] = {"taken-by-a-file", "taken-by-a-link"};
      return asked < 2 ? names[asked++] : (++asked, std::string("free"));
    };
    ASSERT_EQ(host::CopyMissingFiles(package.string(), user.string(), nullptr, seams), "");
    auto expected = Tree(package);
    expected.insert(before.begin(), before.end());
    EXPECT_EQ(Tree(user), expected);
    EXPECT_EQ(Listing(outside), std::vector<std::string>{});
  }
}

// A package file or folder that vanishes during the first start, or the user's folder that a
// file is being copied into, is a message naming it; nothing half-done is left.
TEST_F(DriveCLayout, SomethingThatVanishesDuringTheFirstStartIsAMessage) {
  const fs::path package = root / "template";
  struct Case {
    const char* what;
    const char* gone;     // below the package, or below the user's folder with "user/"
    bool while_copying;   // else as soon as it is listed
    const char* message;  // starts so, after the path: ": No such file or directory"
  };
  const Case cases[] = {
      {"a package file, listed", "TBX/EWIGBEST.LST", false, "cannot read PACKAGE/TBX/EWIGBEST.LST"},
      {"a package folder, listed", "TBX/KP01", false, "cannot read PACKAGE/TBX/KP01"},
      {"a package file, copied", "TBX/EWIGBEST.LST", true,
       "cannot copy PACKAGE/TBX/EWIGBEST.LST into USER/TBX/EWIGBEST.LST"},
      {"the user's folder, copied into", "user/TBX", true,
       "cannot copy PACKAGE/TBX/EWIGBEST.LST into USER/TBX/EWIGBEST.LST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(package);
    WriteTemplate(package);
    const fs::path user = root / c.what;
    const std::string gone = c.gone;
    const fs::path doomed = gone.starts_with("user/") ? user / gone.substr(5) : package / gone;
    const fs::path moment = package / "TBX/EWIGBEST.LST";
    host::FirstStartSeams seams;
    seams.listed = [&](const std::string& path) {
      if (!c.while_copying && path == (package / gone).string()) fs::remove_all(doomed);
    };
    seams.copy = [&](const std::string& from, int to, std::error_code& ec) {
      if (c.while_copying && from == moment.string()) fs::remove_all(doomed);
      return host::CopyWholeFile(from, to, ec);
    };
    std::string message = c.message;
    message.replace(message.find("PACKAGE"), 7, package.string());
    if (message.find("USER") != std::string::npos)
      message.replace(message.find("USER"), 4, user.string());
    EXPECT_EQ(host::CopyMissingFiles(package.string(), user.string(), nullptr, seams),
              message + ": No such file or directory");
    if (fs::exists(user)) {
      for (const auto& [path, text] : Tree(user)) {
        EXPECT_FALSE(fs::path(path).filename().string().starts_with(".")) << path;
        EXPECT_EQ(text, host_test::FileText(package / path)) << path;
      }
    }
  }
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
          host_test::FileText(root / ("screen" + std::to_string(round) + "-" + std::to_string(i)));
      EXPECT_NE(screen.find("QV-Arbeitsgruppe Chemie - TBX-Software"), std::string::npos)
          << "start " << i << "\n"
          << screen;
    }
    auto user = Tree(home);
    for (const auto& [path, text] : Tree(package)) EXPECT_EQ(user[path], text) << path;
  }
}

// A run of tbx on the package with the given environment: its exit status and standard error.
// `in_child` runs in the new process before tbx starts there, with that process's id.
struct TbxRun {
  int status = -1;
  std::string error;
};
TbxRun RunTbx(const fs::path& work, const std::vector<std::pair<std::string, std::string>>& env,
              const std::function<void()>& in_child = {}) {
  const std::string tbx = std::string(TBX_BINARY_DIR) + "/host/tbx";
  const fs::path err = work / "stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (in_child) in_child();
    std::freopen(err.c_str(), "w", stderr);
    execl(tbx.c_str(), tbx.c_str(), "--frontend", "headless", "--max-seconds", "3", "--keys",
          "{wait 5}{Esc}{Esc}{wait 20}", "--screen", (work / "screen").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
          host_test::FileText(err)};
}

// Links that another user planted in a fresh drive folder, in place of a folder and of a file of
// the package: the first start writes nothing where they lead and names them.
TEST_F(DriveCLayout, TheFirstStartWritesNothingThroughAPlantedLink) {
  const fs::path home = root / "H/C", outside = root / "elsewhere";
  fs::create_directories(home);
  fs::create_directories(outside / "folder");
  fs::create_symlink(outside / "folder", home / "TBX");
  fs::create_symlink(outside / "AUTOEXEC.BAT", home / "AUTOEXEC.BAT");  // leads nowhere yet
  const TbxRun run = RunTbx(root, {{"TBX_HOME", home.string()}, {"TBX_PACKAGE_DIR", ""}});
  EXPECT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(Listing(outside), std::vector<std::string>{(outside / "folder").string()});
  EXPECT_EQ(Listing(outside / "folder"), std::vector<std::string>{});
  EXPECT_NE(run.error.find((home / "TBX").string() + " is a symbolic link"), std::string::npos)
      << run.error;
  EXPECT_NE(run.error.find((home / "AUTOEXEC.BAT").string() + " is a symbolic link"),
            std::string::npos)
      << run.error;
  EXPECT_EQ(host_test::FileText(home / "MORV.BAT"),
            host_test::FileText(fs::path(TBX_BINARY_DIR) / "package/C/MORV.BAT"));
}

// Someone who knows how part files were once named puts files and links under those names for
// the process that starts next: the start still copies the whole package, and writes nothing
// where the links lead.
TEST_F(DriveCLayout, PartFileNamesPutThereBeforeDoNotStopTheFirstStart) {
  const fs::path package = fs::path(TBX_BINARY_DIR) / "package" / "C";
  const fs::path home = root / "home", outside = root / "elsewhere";
  fs::create_directories(outside);
  std::vector<fs::path> folders{home};
  for (const auto& entry : fs::recursive_directory_iterator(package))
    if (entry.is_directory()) folders.push_back(home / fs::relative(entry.path(), package));
  for (const fs::path& folder : folders) fs::create_directories(folder);
  const auto files = Tree(package);
  auto foresee = [&] {
    const std::string pid = std::to_string(getpid());
    int n = 0;
    for (const auto& [path, text] : files) {
      const fs::path dest = home / path;
      for (int i = 0; i < 40; ++i, ++n) {
        const fs::path part = dest.parent_path() / ("." + dest.filename().string() + ".tbx-part-" +
                                                    pid + "-" + std::to_string(i));
        if (i % 2) {
          std::ofstream(part) << "in the way\n";
        } else {
          fs::create_symlink(outside / std::to_string(n), part);
        }
      }
    }
  };
  const TbxRun run = RunTbx(root, {{"TBX_HOME", home.string()}, {"TBX_PACKAGE_DIR", ""}}, foresee);
  EXPECT_EQ(run.status, 0) << run.error;
  EXPECT_NE(host_test::FileText(root / "screen").find("QV-Arbeitsgruppe Chemie - TBX-Software"),
            std::string::npos)
      << run.error;
  auto user = Tree(home);
  for (const auto& [path, text] : files) EXPECT_EQ(user[path], text) << path;
  EXPECT_EQ(Listing(outside), std::vector<std::string>{});
}

// A package file that cannot be read is a message and exit status 2, before anything runs.
TEST_F(DriveCLayout, APackageFileThatCannotBeReadEndsTheStartWithAMessage) {
  const fs::path package = root / "template", home = root / "home";
  WriteTemplate(package);
  fs::create_symlink("LOOP", package / "TBX/LOOP");
  const TbxRun run =
      RunTbx(root, {{"TBX_HOME", home.string()}, {"TBX_PACKAGE_DIR", package.string()}});
  EXPECT_EQ(run.status, 2) << run.error;
  EXPECT_NE(run.error.find("tbx: cannot read " + (package / "TBX/LOOP").string() + ": "),
            std::string::npos)
      << run.error;
}

TEST_F(DriveCLayout, PrepareUserDriveMakesItDriveC) {
  Write(root / "template/AUTOEXEC.BAT", "MORV\r\n");
  setenv("TBX_PACKAGE_DIR", (root / "template").c_str(), 1);
  setenv("TBX_HOME", (root / "home").c_str(), 1);
  pc::Settings settings;
  EXPECT_EQ(host::PrepareUserDriveC(settings), "");
  EXPECT_EQ(settings.Get("drive.C"), (root / "home").string() + ",hard");
  EXPECT_EQ(host_test::FileText(root / "home/AUTOEXEC.BAT"), "MORV\r\n");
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
  // With only package/C present, that folder wins over the installed place, which does not exist
  // yet.
  EXPECT_EQ(host::PackageFolderBeside(bin), (root / "package/C").string());
  fs::create_directories(root / "share/tbx/C");
  // With both present, the installed folder comes first.
  EXPECT_EQ(host::PackageFolderBeside(bin), (root / "share/tbx/C").string());
}

}  // namespace
