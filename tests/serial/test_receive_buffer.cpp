// The receive buffer on its own: its bound, its reset, and the rules that go by arrival time, on a
// clock of the test's own.
#include "serial/receive_buffer.h"

#include <gtest/gtest.h>

#include <vector>

using kpx::serial::ReceiveBuffer;

namespace {

std::vector<std::uint8_t> sequence(std::size_t count, std::uint8_t start = 0) {
  std::vector<std::uint8_t> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(start + i);
  return out;
}

std::vector<std::uint8_t> held(const ReceiveBuffer& buffer) {
  std::vector<std::uint8_t> out(kpx::serial::kReceiveBufferSize);
  out.resize(buffer.copy(out));
  return out;
}

}  // namespace

TEST(ReceiveBuffer, NeverHoldsMoreThan4096BytesAndDropsTheRest) {
  ReceiveBuffer buffer;
  const auto first = sequence(4000);
  EXPECT_EQ(buffer.append(first, 1), 4000u);
  EXPECT_EQ(buffer.append(sequence(1000, 0xA0), 2), 96u);
  EXPECT_EQ(buffer.length(), 4096u);
  EXPECT_EQ(buffer.dropped(), 904u);
  const auto got = held(buffer);
  ASSERT_EQ(got.size(), 4096u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), got.begin()));
  EXPECT_EQ(got[4000], 0xA0);
  EXPECT_EQ(got[4095], 0xFF);  // 0xA0 + 95

  EXPECT_EQ(buffer.append(sequence(10), 3), 0u);
  EXPECT_EQ(buffer.length(), 4096u);  // full until a reader resets
  EXPECT_EQ(buffer.dropped(), 914u);
  buffer.reset();
  EXPECT_EQ(buffer.length(), 0u);
  EXPECT_FALSE(buffer.arrivalTime(0));
  buffer.append(sequence(3, 0x41), 4);
  EXPECT_EQ(held(buffer), (std::vector<std::uint8_t>{0x41, 0x42, 0x43}));
}

TEST(ReceiveBuffer, CopiesNoMoreThanTheReaderHasRoomFor) {
  ReceiveBuffer buffer;
  buffer.append(std::vector<std::uint8_t>{0x4F, 0x4B, 0x0D}, 10);
  std::vector<std::uint8_t> two(2);
  EXPECT_EQ(buffer.copy(two), 2u);
  EXPECT_EQ(two, (std::vector<std::uint8_t>{0x4F, 0x4B}));
  std::vector<std::uint8_t> none;  // an empty reader may have no storage at all
  EXPECT_EQ(buffer.copy(none), 0u);
}

// The rules that go by arrival time, however late a reader looks.
TEST(ReceiveBuffer, CountsAndDiscardsByArrivalTime) {
  ReceiveBuffer buffer;
  buffer.append(std::vector<std::uint8_t>{0xE1, 0xE2}, 1000);  // during a pause
  buffer.append(std::vector<std::uint8_t>{0xE3}, 1030);        // at its very end
  buffer.append(std::vector<std::uint8_t>{'O', 'K'}, 1031);    // just after it
  buffer.append(std::vector<std::uint8_t>{0x0D}, 2500);
  struct Case {
    std::uint64_t time;
    std::size_t count;
  };
  for (const Case c : {Case{999, 0}, Case{1000, 2}, Case{1029, 2}, Case{1030, 3}, Case{1031, 5}, Case{2499, 5},
                       Case{2500, 6}, Case{99999, 6}})
    EXPECT_EQ(buffer.receivedBy(c.time), c.count) << c.time;

  buffer.discardThrough(1030);
  EXPECT_EQ(held(buffer), (std::vector<std::uint8_t>{'O', 'K', 0x0D}));
  EXPECT_EQ(buffer.arrivalTime(0), std::optional<std::uint64_t>(1031));
  EXPECT_EQ(buffer.arrivalTime(2), std::optional<std::uint64_t>(2500));
  EXPECT_FALSE(buffer.arrivalTime(3));
  EXPECT_EQ(buffer.receivedBy(2000), 2u);

  buffer.discardThrough(500);  // nothing that early: all stays
  EXPECT_EQ(buffer.length(), 3u);
  buffer.discardThrough(3000);
  EXPECT_EQ(buffer.length(), 0u);
}

TEST(ReceiveBuffer, DropsExactlyTheFirstBytesAndKeepsTheirSuccessorsStamps) {
  ReceiveBuffer buffer;
  buffer.append(std::vector<std::uint8_t>{0x03, 0x41, 0x42}, 100);  // a block taken by a reader
  buffer.append(std::vector<std::uint8_t>{0x09, 0x11}, 180);        // arrived after its copy
  buffer.dropFirst(3);
  EXPECT_EQ(held(buffer), (std::vector<std::uint8_t>{0x09, 0x11}));
  EXPECT_EQ(buffer.arrivalTime(0), std::optional<std::uint64_t>(180));
  buffer.dropFirst(0);
  EXPECT_EQ(buffer.length(), 2u);
  buffer.dropFirst(7);  // more than held: all go, nothing past the end is touched
  EXPECT_EQ(buffer.length(), 0u);
  EXPECT_FALSE(buffer.arrivalTime(0));
}

TEST(ReceiveBuffer, StampsNeverGoBackInTime) {
  ReceiveBuffer buffer;
  buffer.append(std::vector<std::uint8_t>{1}, 500);
  buffer.append(std::vector<std::uint8_t>{2}, 400);  // a clock that stepped back
  EXPECT_EQ(buffer.arrivalTime(1), std::optional<std::uint64_t>(500));
  EXPECT_EQ(buffer.receivedBy(450), 0u);
  EXPECT_EQ(buffer.receivedBy(500), 2u);
}
