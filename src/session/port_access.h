// The serial port as the windows use it: the channel, opening and closing, and sending; no Qt.
#pragma once

#include <cstdint>
#include <span>

namespace kpx::serial {
class SerialChannel;
}  // namespace kpx::serial

namespace kpx::session {

class PortAccess {
 public:
  virtual serial::SerialChannel& channel() = 0;
  // Opens the chosen port; failures are reported to the user here, never returned.
  virtual void openPort(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity, std::uint8_t stopBits) = 0;
  virtual void closePort() = 0;
  // True after the user chose "Close" in the port menu: nothing reopens the port then.
  virtual bool portClosedByUser() const = 0;
  // The one message that says the port is closed and how to open it.
  virtual void tellPortClosed() = 0;
  // True when the write was accepted, false when it did not start.
  virtual bool sendBytes(std::span<const std::uint8_t> bytes) = 0;

 protected:
  ~PortAccess() = default;
};

}  // namespace kpx::session
