// A monitored block stored as an entry's TX, RX1 or RX2: the record bytes compared with literal
// layouts, row by row for the three fields and the options, on both sides of each room.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/block_store.h"
#include "document/key_table.h"

namespace {

using kpx::editing::BlockStoreOutcome;
using kpx::editing::BlockTarget;
using Record = std::array<std::uint8_t, kpx::kRecordSize>;

// Bytes 1, 2, ... n (never FF, never zero).
std::vector<std::uint8_t> counting(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(0x10 + i);
  return bytes;
}

// A record from literal runs: every byte `fill`, then each run's bytes written at its offset.
struct Run {
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};
Record layout(std::uint8_t fill, const std::vector<Run>& runs) {
  Record r;
  r.fill(fill);
  for (const Run& run : runs)
    for (std::size_t i = 0; i < run.bytes.size(); ++i) r[run.offset + i] = run.bytes[i];
  return r;
}
std::vector<std::uint8_t> repeat(std::uint8_t b, std::size_t n) { return std::vector<std::uint8_t>(n, b); }
std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

// An entry in use with option `option`, named "Lamp", every cell 0xEE: what must stay where it is.
Record inUse(std::uint8_t option) {
  return layout(0x00, {{0, {0x01, 0x07, 0x04, 0x35, 0x02, 0x01, option, 0xFF}},
                       {8, repeat(0xEE, 100)},
                       {114, text("Lamp")}});
}

TEST(BlockStore, UnusedEntryIsPreparedAndStoredLikeAStore) {
  const Record empty = layout(0x00, {});
  const std::vector<std::uint8_t> block{0x03, 0x41, 0x42, 0x43};
  const auto r = kpx::editing::storeBlock(empty, 5, BlockTarget::Tx, block, 3);
  ASSERT_EQ(r.outcome, BlockStoreOutcome::Stored);
  // In use, index 5, format item 3, relay none, send mode 1, no option, read value none; the count
  // cell 4 and the bytes; the rest of the prepared bytes FF; the value fields 0; named "OK".
  const Record expected = layout(0x00, {{0, {0x01, 0x00, 0x05, 0x03, 0xFF, 0x01, 0x00, 0xFF}},
                                        {8, {0x04, 0x03, 0x41, 0x42, 0x43}},
                                        {13, repeat(0xFF, 99)},
                                        {114, text("OK")}});
  EXPECT_EQ(r.record, expected);
}

struct Room {
  BlockTarget target;
  std::uint8_t option;
  std::size_t countOffset;  // the record offset of the field's count cell
  int room;
};

// Each field and option: the block that fills the room is stored, one byte more is refused.
TEST(BlockStore, EachFieldTakesItsRoomAndRefusesOneByteMore) {
  const Room rows[] = {
      {BlockTarget::Tx, 0, 8, 45},  {BlockTarget::Tx, 1, 8, 15},  {BlockTarget::Tx, 2, 8, 31},
      {BlockTarget::Tx, 3, 8, 45},  {BlockTarget::Rx1, 0, 56, 15}, {BlockTarget::Rx1, 1, 56, 15},
      {BlockTarget::Rx2, 0, 74, 15}, {BlockTarget::Rx2, 2, 74, 15},
  };
  for (const Room& row : rows) {
    SCOPED_TRACE(std::string(kpx::editing::blockTargetName(row.target)) + " option " + std::to_string(row.option));
    const Record before = inUse(row.option);
    const auto full = kpx::editing::storeBlock(before, 9, row.target, counting(static_cast<std::size_t>(row.room)), 0);
    ASSERT_EQ(full.outcome, BlockStoreOutcome::Stored);
    EXPECT_EQ(full.room, row.room);
    std::vector<std::uint8_t> field{static_cast<std::uint8_t>(row.room)};
    for (std::uint8_t b : counting(static_cast<std::size_t>(row.room))) field.push_back(b);
    // The name stays, the index byte becomes 9, the other cells keep EE.
    Record expected = before;
    expected[2] = 0x09;
    for (std::size_t i = 0; i < field.size(); ++i) expected[row.countOffset + i] = field[i];
    EXPECT_EQ(full.record, expected);

    const auto over = kpx::editing::storeBlock(before, 9, row.target, counting(static_cast<std::size_t>(row.room) + 1), 0);
    EXPECT_EQ(over.outcome, BlockStoreOutcome::TooLong);
    EXPECT_EQ(over.room, row.room);
  }
}

TEST(BlockStore, ShortBlockFillsTheRestOfItsRoomWithFF) {
  // RX1 of two bytes: cells 49, 50 the bytes, 51..63 FF; with option 1 a TX of three bytes leaves
  // the second TX string from cell 16 as it was.
  const auto rx1 = kpx::editing::storeBlock(inUse(0), 0, BlockTarget::Rx1, std::vector<std::uint8_t>{0x06, 0x0D}, 0);
  ASSERT_TRUE(rx1.stored());
  Record expected = layout(0x00, {{0, {0x01, 0x07, 0x00, 0x35, 0x02, 0x01, 0x00, 0xFF}},
                                  {8, repeat(0xEE, 100)},
                                  {56, {0x02, 0x06, 0x0D}},
                                  {59, repeat(0xFF, 13)},
                                  {114, text("Lamp")}});
  EXPECT_EQ(rx1.record, expected);

  const auto tx = kpx::editing::storeBlock(inUse(1), 62, BlockTarget::Tx, std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}, 0);
  ASSERT_TRUE(tx.stored());
  expected = layout(0x00, {{0, {0x01, 0x07, 0x3E, 0x35, 0x02, 0x01, 0x01, 0xFF}},
                           {8, {0x03, 0xAA, 0xBB, 0xCC}},
                           {12, repeat(0xFF, 12)},
                           {24, repeat(0xEE, 84)},
                           {114, text("Lamp")}});
  EXPECT_EQ(tx.record, expected);
}

TEST(BlockStore, InUseEntryWithoutNameIsNamedOK) {
  Record before = inUse(0);
  before[114] = 0x00;
  const auto r = kpx::editing::storeBlock(before, 1, BlockTarget::Rx2, std::vector<std::uint8_t>{0x31}, 0);
  ASSERT_TRUE(r.stored());
  EXPECT_EQ(std::string(r.record.begin() + 114, r.record.begin() + 117), std::string("OK\0", 3));
  EXPECT_EQ(r.record[74], 0x01);
  EXPECT_EQ(r.record[75], 0x31);
  EXPECT_EQ(r.record[76], 0xFF);
}

TEST(BlockStore, RefusesDeviceSettingsNoEntryAndEmptyBlock) {
  const Record before = inUse(0);
  const std::vector<std::uint8_t> one{0x01};
  EXPECT_EQ(kpx::editing::storeBlock(before, 63, BlockTarget::Tx, one, 0).outcome, BlockStoreOutcome::NotAnEntry);
  EXPECT_EQ(kpx::editing::storeBlock(before, -1, BlockTarget::Tx, one, 0).outcome, BlockStoreOutcome::NotAnEntry);
  EXPECT_EQ(kpx::editing::storeBlock(before, 62, BlockTarget::Tx, one, 0).outcome, BlockStoreOutcome::Stored);
  EXPECT_EQ(kpx::editing::storeBlock(before, 0, BlockTarget::Rx1, {}, 0).outcome, BlockStoreOutcome::Empty);
}

TEST(BlockStore, RefusalSaysTheRoom) {
  const auto r = kpx::editing::storeBlock(inUse(2), 3, BlockTarget::Tx, counting(32), 0);
  EXPECT_EQ(kpx::editing::blockStoreReason(r, 32, BlockTarget::Tx), "區塊有 32 個位元組，TX 最多只能放 31 個");
  const auto rx = kpx::editing::storeBlock(inUse(0), 3, BlockTarget::Rx2, counting(16), 0);
  EXPECT_EQ(kpx::editing::blockStoreReason(rx, 16, BlockTarget::Rx2), "區塊有 16 個位元組，RX2 最多只能放 15 個");
}

}  // namespace
