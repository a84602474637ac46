// Block matching of the test console.
#include "protocol/console_match.h"

#include <algorithm>

#include "document/cell_rules.h"

namespace kpx::protocol {

BlockMatch matchBlock(const KeyTable& table, std::span<const std::uint8_t> block, bool answerPending) {
  BlockMatch result;
  const std::span<const std::uint8_t> cut = block.first(std::min(block.size(), kMatchWorkArea));
  for (std::size_t i = 0; i < kRecordCount; ++i) {
    const auto record = table.record(i);
    std::size_t start = 0;
    if (answerPending) {
      if (record[rec::kCheckOption] == 1) start = 16;
      if (record[rec::kCheckOption] == 2) start = 32;
    }
    const std::size_t first = rec::kCellBytes + start;
    // Never compare past the record: a longer block cannot match.
    if (first + cut.size() > kRecordSize) continue;
    if (!std::equal(cut.begin(), cut.end(), record.begin() + static_cast<std::ptrdiff_t>(first))) continue;
    result.entry = static_cast<int>(i);
    if (answerPending) return result;
    for (std::size_t j = 0; j < kMaxAnswer; ++j) {
      const std::uint8_t b = record[kAnswerFirstByte + j];
      if (b == kEmptyByte) break;
      result.answer.push_back(b);
    }
    return result;
  }
  return result;
}

std::string consoleByteText(std::uint8_t byte, bool asciiMode) {
  if (asciiMode) return std::string(1, static_cast<char>(byte)) + " ";
  return cells::hexByte(byte) + " ";
}

}  // namespace kpx::protocol
