// Block matching of the test console.
#include "protocol/console_match.h"

#include <algorithm>

#include "document/cell_rules.h"
#include "document/cp950.h"

namespace kpx::protocol {

std::size_t compareStartCell(ConstRecordSpan record, bool answerPending) {
  if (!answerPending) return 0;
  if (record[rec::kCheckOption] == kCheckOptionSecondAt16) return kSecondStringCell16;
  if (record[rec::kCheckOption] == kCheckOptionSecondAt32) return kSecondStringCell32;
  return 0;
}

std::size_t fieldStartCell(ConstRecordSpan record, BlockField field, bool answerPending) {
  switch (field) {
    case BlockField::Tx: return compareStartCell(record, answerPending);
    case BlockField::Rx1: return static_cast<std::size_t>(cell::kRx1Count);
    case BlockField::Rx2: return static_cast<std::size_t>(cell::kRx2Count);
  }
  return 0;
}

bool blockEqualsCells(ConstRecordSpan record, std::span<const std::uint8_t> block, std::size_t firstCell) {
  const std::span<const std::uint8_t> cut = block.first(std::min(block.size(), kMatchWorkArea));
  if (cut.empty()) return false;
  // Only entries in use: a free entry's cells are no configuration, and in a new project they
  // hold 00 bytes that would answer a stray 00 on the line.
  if (record[rec::kInUse] != kInUseMark) return false;
  const std::size_t first = rec::kCellBytes + firstCell;
  // Never compare past the record: a longer block cannot match.
  if (first + cut.size() > kRecordSize) return false;
  return std::equal(cut.begin(), cut.end(), record.begin() + static_cast<std::ptrdiff_t>(first));
}

int firstMatchingRecord(const KeyTable& table, std::span<const std::uint8_t> block, BlockField field,
                        bool answerPending, std::size_t recordCount) {
  const std::size_t count = std::min(recordCount, kRecordCount);
  for (std::size_t i = 0; i < count; ++i) {
    const auto record = table.record(i);
    if (blockEqualsCells(record, block, fieldStartCell(record, field, answerPending))) return static_cast<int>(i);
  }
  return -1;
}

BlockMatch matchBlock(const KeyTable& table, std::span<const std::uint8_t> block, bool answerPending) {
  BlockMatch result;
  result.entry = firstMatchingRecord(table, block, BlockField::Tx, answerPending, kRecordCount);
  if (result.entry < 0 || answerPending) return result;
  const auto record = table.record(static_cast<std::size_t>(result.entry));
  for (std::size_t j = 0; j < kMaxAnswer; ++j) {
    const std::uint8_t b = record[kAnswerFirstByte + j];
    if (b == kEmptyByte) break;
    result.answer.push_back(b);
  }
  return result;
}

std::string consoleByteText(std::uint8_t byte, bool asciiMode) {
  if (asciiMode) return text::cellText(std::string(1, static_cast<char>(byte))) + " ";
  return cells::hexByte(byte) + " ";
}

std::string consoleBytesText(std::span<const std::uint8_t> bytes, bool asciiMode) {
  std::string text;
  for (const std::uint8_t b : bytes) text += consoleByteText(b, asciiMode);
  return text;
}

}  // namespace kpx::protocol

namespace kpx::protocol {

std::size_t blockLengthByArrival(std::span<const std::uint64_t> arrivals) {
  for (std::size_t i = 1; i < arrivals.size(); ++i)
    if (arrivals[i] - arrivals[i - 1] > static_cast<std::uint64_t>(kBlockGapMs)) return i;
  return arrivals.size();
}

}  // namespace kpx::protocol
