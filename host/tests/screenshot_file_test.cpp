#include "host/window/screenshot_file.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/tests/shell_output.h"
#include "pc/tests/dos_test_util.h"
#include "pc/video/render.h"

namespace fs = std::filesystem;

namespace {

std::string Stamp(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "tbx-%Y%m%d-%H%M%S", &local);
  return text;
}

pc::Frame SmallFrame() {
  pc::Frame frame;
  frame.width = 4;
  frame.height = 2;
  frame.rgb.assign(4 * 2 * 3, 0x55);
  return frame;
}

// Names a screenshot could take, already there: links planted for the coming seconds, leading
// out or nowhere, and an older screenshot. Each is passed over; nothing is written where a link
// leads and nothing is replaced.
TEST(Screenshot, ANameThatIsTakenIsPassedOverAndNoLinkIsFollowed) {
  const pc::testing::TempDir temp;
  const fs::path folder = fs::path(temp.path()) / "here",
                 outside = fs::path(temp.path()) / "outside";
  fs::create_directories(folder);
  fs::create_directories(outside);
  std::ofstream(outside / "kept") << "outside\n";
  const std::time_t now = 1741947300;  // any second will do: links stand for the coming ones
  for (std::time_t t = now; t < now + 5; ++t) {
    const std::string stamp = Stamp(t);
    fs::create_symlink(outside / (stamp + "-nowhere"), folder / (stamp + ".png"));
    fs::create_symlink(outside / "kept", folder / (stamp + "-2.png"));
    std::ofstream(folder / (stamp + "-3.png")) << "an older screenshot\n";
  }
  const host::ScreenshotResult shot = host::WriteScreenshot(SmallFrame(), now, folder.string());
  ASSERT_EQ(shot.error, "");
  EXPECT_EQ(shot.name, Stamp(now) + "-4.png");
  EXPECT_EQ(host_test::FileText(folder / shot.name).substr(1, 3), "PNG");
  std::vector<std::string> outside_now;
  for (const auto& entry : fs::directory_iterator(outside))
    outside_now.push_back(entry.path().filename().string());
  EXPECT_EQ(outside_now, std::vector<std::string>{"kept"});
  EXPECT_EQ(host_test::FileText(outside / "kept"), "outside\n");
  EXPECT_EQ(host_test::FileText(folder / (Stamp(now) + "-3.png")), "an older screenshot\n");
}

}  // namespace
