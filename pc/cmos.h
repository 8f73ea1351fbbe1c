// CMOS memory behind ports 0x70 (index) and 0x71 (data). The clock registers follow the
// machine's clock; every other byte comes from the settings.
#pragma once

#include <array>
#include <cstdint>

#include "pc/io_bus.h"

namespace pc {

class Machine;

class Cmos : public PortDevice {
 public:
  explicit Cmos(Machine& machine);
  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t Read(std::uint8_t index);

 private:
  Machine& machine_;
  std::uint8_t index_ = 0;
  std::array<std::uint8_t, 128> bytes_{};
};

}  // namespace pc
