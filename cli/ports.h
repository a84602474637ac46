// r7b52k-cli ports: the serial ports of this machine, as a table or as JSON.
#pragma once

namespace kpx::cli {

int listPorts(bool json);

}  // namespace kpx::cli
