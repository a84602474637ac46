// Port discovery where no device database is available: the serial devices that sysfs shows,
// without vendor or model; any path still opens.
#include "serial/port_discovery.h"

namespace kpx::serial {

std::vector<PortInfo> discoverPorts() { return sysfsPorts(); }

}  // namespace kpx::serial
