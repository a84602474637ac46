// The line settings a port is opened with: rate, frame format and flow control, as every caller
// passes them, whatever the platform under the channel.
#pragma once

#include <cstdint>

namespace kpx::serial {

// Codes as the callers pass them: parity 0 none, 1 odd, 2 even; stop bits 0 one, 1 one and a half, 2 two.
struct LineSettings {
  std::uint32_t baud = 19200;
  std::uint8_t byteSize = 8;
  std::uint8_t parity = 0;
  std::uint8_t stopBits = 0;
  std::uint8_t flowControl = 0;  // bit 0 DSR/DTR, bit 1 CTS/RTS, bit 2 XON/XOFF
};

inline constexpr std::uint8_t kParityNone = 0, kParityOdd = 1, kParityEven = 2;
inline constexpr std::uint8_t kStopOne = 0, kStopOneAndHalf = 1, kStopTwo = 2;

}  // namespace kpx::serial
