// How a monitor log writes a block: the text line and the JSON line that the command line prints
// and the simulator replays, the CSV row of the editor's monitor, and the parts they are made of.
// One place for all of them, so that the editor's saved log is the command line's log.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "protocol/line_monitor.h"

namespace kpx::protocol {

inline constexpr const char* kMonitorFormatName = "r7b52k-monitor";
inline constexpr int kMonitorFormatVersion = 1;

// The port's name on a line: its path below /dev ("ttyUSB0", "pts/3"), a stable name's last part,
// or the name as given (COM1); blanks made "_" so a reader can split the line at blanks.
std::string monitorPortLabel(const std::string& name);

// "14:03:12.345" in local time.
std::string monitorClockText(std::int64_t wallMs);
// "2027-01-03T14:03:12.345+08:00" in local time with its offset.
std::string monitorIsoTime(std::int64_t wallMs);
// "+0.200"
std::string monitorSpacingText(std::uint64_t ms);
// Printable ASCII as it is, a dot for every other byte.
std::string monitorAsciiText(std::span<const std::uint8_t> bytes);
// "按鍵 6 TX" in the chosen language; empty for no match.
std::string monitorMatchText(const std::optional<MonitorMatch>& match);

// "14:03:12.345 +0.200 ttyUSB0 4 03 41 42 43 |.ABC| = 按鍵 6 TX\n"
std::string monitorBlockLine(const MonitorBlock& block, const std::string& portLabel);
// One JSON Lines object with its newline.
std::string monitorBlockJson(const MonitorBlock& block, const std::string& portLabel);

// The CSV header and one row per block (RFC 4180 quoting, CRLF line ends): time (ISO 8601),
// spacing_ms, port, length, bytes (spaced hex), text, continued (0/1), entry (1..63 or empty),
// field (tx, rx1, rx2 or empty).
std::string monitorCsvHeader();
std::string monitorBlockCsv(const MonitorBlock& block, const std::string& portLabel);

}  // namespace kpx::protocol
