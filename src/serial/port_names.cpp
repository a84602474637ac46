// Mapping of the port numbers 1..8 to tty devices.
#include "serial/port_names.h"

#include <cstdlib>

namespace kpx::serial {

std::string portName(int portNumber) { return "COM" + std::to_string(portNumber); }

// The number is not checked, so callers keep to kFirstPort..kLastPort: 0 would give /dev/ttyS-1.
// The environment is read on each call and nothing is cached.
std::string devicePathForPort(int portNumber) {
  const std::string variable = "KPX_COM" + std::to_string(portNumber);
  if (const char* value = std::getenv(variable.c_str()); value && *value) return value;
  return "/dev/ttyS" + std::to_string(portNumber - 1);
}

std::string portDisplayName(int portNumber) {
  return portName(portNumber) + " (" + devicePathForPort(portNumber) + ")";
}

}  // namespace kpx::serial
