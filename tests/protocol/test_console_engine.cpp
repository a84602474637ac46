// The console engine on a fake clock: the settle pause, the growth step, blocks cut by arrival, the
// answer and its one-second window judged by arrival, and the buffer drops.
#include "protocol/console_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/key_table.h"
#include "scripted_channel.h"

using namespace kpx;
using namespace kpx::protocol;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint64_t kWire = 4;

// Entry 2: TX 03 41 42 43, RX 02 4F 4B. Entry 7: TX 09 11 22, RX empty. Entry 14: TX "ON!", RX "OK".
KeyTable table() {
  KeyTable t;
  for (std::size_t i = 0; i < kRecordCount; ++i) std::fill(t.record(i).begin(), t.record(i).end(), kEmptyByte);
  const auto entry = [&](std::size_t i, Bytes tx, Bytes rx) {
    RecordSpan r = t.record(i);
    r[rec::kInUse] = kInUseMark;
    r[rec::kCheckOption] = 0;
    std::copy(tx.begin(), tx.end(), r.begin() + cell::byteOffset(cell::kTxCount));
    std::copy(rx.begin(), rx.end(), r.begin() + cell::byteOffset(cell::kRx1Count));
  };
  entry(2, {0x03, 0x41, 0x42, 0x43}, {0x02, 0x4F, 0x4B});
  entry(7, {0x09, 0x11, 0x22}, {});
  entry(14, {0x4F, 0x4E, 0x21}, {0x4F, 0x4B});
  return t;
}

struct Bench {
  KeyTable keys = table();
  test::ScriptedChannel channel;
  ConsoleEngine engine{channel, keys};
  std::vector<ConsoleShow> shows;
  Bench() { channel.wireMs = kWire; }
  std::optional<std::uint64_t> at(std::uint64_t t) {
    channel.now = t;
    const auto due = engine.advance(t);
    for (ConsoleShow& s : engine.takeShows()) shows.push_back(std::move(s));
    return due;
  }
  // Runs every due step up to `end`, then looks at `end`.
  void runUntil(std::uint64_t end) {
    std::optional<std::uint64_t> due = at(channel.now);
    while (due && *due < end) due = at(*due);
    at(end);
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> lines;
    for (const ConsoleShow& s : shows)
      lines.push_back(std::string(s.growing ? "growing " : s.withinAnswerWindow ? "second " : "block ") + s.blockText +
                      "| entry " + std::to_string(s.entry) + " | answer " + s.answerText);
    return lines;
  }
};

}  // namespace

// A block that arrived during a pause is sampled at the pause's end and handled 30 ms later.
TEST(ConsoleEngine, SettlePauseThenAnswer) {
  Bench b;
  b.engine.start(0);
  b.channel.arrive({0x03, 0x41, 0x42, 0x43}, 10);
  EXPECT_EQ(b.at(0), std::optional<std::uint64_t>{30});
  EXPECT_EQ(b.at(30), std::optional<std::uint64_t>{60});  // sampled: four bytes
  b.at(59);
  EXPECT_TRUE(b.channel.sent.empty());
  EXPECT_EQ(b.at(60), std::optional<std::uint64_t>{90});
  ASSERT_EQ(b.channel.sent.size(), std::size_t{1});
  EXPECT_EQ(test::hexWords(b.channel.sent[0]), "02 4F 4B");
  EXPECT_EQ(b.shown(), (std::vector<std::string>{"block 03 41 42 43 | entry 2 | answer 02 4F 4B "}));
  EXPECT_EQ(b.channel.receivedLength(), 0);
  EXPECT_EQ(b.channel.resets, 0);  // dropped by count, never reset
  EXPECT_GE(b.channel.flushes, 2);
}

// A block still growing at the end of the settle pause is followed in a 100 ms step and shown on
// the way, then handled whole 30 ms after that step.
TEST(ConsoleEngine, GrowingBlockIsFollowedAndShown) {
  Bench b;
  b.engine.start(0);
  b.channel.arrive({0x03}, 0);
  b.channel.arrive({0x41}, 20);
  b.channel.arrive({0x42}, 80);
  b.channel.arrive({0x43}, 120);
  b.at(0);                  // sampled: 03
  b.at(30);                 // grew: the next look is 100 ms on
  EXPECT_EQ(b.at(129), std::optional<std::uint64_t>{130});
  EXPECT_TRUE(b.shows.empty());
  EXPECT_EQ(b.at(130), std::optional<std::uint64_t>{160});
  EXPECT_EQ(b.shown(), (std::vector<std::string>{"growing 03 41 42 43 | entry -1 | answer "}));
  b.at(159);
  EXPECT_TRUE(b.channel.sent.empty());
  b.at(160);
  EXPECT_EQ(b.shown(), (std::vector<std::string>{"growing 03 41 42 43 | entry -1 | answer ",
                                                 "block 03 41 42 43 | entry 2 | answer 02 4F 4B "}));
}

// Bytes in the buffer are cut into blocks where arrival paused for more than 100 ms, however late
// the engine looks; what follows a block stays in the buffer for the next one.
TEST(ConsoleEngine, BlocksByArrivalGap) {
  const struct {
    std::uint64_t gap;
    std::vector<std::string> shown;
  } cases[] = {
      {101, {"block 03 41 42 43 | entry 2 | answer 02 4F 4B ", "second 09 11 22 | entry 7 | answer "}},
      {100, {"block 03 41 42 43 09 11 22 | entry -1 | answer "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    Bench b;
    b.channel.arrive({0x03, 0x41, 0x42, 0x43}, 0);
    b.channel.arrive({0x09, 0x11, 0x22}, c.gap);
    b.engine.start(500);  // both are in the buffer before the first look
    b.runUntil(700);
    EXPECT_EQ(b.shown(), c.shown);
    EXPECT_EQ(b.channel.receivedLength(), 0);
    EXPECT_EQ(b.channel.resets, 0);
  }
}

// The answer window: a block whose first byte arrived up to 1000 ms after the answer had left the
// line is the second string (shown below ",", not answered); one at 1001 ms is answered again.
TEST(ConsoleEngine, AnswerWindowByArrival) {
  for (const auto& [after, second] : {std::pair<std::uint64_t, bool>{1000, true}, {1001, false}, {0, true}}) {
    SCOPED_TRACE(after);
    Bench b;
    b.engine.start(0);
    b.channel.arrive({0x03, 0x41, 0x42, 0x43}, 10);
    b.runUntil(60);
    ASSERT_EQ(b.channel.sent.size(), std::size_t{1});  // sent at 60, off the line at 64
    b.channel.arrive({0x03, 0x41, 0x42, 0x43}, 64 + after);
    b.runUntil(5000);  // looked at long after, as a busy machine might
    ASSERT_EQ(b.shows.size(), std::size_t{2});
    EXPECT_EQ(b.shows[1].withinAnswerWindow, second);
    EXPECT_EQ(b.shows[1].entry, 2);
    EXPECT_EQ(b.channel.sent.size(), second ? std::size_t{1} : std::size_t{2});
    EXPECT_EQ(b.shows[1].answerText, second ? "" : "02 4F 4B ");
  }
}

// A long block is compared and shown in its first 96 bytes, shown growing in its first 80, and
// dropped whole.
TEST(ConsoleEngine, WorkAreas) {
  Bench b;
  Bytes block(200);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(0x80 + i);
  b.engine.start(0);
  b.channel.arrive(Bytes(block.begin(), block.begin() + 100), 0);
  b.channel.arrive(Bytes(block.begin() + 100, block.end()), 20);
  b.runUntil(300);
  ASSERT_EQ(b.shows.size(), std::size_t{2});
  EXPECT_TRUE(b.shows[0].growing);
  EXPECT_EQ(b.shows[0].block, Bytes(block.begin(), block.begin() + 80));
  EXPECT_EQ(b.shows[1].block, Bytes(block.begin(), block.begin() + 96));
  EXPECT_EQ(b.shows[1].blockLength, std::size_t{200});
  EXPECT_EQ(b.shows[1].entry, -1);
  EXPECT_EQ(b.channel.receivedLength(), 0);
}

// ASCII mode shows each byte as one character; an entry without RX bytes is matched, not answered.
TEST(ConsoleEngine, AsciiModeAndEntryWithoutAnswer) {
  Bench b;
  b.engine.setAsciiMode(true);
  b.engine.start(0);
  b.channel.arrive({0x09, 0x11, 0x22}, 0);
  b.channel.arrive({0x4F, 0x4E, 0x21}, 400);
  b.runUntil(600);
  ASSERT_EQ(b.shows.size(), std::size_t{2});
  EXPECT_EQ(b.shows[0].entry, 7);
  EXPECT_TRUE(b.shows[0].answer.empty());
  EXPECT_FALSE(b.shows[1].withinAnswerWindow);  // no answer was sent before it
  EXPECT_EQ(b.shows[1].entry, 14);
  EXPECT_EQ(b.shows[1].blockText, "O N ! ");
  EXPECT_EQ(b.shows[1].answerText, "O K ");
}

// Once stopped, nothing is shown, matched, answered or dropped.
TEST(ConsoleEngine, StoppedEngineLeavesTheBuffer) {
  Bench b;
  b.engine.start(0);
  b.runUntil(100);
  b.engine.stop();
  b.channel.arrive({0x03, 0x41, 0x42, 0x43}, 110);
  EXPECT_EQ(b.at(500), std::nullopt);
  EXPECT_TRUE(b.shows.empty());
  EXPECT_TRUE(b.channel.sent.empty());
  EXPECT_EQ(b.channel.receivedLength(), 4);
}
