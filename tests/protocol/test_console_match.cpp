// The console's comparison of blocks with stored entries.
#include "protocol/console_match.h"

#include <gtest/gtest.h>

using namespace kpx;
using namespace kpx::protocol;

namespace {
KeyTable tableWithEntries() {
  KeyTable table;
  resetToStartUp(table);
  auto e2 = table.record(2);
  e2[0] = 1;
  const std::uint8_t tx[] = {0x03, 0x41, 0x42, 0x43};
  std::copy(std::begin(tx), std::end(tx), e2.begin() + 8);
  const std::uint8_t rx[] = {0x02, 0x4F, 0x4B};
  std::copy(std::begin(rx), std::end(rx), e2.begin() + 56);
  auto e5 = table.record(5);  // the same start as entry 2, and a second TX string at cell 16
  e5[6] = 1;
  std::copy(std::begin(tx), std::end(tx), e5.begin() + 8);
  e5[8 + 16] = 0x77;
  e5[8 + 17] = 0x78;
  for (std::size_t j = 0; j < 16; ++j) e5[56 + j] = static_cast<std::uint8_t>(0x30 + j);
  return table;
}
}  // namespace

TEST(ConsoleMatch, LowestIndexWinsAndAnswersItsRxBytes) {
  const KeyTable table = tableWithEntries();
  const auto m = matchBlock(table, std::vector<std::uint8_t>{0x03, 0x41, 0x42, 0x43}, false);
  EXPECT_EQ(m.entry, 2);
  EXPECT_EQ(m.answer, (std::vector<std::uint8_t>{0x02, 0x4F, 0x4B}));
  // A one-byte block matches the first entry whose cell 0 holds it.
  EXPECT_EQ(matchBlock(table, std::vector<std::uint8_t>{0x03}, false).entry, 2);
  // Empty entries hold FF cells: a block of FF bytes matches entry 0, which has no answer.
  const auto ff = matchBlock(table, std::vector<std::uint8_t>{0xFF, 0xFF}, false);
  EXPECT_EQ(ff.entry, 0);
  EXPECT_TRUE(ff.answer.empty());
  EXPECT_EQ(matchBlock(table, std::vector<std::uint8_t>{0x99}, false).entry, -1);
}

TEST(ConsoleMatch, SixteenRxBytesAnswerExactlySixteen) {
  KeyTable table = tableWithEntries();
  table.record(2)[8] = 0x10;  // entry 2 no longer matches
  const auto m = matchBlock(table, std::vector<std::uint8_t>{0x03, 0x41}, false);
  EXPECT_EQ(m.entry, 5);
  ASSERT_EQ(m.answer.size(), 16u);
  EXPECT_EQ(m.answer.back(), 0x3F);
}

TEST(ConsoleMatch, WhileAnAnswerIsPendingTheSecondStringMatchesWithoutAnswer) {
  const KeyTable table = tableWithEntries();
  const auto m = matchBlock(table, std::vector<std::uint8_t>{0x77, 0x78}, true);
  EXPECT_EQ(m.entry, 5);
  EXPECT_TRUE(m.answer.empty());
  EXPECT_EQ(matchBlock(table, std::vector<std::uint8_t>{0x77, 0x78}, false).entry, -1);
  // Entries without CheckOption 1 or 2 still compare from cell 0.
  EXPECT_EQ(matchBlock(table, std::vector<std::uint8_t>{0x03, 0x41}, true).entry, 2);
}

TEST(ConsoleMatch, LongBlocksAreComparedInTheWorkAreaOnly) {
  KeyTable table;
  table.fill(0x55);
  std::vector<std::uint8_t> block(4096, 0x55);
  const auto m = matchBlock(table, block, true);
  EXPECT_EQ(m.entry, 0);
  block[96] = 0x00;  // beyond the work area: not looked at
  EXPECT_EQ(matchBlock(table, block, false).entry, 0);
  block[95] = 0x00;
  EXPECT_EQ(matchBlock(table, block, false).entry, -1);
}

TEST(ConsoleMatch, ByteTexts) {
  EXPECT_EQ(consoleByteText(0x0A, false), "0A ");
  EXPECT_EQ(consoleByteText(0x41, true), "A ");
}
