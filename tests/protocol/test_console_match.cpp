// The console's comparison of blocks with stored entries.
#include "protocol/console_match.h"

#include <gtest/gtest.h>

#include "document/project_file.h"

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
  e5[0] = 1;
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
  // Entries not in use are no configuration: their FF cells match nothing.
  const auto ff = matchBlock(table, std::vector<std::uint8_t>{0xFF, 0xFF}, false);
  EXPECT_EQ(ff.entry, -1);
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
  table.record(0)[rec::kInUse] = kInUseMark;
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

TEST(ConsoleMatch, EmptyBlockMatchesNothing) {
  const KeyTable table = tableWithEntries();
  EXPECT_EQ(matchBlock(table, std::span<const std::uint8_t>{}, false).entry, -1);
  EXPECT_EQ(matchBlock(table, std::span<const std::uint8_t>{}, true).entry, -1);
}

TEST(ConsoleMatch, SecondStringStartCells) {
  KeyTable table;
  resetToStartUp(table);
  const struct {
    std::uint8_t checkOption;
    bool pending;
    std::size_t start;
  } cases[] = {{0, false, 0}, {1, false, 0}, {2, false, 0}, {0, true, 0},
               {1, true, 16}, {2, true, 32}, {3, true, 0},  {kEmptyByte, true, 0}};
  for (const auto& c : cases) {
    auto record = table.record(9);
    record[rec::kCheckOption] = c.checkOption;
    EXPECT_EQ(compareStartCell(record, c.pending), c.start) << int(c.checkOption) << " " << c.pending;
  }
  // Entry 9 with CheckOption 2 and a second string at cell 32: found there only while pending.
  auto record = table.record(9);
  record[rec::kInUse] = kInUseMark;
  record[rec::kCheckOption] = 2;
  record[cell::byteOffset(32)] = 0x5A;
  record[cell::byteOffset(33)] = 0x5B;
  const std::vector<std::uint8_t> second{0x5A, 0x5B};
  EXPECT_EQ(matchBlock(table, second, true).entry, 9);
  EXPECT_EQ(matchBlock(table, second, false).entry, -1);
}

TEST(ConsoleMatch, AnswerWindowOnAWrappingTick) {
  const struct {
    std::uint32_t answerTick;
    std::uint32_t now;
    bool over;
  } cases[] = {{1000, 2000, false},       {1000, 2001, true},         {0xFFFFFF00u, 0x000000E7u, false},
               {0xFFFFFF00u, 0x000002E9u, true}, {5, 5, false}};
  for (const auto& c : cases) EXPECT_EQ(answerWindowOver(c.now, c.answerTick), c.over) << c.answerTick << " " << c.now;
}

TEST(ConsoleMatch, BlockTexts) {
  const std::vector<std::uint8_t> frameMark{0x0A, 0xAA, 0xA0};
  EXPECT_EQ(consoleBytesText(frameMark, false), "0A AA A0 ");
  // In ASCII mode bytes from 80 hex on show as the Latin-1 character of their value.
  EXPECT_EQ(consoleBytesText(std::vector<std::uint8_t>{0x4F, 0x4B, 0xB0}, true), "O K \xC2\xB0 ");
  EXPECT_EQ(consoleBytesText(std::span<const std::uint8_t>{}, true), "");
}

// Only entries in use are matched. In a new project the free entries hold 00 bytes in every cell:
// a stray 00 on the line is no entry's TX and gets no answer of sixteen 00 bytes.
TEST(ConsoleMatch, OnlyEntriesInUseAreMatched) {
  struct Case {
    std::uint8_t inUse;
    int entry;
  };
  for (const Case c : {Case{0, -1}, Case{2, -1}, Case{0xFF, -1}, Case{1, 7}}) {
    KeyTable table;
    project::clearTable(table);
    std::fill_n(table.record(7).begin() + 8, 100, std::uint8_t{0x00});
    table.record(7)[0] = c.inUse;
    table.record(7)[56] = 0x06;  // RX: one byte
    table.record(7)[57] = 0xFF;
    const auto m = matchBlock(table, std::vector<std::uint8_t>{0x00}, false);
    EXPECT_EQ(m.entry, c.entry) << int(c.inUse);
    EXPECT_EQ(m.answer, c.entry < 0 ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{0x06});
  }
  KeyTable fresh;
  project::clearTable(fresh);
  EXPECT_EQ(matchBlock(fresh, std::vector<std::uint8_t>{0x00}, false).entry, -1);
  EXPECT_EQ(matchBlock(fresh, std::vector<std::uint8_t>{0x00}, true).entry, -1);
}

// A block ends at the first pause in arrival longer than 100 ms.
TEST(ConsoleMatch, BlocksAreCutByArrivalTime) {
  struct Case {
    std::vector<std::uint64_t> arrivals;
    std::size_t length;
  };
  const Case cases[] = {
      {{}, 0},
      {{100}, 1},
      {{100, 101, 102}, 3},
      {{100, 140, 180}, 3},        // gaps of a held-up receive thread: one block
      {{100, 200, 300}, 3},        // 100 ms apart is still one block
      {{100, 101, 202, 203}, 2},   // 101 ms apart: the second block starts at byte 2
      {{100, 400, 401}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(blockLengthByArrival(c.arrivals), c.length) << c.arrivals.size();
}

TEST(ConsoleMatch, EachFieldIsComparedFromItsCountCell) {
  KeyTable table = tableWithEntries();
  // Record 63 in use with a TX that nothing else has: the console looks at every record, a caller
  // that asks for the 63 entries does not.
  table.record(63)[0] = 1;
  table.record(63)[8] = 0x01;
  table.record(63)[9] = 0x66;
  const std::uint8_t rx2[] = {0x02, 0x4E, 0x47};
  std::copy(std::begin(rx2), std::end(rx2), table.record(2).begin() + 8 + 66);
  struct Row {
    std::vector<std::uint8_t> block;
    BlockField field;
    std::size_t records;
    int expected;
  };
  const Row rows[] = {
      {{0x03, 0x41, 0x42, 0x43}, BlockField::Tx, kRecordCount, 2},
      {{0x02, 0x4F, 0x4B}, BlockField::Rx1, kRecordCount, 2},
      {{0x02, 0x4F, 0x4B}, BlockField::Tx, kRecordCount, -1},
      {{0x30, 0x31}, BlockField::Rx1, kRecordCount, 5},     // entry 5's RX1 cells 48, 49
      {{0x02, 0x4E, 0x47}, BlockField::Rx2, kRecordCount, 2},
      {{0x02, 0x4E, 0x47}, BlockField::Rx1, kRecordCount, -1},
      {{0x01, 0x66}, BlockField::Tx, kRecordCount, 63},
      {{0x01, 0x66}, BlockField::Tx, kEntryCount, -1},
  };
  for (const Row& r : rows) EXPECT_EQ(firstMatchingRecord(table, r.block, r.field, false, r.records), r.expected);
  EXPECT_EQ(fieldStartCell(table.record(5), BlockField::Tx, true), 16u);
  EXPECT_EQ(fieldStartCell(table.record(5), BlockField::Rx1, true), 48u);
  EXPECT_EQ(fieldStartCell(table.record(5), BlockField::Rx2, false), 66u);
  // Never past the record: from "cell" 200 (record byte 208) six bytes are left, all 00 in the
  // name's room; six zeros match there, a seventh would lie past the record.
  EXPECT_TRUE(blockEqualsCells(table.record(2), std::vector<std::uint8_t>(6, 0x00), 200));
  EXPECT_FALSE(blockEqualsCells(table.record(2), std::vector<std::uint8_t>(7, 0x00), 200));
  EXPECT_FALSE(blockEqualsCells(table.record(2), std::vector<std::uint8_t>{}, 0));
}
