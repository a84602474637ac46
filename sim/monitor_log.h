// Reading back the log that r7b52k-cli monitor writes, as text lines or JSON Lines, for replay.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kpx::sim {

struct LoggedBlock {
  std::string port;
  std::uint64_t atMs = 0;  // since the log's first block: the sum of the spacings up to this one
  std::vector<std::uint8_t> bytes;
};

// The blocks of a log, in its order. Blank lines are skipped; any other line that is no block
// (text: time, +spacing, port, length and that many hex bytes; or a JSON object with port,
// bytes and spacing_ms) fails with its line number in `error`.
bool readMonitorLog(std::string_view text, std::vector<LoggedBlock>& blocks, std::string& error);

// The blocks of one port (all of them when `port` is empty), at their times in the whole log, so
// that two simulators replaying the two ports of a tap cable's log keep their order.
std::vector<LoggedBlock> blocksOfPort(const std::vector<LoggedBlock>& blocks, const std::string& port);

}  // namespace kpx::sim
