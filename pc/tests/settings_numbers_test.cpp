// Numbers in settings are decimal, or hexadecimal with 0x, as --help shows the defaults: a
// leading zero is no octal prefix.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/settings.h"

namespace {

TEST(SettingsNumbers, DecimalOrHexWithPrefix) {
  struct Case {
    const char* key;
    const char* value;
    long expected;  // -1: refused
  };
  const Case cases[] = {
      {"mouse.irq", "08", 8},
      {"mouse.irq", "010", 10},
      {"mouse.irq", "0x0A", 10},
      {"mouse.irq", "0X0f", 15},
      {"mouse.irq", "0", 0},
      {"mouse.irq", "00", 0},
      {"mouse.irq", "16", -1},
      {"mouse.irq", "0x10", -1},
      {"mouse.irq", "0x", -1},
      {"mouse.irq", "8h", -1},
      {"mouse.irq", "-1", -1},
      {"mouse.irq", "+8", -1},
      {"mouse.irq", " 8", -1},
      {"mouse.irq", "", -1},
      {"mouse.irq", "0b1", -1},
      {"lpt2", "0632", 632},
      {"lpt2", "0x0278", 0x278},
      {"lpt2", "65535", 65535},
      {"lpt2", "65536", -1},
      {"lpt2", "99999999999999999999", -1},
      {"memory_kb", "0640", 640},
      {"free_memory", "0655360", 655360},
      {"mouse.version", "0x0800", 0x800},
  };
  for (const Case& c : cases) {
    pc::Settings s;
    const auto refused = s.Set(c.key, c.value);
    if (c.expected < 0) {
      EXPECT_TRUE(refused) << c.key << "=" << c.value;
      continue;
    }
    EXPECT_FALSE(refused) << c.key << "=" << c.value << ": " << refused.value_or("");
    EXPECT_EQ(s.GetInt(c.key), c.expected) << c.key << "=" << c.value;
  }
}

TEST(SettingsNumbers, CmosIndexesAndBytesReadTheSameWay) {
  pc::Settings s;
  ASSERT_FALSE(s.Set("cmos.020", "017"));    // byte 20, not 16; 17, not 15
  ASSERT_FALSE(s.Set("cmos.0x15", "0x81"));  // byte 21
  EXPECT_TRUE(s.Set("cmos.0128", "1"));      // beyond 0x7F
  EXPECT_TRUE(s.Set("cmos.20", "0256"));     // beyond a byte
  pc::Machine m(s);
  auto read = [&m](std::uint8_t index) {
    m.io().Out(0x70, index);
    return m.io().In(0x71);
  };
  EXPECT_EQ(read(20), 17);
  EXPECT_EQ(read(21), 0x81);
  EXPECT_EQ(read(16), 0x40);  // left at its default
}

}  // namespace
