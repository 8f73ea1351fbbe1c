/*
 * Routes each port access to the device mapped last on that port, and drops writes to unclaimed
 * ports.
 */
#include "pc/io_bus.h"

namespace pc {

void IoBus::Map(std::uint16_t first, std::uint16_t last, PortDevice* device) {
  // The counter is wider than a port number, so a range ending at 0xFFFF still terminates.
  for (unsigned p = first; p <= last; ++p) ports_[static_cast<std::uint16_t>(p)] = device;
}

std::uint8_t IoBus::In(std::uint16_t port) {
  auto it = ports_.find(port);
  return it == ports_.end() ? 0xFF : it->second->In(port);
}

void IoBus::Out(std::uint16_t port, std::uint8_t value) {
  auto it = ports_.find(port);
  if (it != ports_.end()) it->second->Out(port, value);
}

}  // namespace pc
