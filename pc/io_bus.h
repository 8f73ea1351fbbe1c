// The I/O port space: each device claims its ports; an unclaimed port reads 0xFF.
#pragma once

#include <cstdint>
#include <map>

namespace pc {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
};

class IoBus {
 public:
  void Map(std::uint16_t first, std::uint16_t last, PortDevice* device);
  std::uint8_t In(std::uint16_t port);
  void Out(std::uint16_t port, std::uint8_t value);

 private:
  std::map<std::uint16_t, PortDevice*> ports_;
};

}  // namespace pc
