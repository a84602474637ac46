// What the benchmarks load into: a simulated keypad paced at 19200 baud on the master of a fresh
// pseudo-terminal, and a table with a few entries in use, as a project would hold.
#pragma once

#include <unistd.h>

#include <chrono>
#include <memory>

#include "device_simulator.h"
#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "pty_pair.h"

namespace kpx::bench {

struct SimulatedLine {
  test::PtyPair pty;
  std::unique_ptr<sim::DeviceSimulator> device;

  explicit SimulatedLine(std::chrono::milliseconds acknowledgeDelay =
                             std::chrono::milliseconds(sim::kDefaultAcknowledgeDelayMs)) {
    sim::SimulatorOptions options;
    options.baud = 19200;
    options.pace = true;
    options.acknowledgeDelay = acknowledgeDelay;
    device = std::make_unique<sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    pty.closeMaster();
    device->start();
  }
  ~SimulatedLine() { device->stop(); }
};

inline void fillTable(KeyTable& table) {
  project::clearTable(table);
  project::fillNewDeviceSettings(table, kDeviceIdentity);
  for (std::size_t i = 0; i < 12; ++i) {
    auto record = table.record(i);
    record[rec::kInUse] = kInUseMark;
    for (std::size_t b = rec::kDeviceFirst; b <= rec::kDeviceLast; ++b) record[b] = static_cast<std::uint8_t>(i + b);
  }
}

}  // namespace kpx::bench
