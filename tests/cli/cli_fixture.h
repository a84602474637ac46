// What the command-line tests share: the program under test as a child process with its output
// collected, project files made through the document code, and the simulated keypad on a
// pseudo-terminal.
#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "device_simulator.h"
#include "document/cp950.h"
#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "pty_pair.h"

namespace kpx::test {

using Bytes = std::vector<std::uint8_t>;

// The command under test: standard output and standard error each on a pipe of its own (both
// also into text()), or standard output closed.
inline const ChildProcess::Options kCliPipes{.errors = ChildProcess::Errors::Piped};
inline const ChildProcess::Options kCliStdoutClosed{.output = ChildProcess::Output::Closed,
                                                    .errors = ChildProcess::Errors::Piped};

struct EntryBytes {
  std::size_t index;
  bool inUse;
  Bytes tx;   // cells from 0: the count, then the bytes
  Bytes rx1;  // cells from 48
  Bytes rx2;  // cells from 66
  std::uint8_t serialFormat = 0x58;  // 9600, one stop bit, 8 data bits, no parity
};

// A project file of a new project with the given entries; serial format 9600 8N1 unless an entry says otherwise.
inline std::string writeProject(const std::string& path, std::initializer_list<EntryBytes> entries) {
  KeyTable table;
  project::clearTable(table);
  project::fillNewDeviceSettings(table, kDeviceIdentity);
  for (const EntryBytes& e : entries) {
    auto r = table.record(e.index);
    std::fill(r.begin() + 1, r.end() - rec::kRecordNameSize, kEmptyByte);
    r[rec::kInUse] = e.inUse ? kInUseMark : 0;
    r[rec::kSerialFormat] = e.serialFormat;
    r[rec::kSendMode] = 1;
    r[rec::kCheckOption] = 0;
    std::copy(e.tx.begin(), e.tx.end(), r.begin() + cell::byteOffset(cell::kTxCount));
    std::copy(e.rx1.begin(), e.rx1.end(), r.begin() + cell::byteOffset(cell::kRx1Count));
    std::copy(e.rx2.begin(), e.rx2.end(), r.begin() + cell::byteOffset(cell::kRx2Count));
    setRecordName(r, *text::toCp950("投影機電源"));
  }
  const auto bytes = project::encode(table, {5, 0, 0, 1, 255, 255, 255}, 0, buildModelTag());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
}

// The simulated device on the master end of a pseudo-terminal; the command opens the slave.
struct Line {
  PtyPair pty;
  std::unique_ptr<sim::DeviceSimulator> device;
  explicit Line(sim::SimulatorOptions options) {
    options.pace = false;
    // Close-on-exec: a command started later must not hold the device's end open.
    device = std::make_unique<sim::DeviceSimulator>(::fcntl(pty.masterFd(), F_DUPFD_CLOEXEC, 0), options);
    pty.closeMaster();
    device->start();
  }
  ~Line() { unplug(); }
  // The device leaves the line: its end closes, and the slave sees a hang-up as when a USB adapter
  // is pulled. What it saw is gone with it.
  void unplug() {
    if (device) device->stop();
    device.reset();
  }
};

// The terminal settings of a device as another program would find them.
inline termios settingsOf(const std::string& path) {
  termios t{};
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    ::tcgetattr(fd, &t);
    ::close(fd);
  }
  return t;
}

// Every field of the settings: flags, control characters and both speeds.
inline bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace kpx::test
