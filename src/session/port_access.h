// The serial port as the windows use it: the channel, opening and closing, and sending; no Qt.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "serial/port_error.h"

namespace kpx::serial {
class SerialChannel;
}  // namespace kpx::serial

namespace kpx::session {

// What an open gave: true when the port is open; otherwise the error, and the device and the name
// the open used, so whoever tells the user can name them.
struct PortOpenResult {
  serial::PortError error;
  std::string devicePath;
  std::string shownName;
  explicit operator bool() const { return error.ok(); }
};

class PortAccess {
 public:
  virtual serial::SerialChannel& channel() = 0;
  // Opens the chosen port and says how it went; nothing is shown to the user here.
  virtual PortOpenResult openPort(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity, std::uint8_t stopBits) = 0;
  virtual void closePort() = 0;
  // True after the user chose "Close" in the port menu: nothing reopens the port then.
  virtual bool portClosedByUser() const = 0;
  // Asks for the one message that says the port is closed and how to open it; whoever shows the
  // port's messages shows it.
  virtual void tellPortClosed() = 0;
  // True when the write was accepted, false when it did not start.
  virtual bool sendBytes(std::span<const std::uint8_t> bytes) = 0;

 protected:
  ~PortAccess() = default;
};

}  // namespace kpx::session
