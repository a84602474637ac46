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
inline constexpr std::size_t kAnswerFirstByte = 56;  // record byte of RX cell 48

struct BlockMatch {
  int entry = -1;                     // lowest matching entry, -1 for none
  std::vector<std::uint8_t> answer;   // the RX bytes to send back (empty: none)
};

// Compares the first at most 96 bytes of `block` with each entry's stored TX cells, from cell 0,
// or while an answer is pending from cell 16 (CheckOption 1) or 32 (CheckOption 2).
// While an answer is pending a match gets no answer.
BlockMatch matchBlock(const KeyTable& table, std::span<const std::uint8_t> block, bool answerPending);

// A byte as the console shows it, followed by one blank: two hex digits, or in ASCII mode the
// byte itself (code page 950).
std::string consoleByteText(std::uint8_t byte, bool asciiMode);

}  // namespace kpx::protocol
