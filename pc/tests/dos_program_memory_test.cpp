// A running program's memory block keeps room for its image, where the run time and the library
// keep their transfer areas: it cannot be made smaller than that, other blocks can.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/tests/dos_test_util.h"

namespace {

namespace dos = pc::dos;

class Body : public pc::Program {
 public:
  explicit Body(std::function<void(pc::Dos&)> body) : body_(std::move(body)) {}
  pc::ExitStatus Run(pc::Machine& machine, const std::string&) override {
    body_(*machine.Attachment<pc::Dos>());
    return {};
  }

 private:
  std::function<void(pc::Dos&)> body_;
};

TEST(ProgramMemory, AProgramsOwnBlockNeverGetsSmallerThanItsImage) {
  pc::testing::TempDir c;
  pc::Settings s;
  ASSERT_FALSE(s.Set("drive.C", c.path()));
  pc::Machine machine(s);
  bool ran = false;
  machine.programs().Add("shrinker", [&] {
    return std::make_unique<Body>([&](pc::Dos& d) {
      ran = true;
      const std::uint16_t psp = d.current_psp();
      std::uint16_t largest = 0;
      EXPECT_EQ(d.Resize(psp, 0x100, largest), dos::kInsufficientMemory);
      EXPECT_EQ(largest, dos::kProgramImageParagraphs);
      EXPECT_EQ(d.BlockParagraphs(psp), dos::kProgramImageParagraphs);
      EXPECT_EQ(d.Resize(psp, dos::kProgramImageParagraphs, largest), 0);
      EXPECT_EQ(d.Resize(psp, dos::kProgramImageParagraphs + 0x100, largest), 0);
      EXPECT_EQ(d.Resize(psp, dos::kProgramImageParagraphs, largest), 0);
      std::uint16_t other = 0;
      ASSERT_EQ(d.Allocate(0x800, other, largest), 0);
      EXPECT_EQ(d.Resize(other, 0x10, largest), 0);
      EXPECT_EQ(d.BlockParagraphs(other), 0x10);
    });
  });
  ASSERT_TRUE(machine.Attachment<pc::Dos>()->RunTopLevel("shrinker", ""));
  EXPECT_TRUE(ran);
}

}  // namespace
