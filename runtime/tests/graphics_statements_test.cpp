#include "runtime/graphics_statements.h"

#include <gtest/gtest.h>

#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/tests/bench.h"

namespace {

using runtime::PutAction;
using runtime_test::Bench;

struct Screen320 {
  Screen320() { console.SetMode(4); }
  int At(int x, int y) { return graphics.Point(x, y); }
  Bench bench;
  runtime::Console console{bench.machine};
  runtime::Graphics graphics{bench.machine};
};

TEST(GraphicsStatements, LinesIncludeBothEndsAndClampColours) {
  Screen320 s;
  s.graphics.Line(10, 5, 3, 5, 9);  // colour 9 counts as 3
  for (int x = 3; x <= 10; ++x) EXPECT_EQ(s.At(x, 5), 3) << x;
  EXPECT_EQ(s.At(2, 5), 0);
  EXPECT_EQ(s.At(11, 5), 0);
  s.graphics.Line(44, 1, 47, 4, 2);  // a diagonal
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(s.At(44 + k, 1 + k), 2) << k;
  s.graphics.Line(7, 7, 7, 7, 1);  // a point
  EXPECT_EQ(s.At(7, 7), 1);
  s.graphics.Line(-5, 199, 400, 199, 3);  // off the screen: not drawn, no fault
  EXPECT_EQ(s.At(319, 199), 3);
  EXPECT_EQ(s.At(-1, 0), -1);
}

TEST(GraphicsStatements, GetAndPutCombine) {
  Screen320 s;
  s.graphics.FilledBox(0, 0, 1, 1, 3);  // a 4x2 picture: 3 3 0 0 / 3 3 0 0
  s.graphics.Pset(2, 1, 1);
  const runtime::ScreenImage image = s.graphics.Get(0, 0, 3, 1);
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 2);
  s.graphics.FilledBox(100, 100, 103, 101, 2);
  struct Case {
    PutAction action;
    int expected[8];
  } cases[] = {
      {PutAction::kPset, {3, 3, 0, 0, 3, 3, 1, 0}}, {PutAction::kPreset, {0, 0, 3, 3, 0, 0, 2, 3}},
      {PutAction::kAnd, {2, 2, 0, 0, 2, 2, 0, 0}},  {PutAction::kOr, {3, 3, 2, 2, 3, 3, 3, 2}},
      {PutAction::kXor, {1, 1, 2, 2, 1, 1, 3, 2}},
  };
  for (const auto& c : cases) {
    s.graphics.FilledBox(100, 100, 103, 101, 2);
    s.graphics.Put(100, 100, image, c.action);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(s.At(100 + i % 4, 100 + i / 4), c.expected[i])
          << static_cast<int>(c.action) << " " << i;
    }
  }
  // Exclusive-or twice restores the screen.
  s.graphics.Put(100, 100, image, PutAction::kXor);
  EXPECT_EQ(s.At(100, 100), 2);
  EXPECT_EQ(s.At(102, 101), 2);
  // Rectangles off the screen and statements in a text mode are errors.
  EXPECT_THROW(s.graphics.Put(317, 0, image, PutAction::kPset), runtime::RuntimeError);
  EXPECT_THROW(s.graphics.Get(0, 199, 3, 200), runtime::RuntimeError);
  s.console.SetMode(1);
  EXPECT_FALSE(s.graphics.Available());
  EXPECT_THROW(s.graphics.Pset(0, 0, 3), runtime::RuntimeError);
}

}  // namespace
