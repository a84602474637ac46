// r7b52k-cli ports: lists what port discovery finds, with the stable name to give to --port.
#include "ports.h"

#include <cstdio>

#include "commands.h"
#include "serial/port_discovery.h"

namespace kpx::cli {

int listPorts(bool json) {
  const std::vector<serial::PortInfo> ports = serial::discoverPorts();
  if (json) {
    std::fputs(serial::portsJson(ports).c_str(), stdout);
    return kSuccess;
  }
  if (ports.empty()) {
    std::printf("No serial ports detected. Any device path can still be given to --port.\n");
    return kSuccess;
  }
  for (const serial::PortInfo& port : ports) {
    std::printf("%-16s %s\n", port.devicePath.c_str(), serial::portLabel(port).c_str());
    if (!port.stableName.empty()) std::printf("%-16s   %s\n", "", port.stableName.c_str());
    if (!port.driver.empty()) std::printf("%-16s   driver %s\n", "", port.driver.c_str());
  }
  return kSuccess;
}

}  // namespace kpx::cli
