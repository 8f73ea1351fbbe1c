// The installer end to end: from the installation floppy in A: onto a hard disk C:.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/tests/install_disk.h"
#include "apps/tests/program_session.h"
#include "host/headless/screen_dump.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

namespace fs = std::filesystem;
using apps::testing::ProgramRun;
using apps::testing::RunOptions;
using Settings = std::vector<std::pair<std::string, std::string>>;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("tbx-install-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    disks = apps_test::WriteInstallDisks(root / "disks");
    hard = root / "c";
    fs::create_directories(hard);
  }
  void TearDown() override { fs::remove_all(root); }

  // Puts disk 2 into A: when the installer asks for it.
  static void SwapWhenAsked(RunOptions& options, const fs::path& disk2) {
    options.on_poll = [disk2, swapped = false](pc::Machine& m, pc::PollKind) mutable {
      if (swapped || host::ScreenRow(m, 20).find("MENU 2/2") == std::string::npos) return;
      m.Attachment<pc::Dos>()->InsertDisk('A', disk2.string(), apps_test::kDisk2Label);
      swapped = true;
    };
  }

  ProgramRun Run(const std::string& keys, const Settings& extra = {},
                 RunOptions options = {}) {
    options.settings = {{"drive.A", disks.disk1.string() + ",floppy,label=TBX 1-1"},
                        {"drive.C", hard.string()},
                        {"cd", "A:\\"}};
    for (const auto& s : extra) options.settings.push_back(s);
    options.max_seconds = 7200;
    return apps::testing::RunProgram("install", keys, options);
  }

  fs::path root, hard;
  apps_test::InstallDisks disks;
};

TEST_F(Install, Explore) {
  RunOptions o;
  SwapWhenAsked(o, disks.disk2);
  const ProgramRun run = Run("{Enter}{Enter}{Enter}{Enter}{wait 20}{Enter}{Down}{Down}{Down}{Enter}{wait 20}{Enter}{Esc}", {}, o);
  for (int r = 1; r <= 25; ++r) std::printf("%2d|%s\n", r, run.Row(r).c_str());
  std::printf("%s\n", run.result.log.c_str());
  for (auto& e : fs::recursive_directory_iterator(hard)) std::printf("%s\n", e.path().c_str());
  std::printf("[%s]\n[%s]\n", ReadText(hard / "MORV.BAT").c_str(), ReadText(hard / "QV.BAT").c_str());
}

}  // namespace
