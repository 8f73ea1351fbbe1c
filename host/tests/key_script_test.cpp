/*
 * Checks how a key script is parsed into steps: each key's 16-bit code, the other kinds of step,
 * and the scripts that must be refused. A failed parse shows only in the error text of the result,
 * so the tests look at that before they touch the steps.
 */
#include "host/headless/key_script.h"

#include <gtest/gtest.h>

#include "host/keys.h"

namespace {

using Kind = host::ScriptStep::Kind;

TEST(KeyScript, KeysAndCombinations) {
  struct Case {
    const char* script;
    std::uint16_t key;
  };
  // The high byte is the scan code and the low byte the character: a is 0x1E and 0x61. Alt+K has
  // no character, so its low byte is 0; ä has no scan code, only its code page byte 0x84.
  const Case cases[] = {
      {"a", 0x1E61},           {"A", 0x1E41},          {"{Enter}", 0x1C0D},
      {"{Esc}", 0x011B},       {"{F1}", 0x3B00},       {"{Alt+K}", 0x2500},
      {"{Ctrl+S}", 0x1F13},    {"{Ctrl+End}", 0x7500}, {"{Shift+F10}", 0x5D00},
      {"{Shift+Tab}", 0x0F00}, {"{{", 0x1A7B},         {"}}", 0x1B7D},
      {"ä", 0x0084},           {"{alt+q}", 0x1000},    {"{Del}", 0x5300},
  };
  for (const Case& c : cases) {
    host::ParsedScript p = host::ParseKeyScript(c.script);
    ASSERT_TRUE(p.error.empty()) << c.script << ": " << p.error;
    ASSERT_EQ(p.steps.size(), 1u) << c.script;
    EXPECT_EQ(p.steps[0].kind, Kind::kKey) << c.script;
    EXPECT_EQ(p.steps[0].key, c.key) << c.script;
  }
}

TEST(KeyScript, WaitsAltAndMouse) {
  host::ParsedScript p =
      host::ParseKeyScript("{wait 3}{AltDown}{AltUp}{mouse 5,10}{click left 2,3}{printer 1 ready}");
  ASSERT_TRUE(p.error.empty()) << p.error;
  // Six items give eight steps, since a click becomes a move, a press and a release.
  ASSERT_EQ(p.steps.size(), 8u);
  EXPECT_EQ(p.steps[0].kind, Kind::kWait);
  EXPECT_EQ(p.steps[0].ticks, 3);
  EXPECT_EQ(p.steps[1].kind, Kind::kAltDown);
  EXPECT_EQ(p.steps[2].kind, Kind::kAltUp);
  EXPECT_EQ(p.steps[3].kind, Kind::kMouseTo);
  EXPECT_EQ(p.steps[3].row, 5);
  EXPECT_EQ(p.steps[3].col, 10);
  EXPECT_EQ(p.steps[4].kind, Kind::kMouseTo);
  EXPECT_EQ(p.steps[5].kind, Kind::kButton);
  EXPECT_TRUE(p.steps[5].down);
  EXPECT_FALSE(p.steps[6].down);
  EXPECT_EQ(p.steps[7].kind, Kind::kCommand);
  EXPECT_EQ(p.steps[7].name, "printer");
}

TEST(KeyScript, Errors) {
  for (const char* bad : {"{Enter", "}", "{wait x}", "{Frobnicate}", "€", "{click up 1,1}"}) {
    EXPECT_FALSE(host::ParseKeyScript(bad).error.empty()) << bad;
  }
}

}  // namespace
