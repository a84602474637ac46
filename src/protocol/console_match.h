// The test console's comparison of a received block with the stored entries, and its answer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/key_table.h"

namespace kpx::protocol {

inline constexpr std::size_t kMatchWorkArea = 96;  // a block is compared in at most 96 bytes
inline constexpr std::size_t kShowWorkArea = 80;   // a growing block is shown in at most 80 bytes
inline constexpr std::size_t kMaxAnswer = 16;
inline constexpr std::size_t kAnswerFirstByte = cell::byteOffset(cell::kRx1Count);  // record byte 56

// While an answer is pending, entries with CheckOption 1 or 2 are compared from their second
// TX string, which starts at cell 16 or 32.
inline constexpr std::uint8_t kCheckOptionSecondAt16 = 1;
inline constexpr std::uint8_t kCheckOptionSecondAt32 = 2;
inline constexpr std::size_t kSecondStringCell16 = 16;
inline constexpr std::size_t kSecondStringCell32 = 32;

// The worker's pace: the pause before a block is taken as finished, the step while it grows, and
// how long after an answer the next block counts as the device's second string.
inline constexpr int kSettlePauseMs = 30;
inline constexpr int kGrowthPauseMs = 100;
inline constexpr std::uint32_t kAnswerWindowMs = 1000;

struct BlockMatch {
  int entry = -1;                     // lowest matching entry, -1 for none
  std::vector<std::uint8_t> answer;   // the RX bytes to send back (empty: none)
};

// The cell from which an entry's TX bytes are compared: 0, or while an answer is pending the start
// of its second TX string.
std::size_t compareStartCell(ConstRecordSpan record, bool answerPending);

// The fields a received block can be matched with, each from its count cell on.
enum class BlockField { Tx, Rx1, Rx2 };

// The cell at which a field's comparison starts: for TX the count cell 0, or while an answer is
// pending the start of the entry's second TX string; for RX1 and RX2 their count cells 48 and 66.
std::size_t fieldStartCell(ConstRecordSpan record, BlockField field, bool answerPending);

// The console's rule for one record: in use, and the first at most 96 bytes of a non-empty `block`
// equal the record's cells from `firstCell` on, never reaching past the record.
bool blockEqualsCells(ConstRecordSpan record, std::span<const std::uint8_t> block, std::size_t firstCell);

// The lowest of the first `recordCount` records that matches `block` in `field` by the console's
// rule; -1 for none. The console looks at every record; the line monitor at the entries only.
int firstMatchingRecord(const KeyTable& table, std::span<const std::uint8_t> block, BlockField field,
                        bool answerPending, std::size_t recordCount);

// Compares the first at most 96 bytes of `block` with each in-use entry's stored TX cells, from cell 0,
// or while an answer is pending from cell 16 (CheckOption 1) or 32 (CheckOption 2).
// While an answer is pending a match gets no answer. An empty block matches nothing.
BlockMatch matchBlock(const KeyTable& table, std::span<const std::uint8_t> block, bool answerPending);

// A byte as the console shows it, followed by one blank, as UTF-8: two upper-case hex digits, or in
// ASCII mode the byte as one character (from 80 hex on, the Latin-1 character of that value).
std::string consoleByteText(std::uint8_t byte, bool asciiMode);
// The display form of every byte, one after the other.
std::string consoleBytesText(std::span<const std::uint8_t> bytes, bool asciiMode);

// A pause in arrival after which the next bytes are surely another block: the worker watching in
// real time samples every 30 ms and would have handled the first block before they came. Shorter
// pauses are left to the worker's own sampling: arrival stamps taken by a receive thread that a busy
// machine holds up can show gaps of some tens of milliseconds inside one block.
inline constexpr int kBlockGapMs = 100;

// The length of the first block among received bytes with these arrival times: it ends before the
// first pause in arrival longer than kBlockGapMs, however late the worker looks.
std::size_t blockLengthByArrival(std::span<const std::uint64_t> arrivals);

// True once more than the answer window has passed since `answerTick`, on a 32-bit millisecond
// tick count that may wrap.
constexpr bool answerWindowOver(std::uint32_t now, std::uint32_t answerTick) {
  return static_cast<std::uint32_t>(now - answerTick) > kAnswerWindowMs;
}

}  // namespace kpx::protocol
