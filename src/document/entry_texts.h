// Readable forms of an entry's one-byte fields (send mode, relay, serial format) and the cells that
// hold its links, schedule and delay; used by the JSON dump and the commissioning sheet.
#pragma once

#include <cstdint>
#include <string>

namespace kpx {

namespace cell {
inline constexpr int kRx1Link = 65;
inline constexpr int kRx2Link = 83;
inline constexpr int kScheduleTime = 84;
inline constexpr int kScheduleLink = 85;
inline constexpr int kDelayLink = 87;
inline constexpr int kDelayTime = 94;
}  // namespace cell

// "DBCLICK", "一次碼", "5ms連續碼" ... "1000ms連續碼"; empty for a value the list does not hold.
std::string sendModeText(std::uint8_t value);
// The relay list's item, empty for a value beyond it.
std::string relayText(std::uint8_t value);

struct SerialFormatText {
  std::string baud;    // "9600"; empty for a baud index beyond the list
  std::string parity;  // "none", "odd", "even"
  int dataBits = 8;
  int stopBits = 1;
};
// The fields of a SerialFormat byte (not FF).
SerialFormatText serialFormatText(std::uint8_t format);
// Baud rate of a SerialFormat byte's baud index; 0 beyond the list.
std::uint32_t serialFormatBaud(std::uint8_t format);
// Parity code of the serial channel (0 none, 1 odd, 2 even) for a SerialFormat byte.
int serialFormatParityCode(std::uint8_t format);

}  // namespace kpx
