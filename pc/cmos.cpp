#include "pc/cmos.h"

#include "pc/machine.h"
#include "pc/settings.h"

namespace pc {

namespace {
std::uint8_t Bcd(int v) {
  return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
}
}  // namespace

Cmos::Cmos(Machine& machine) : machine_(machine) {
  bytes_[0x0A] = 0x26;
  bytes_[0x0B] = 0x02;  // 24-hour clock, BCD
  bytes_[0x0D] = 0x80;  // battery good
  bytes_[0x10] = 0x40;  // A: 1.44 MB, B: none
  bytes_[0x12] = 0xF0;  // hard disk 0: type in 0x19
  bytes_[0x14] = 0x41;  // one floppy, VGA/EGA, no coprocessor
  bytes_[0x15] = 0x80;  // 640 KiB base memory
  bytes_[0x16] = 0x02;
  bytes_[0x19] = 47;
  bytes_[0x32] = 0x19;  // century
  for (const auto& [key, value] : machine.settings().Family("cmos.")) {
    const auto i = SettingNumber(key), v = SettingNumber(value);
    if (i && v && *i < static_cast<long>(bytes_.size())) bytes_[*i] = static_cast<std::uint8_t>(*v);
  }
  machine_.io().Map(0x70, 0x71, this);
}

std::uint8_t Cmos::Read(std::uint8_t index) {
  index &= 0x7F;
  const double seconds = machine_.clock().ticks_since_midnight() / VirtualClock::kTicksPerSecond;
  const int s = static_cast<int>(seconds);
  int month, day, year;
  machine_.clock().Date(month, day, year);
  switch (index) {
    case 0x00:
      return Bcd(s % 60);
    case 0x02:
      return Bcd((s / 60) % 60);
    case 0x04:
      return Bcd((s / 3600) % 24);
    case 0x07:
      return Bcd(day);
    case 0x08:
      return Bcd(month);
    case 0x09:
      return Bcd(year % 100);
    case 0x32:
      return Bcd(year / 100);
    default:
      return bytes_[index];
  }
}

std::uint8_t Cmos::In(std::uint16_t port) {
  return port == 0x71 ? Read(index_) : 0xFF;
}

void Cmos::Out(std::uint16_t port, std::uint8_t value) {
  if (port == 0x70) {
    index_ = value & 0x7F;
  } else if (index_ >= 0x0E) {
    bytes_[index_] = value;
  }
}

}  // namespace pc
