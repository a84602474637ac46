// Port discovery where no device database is available: nothing is listed; any path still opens.
#include "serial/port_discovery.h"

namespace kpx::serial {

std::vector<PortInfo> discoverPorts() { return {}; }

}  // namespace kpx::serial
