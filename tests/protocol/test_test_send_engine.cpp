// The test send engine on a fake clock: every wait at both edges, the key frames and the release
// ordering, the value step with its clamp, and the repeat periods.
#include "protocol/test_send_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_channel.h"

using namespace kpx;
using namespace kpx::protocol;
using Bytes = std::vector<std::uint8_t>;
using Kind = TestSendResult::Kind;

namespace {

const serial::LineSettings kTest9600{9600, 8, serial::kParityNone, serial::kStopOne, 0};
const Bytes kPressCells{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x07};
constexpr int kOnce = 1;       // "一次碼"
constexpr int kEvery100 = 3;   // "10ms連續碼"
constexpr std::uint64_t kWire = 5;

// The window's side: the entry as it stands, and the port's reopenings written into the log.
class FakeOwner final : public TestSendOwner {
 public:
  explicit FakeOwner(test::ScriptedChannel& channel, std::vector<std::string>& log) : channel_(channel), log_(log) {}
  TestSendInput input{true, {0x52}, false, false, false, 0};
  void reopenLine(const std::optional<serial::LineSettings>& settings) override {
    channel_.open = settings.has_value();
    log_.push_back(settings ? "open " + std::to_string(settings->baud) + " @" + std::to_string(channel_.now)
                            : "closed @" + std::to_string(channel_.now));
  }
  bool lineOpen() const override { return channel_.open; }
  TestSendInput currentInput() const override { return input; }

 private:
  test::ScriptedChannel& channel_;
  std::vector<std::string>& log_;
};

struct Bench {
  std::vector<std::string> log;
  test::ScriptedChannel channel;
  FakeOwner owner{channel, log};
  TestSendEngine engine{channel, owner};
  Bench() {
    channel.wireMs = kWire;
    channel.log = &log;
  }
  std::optional<std::uint64_t> at(std::uint64_t t) {
    channel.now = t;
    return engine.advance(t);
  }
  void press(std::uint64_t t, int item = kOnce, std::optional<serial::LineSettings> settings = kTest9600) {
    channel.now = t;
    engine.press(t, settings, item);
    engine.advance(t);
  }
  void release(std::uint64_t t) {
    channel.now = t;
    engine.release(t);
    engine.advance(t);
  }
  // Runs the engine at every due time up to `end`.
  void runUntil(std::uint64_t end) {
    std::optional<std::uint64_t> due = engine.advance(channel.now);
    while (due && *due <= end) due = at(*due);
    channel.now = end;
    engine.advance(end);
  }
};

TestSendResult text(const char* t) { return {Kind::Text, t, 0}; }

}  // namespace

// A reply byte that arrived exactly 100 ms after the send had left the line is shown; one at
// 101 ms is not, even when the engine looks late.
TEST(TestSendEngine, SingleSendReplyWindowEdges) {
  const struct {
    std::uint64_t arrival;     // after the send's end
    std::uint64_t lookAt;      // when the engine is advanced after its due time
    const char* shown;
  } cases[] = {{100, 105, "4F4B"}, {101, 105, ""}, {101, 400, ""}, {0, 105, "4F4B"}, {100, 400, "4F4B"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arrival);
    Bench b;
    b.channel.respond = [&](const Bytes&, std::uint64_t end) { b.channel.arrive({0x4F, 0x4B}, end + c.arrival); };
    b.press(0);
    EXPECT_EQ(b.log, (std::vector<std::string>{"open 9600 @0", "send 52 @0"}));
    EXPECT_EQ(b.at(104), std::optional<std::uint64_t>{105});  // 5 ms on the wire, then 100 ms
    EXPECT_EQ(b.engine.result(), TestSendResult{});
    b.channel.now = c.lookAt;
    EXPECT_EQ(b.engine.advance(c.lookAt), std::nullopt);
    EXPECT_EQ(b.engine.result(), text(c.shown));
    EXPECT_EQ(b.channel.flushes, 1);
  }
}

// The key-press frame gets FF, then 30 ms, then the 100 ms reply wait; the release frame goes out
// after the send in progress and 30 ms before the port is reopened at 19200.
TEST(TestSendEngine, KeyPressAndReleaseOrdering) {
  Bench b;
  b.owner.input.bytes = kPressCells;
  b.channel.respond = [&](const Bytes& sent, std::uint64_t end) {
    if (sent.size() == 9 && sent[6] == 0xFE) {
      b.channel.arrive({0x11}, end + 130);
      b.channel.arrive({0x22}, end + 131);
    }
  };
  b.press(0);
  b.at(34);
  EXPECT_FALSE(b.engine.keyPressSent());
  EXPECT_EQ(b.at(35), std::optional<std::uint64_t>{135});
  EXPECT_TRUE(b.engine.keyPressSent());
  // Released during the reply wait: nothing goes out until the wait is over.
  b.release(60);
  EXPECT_EQ(b.log.size(), std::size_t{2});
  b.at(135);
  EXPECT_EQ(b.engine.result(), text("11"));  // 11 came at 130 ms after the frame, 22 at 131
  b.at(169);
  EXPECT_EQ(b.log.size(), std::size_t{3});
  EXPECT_EQ(b.engine.result(), text("11"));
  b.at(170);
  EXPECT_EQ(b.engine.result(), TestSendResult{});  // the release empties what the send showed
  EXPECT_EQ(b.log, (std::vector<std::string>{"open 9600 @0", "send 0A AA A0 05 0C 00 FE 07 FF @0",
                                             "send 0A AA A0 05 0C 00 FC 00 FF @135", "open 19200 @170"}));
  EXPECT_FALSE(b.engine.keyPressSent());
  EXPECT_TRUE(b.engine.idle());
}

TEST(TestSendEngine, KeyPressReplyWindowIsAfterTheFrameWait) {
  for (const auto& [arrival, shown] : {std::pair<std::uint64_t, const char*>{130, "11"}, {131, ""}}) {
    Bench b;
    b.owner.input.bytes = kPressCells;
    b.channel.respond = [&](const Bytes&, std::uint64_t end) { b.channel.arrive({0x11}, end + arrival); };
    b.press(0);
    b.runUntil(300);
    EXPECT_EQ(b.engine.result(), text(shown)) << arrival;
  }
}

// What goes out for cells that are no key press, and for a press without anything to send.
TEST(TestSendEngine, WhatAPressSends) {
  const struct {
    const char* name;
    TestSendInput input;
    std::vector<std::string> log;
    TestSendResult result;
  } cases[] = {
      {"FD is no key press", {true, {0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFD, 0x07}, false},
       {"open 9600 @0", "send 0A AA A0 05 0C 00 FD 07 @0", "open 19200 @200"}, text("")},
      {"ASCII mode never adds FF", {true, kPressCells, true},
       {"open 9600 @0", "send 0A AA A0 05 0C 00 FE 07 @0", "open 19200 @200"}, text("")},
      {"nine bytes", {true, {0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x07, 0x44}, false},
       {"open 9600 @0", "send 0A AA A0 05 0C 00 FE 07 44 @0", "open 19200 @200"}, text("")},
      {"no entry selected", {false, {0x52}, false}, {"open 9600 @0", "open 19200 @200"}, {}},
      {"cell 0 empty", {true, {}, false}, {"open 9600 @0", "open 19200 @200"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    b.owner.input = c.input;
    b.press(0);
    b.runUntil(199);
    EXPECT_EQ(b.engine.result(), c.result);
    b.release(200);
    b.runUntil(400);
    EXPECT_EQ(b.log, c.log);
  }
}

// Without a test baud rate the port stays closed: nothing reaches the line and nothing is shown.
TEST(TestSendEngine, NoTestBaudRate) {
  Bench b;
  b.channel.arrive({0x31, 0x32}, 0);
  b.press(10, kOnce, std::nullopt);
  b.runUntil(300);
  EXPECT_EQ(b.engine.result(), TestSendResult{});
  EXPECT_EQ(b.log, (std::vector<std::string>{"closed @10"}));
}

// The value step reads the reply once its wait after the send is over, writes back 10 ms later,
// and clamps.
TEST(TestSendEngine, ValueStepTable) {
  const struct {
    const char* name;
    std::uint8_t high, low;  // the value's two hex digit characters in the reply
    bool up;
    int step;
    const char* shown;
    const char* writeBack;
  } cases[] = {
      {"7F up 16", '7', 'F', true, 16, "143", "31 32 33 57 35 36 38 46 0D"},
      {"FA up 16 clamps at 255", 'F', 'A', true, 16, "255", "31 32 33 57 35 36 46 46 0D"},
      {"F0 up 15 lands on 255", 'F', '0', true, 15, "255", "31 32 33 57 35 36 46 46 0D"},
      {"05 down 9 clamps at 0", '0', '5', false, 9, "0", "31 32 33 57 35 36 30 30 0D"},
      {"05 down 5 lands on 0", '0', '5', false, 5, "0", "31 32 33 57 35 36 30 30 0D"},
      {"33 down 0", '3', '3', false, 0, "51", "31 32 33 57 35 36 33 33 0D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    b.owner.input.stepUp = c.up;
    b.owner.input.stepDown = !c.up;
    b.owner.input.step = c.step;
    b.channel.respond = [&](const Bytes& sent, std::uint64_t end) {
      if (sent == Bytes{0x52}) b.channel.arrive({0x41, 0x42, 0x43, 0x31, 0x32, 0x33, 0x52, 0x35, 0x36, c.high, c.low, 0x0D}, end + 50);
    };
    b.press(0);
    // At 9600 8N1 the reply is read 60 ms after the TX has left the line (5 ms on the wire here).
    EXPECT_EQ(b.at(64), std::optional<std::uint64_t>{65});
    b.at(65);
    EXPECT_EQ(b.engine.result(), text(c.shown));
    b.at(74);
    EXPECT_EQ(b.channel.sent.size(), std::size_t{1});
    b.at(75);
    ASSERT_EQ(b.channel.sent.size(), std::size_t{2});
    EXPECT_EQ(test::hexWords(b.channel.sent[1]), c.writeBack);
  }
}

// The reply wait after the TX has left the line: 50 ms plus a 9-byte reply's time on the line at
// the test settings, rounded up to the millisecond. A reply whose last byte comes exactly at the
// end of the wait is read whole and written back; one a millisecond later is not, and nothing is
// read before the wait is over.
TEST(TestSendEngine, ValueStepReplyWaitFollowsTheTestRate) {
  const struct {
    std::uint32_t baud;
    std::uint8_t parity;
    std::uint8_t stopBits;
    std::uint64_t waitMs;  // 50 + 9 characters on the line
  } cases[] = {
      {1200, serial::kParityNone, serial::kStopOne, 125},   // 75 ms on the line
      {1200, serial::kParityEven, serial::kStopTwo, 140},   // 12 bits a character: 90 ms
      {1800, serial::kParityNone, serial::kStopOne, 100},   // 50 ms: where the reply used to be cut
      {9600, serial::kParityNone, serial::kStopOne, 60},    // 9.375 ms, rounded up
      {19200, serial::kParityNone, serial::kStopOne, 55},   // 4.6875 ms, rounded up
  };
  for (const auto& c : cases) {
    const serial::LineSettings settings{c.baud, 8, c.parity, c.stopBits, 0};
    EXPECT_EQ(valueStepReplyWaitMs(settings), c.waitMs) << c.baud;
    for (const std::uint64_t last : {c.waitMs, c.waitMs + 1}) {
      SCOPED_TRACE(std::to_string(c.baud) + " last byte at " + std::to_string(last));
      Bench b;
      b.owner.input.stepUp = true;
      b.owner.input.step = 1;
      // Eight bytes at once, the ninth (CR) at `last` after the TX has left the line.
      b.channel.respond = [&](const Bytes& sent, std::uint64_t end) {
        if (sent != Bytes{0x52}) return;
        b.channel.arrive({0x31, 0x32, 0x33, 0x52, 0x35, 0x36, '0', '0'}, end);
        b.channel.arrive({0x0D}, end + last);
      };
      b.press(0, kOnce, settings);
      EXPECT_EQ(b.at(kWire + c.waitMs - 1), std::optional<std::uint64_t>{kWire + c.waitMs});
      EXPECT_EQ(b.engine.result(), TestSendResult{});
      b.runUntil(kWire + c.waitMs + 500);
      if (last == c.waitMs) {
        EXPECT_EQ(b.engine.result(), text("1"));
        ASSERT_EQ(b.channel.sent.size(), std::size_t{2});
        EXPECT_EQ(test::hexWords(b.channel.sent[1]), "31 32 33 57 35 36 30 31 0D");
      } else {
        TestSendResult cut{Kind::ShortReply, "", 8};
        cut.reply = {0x31, 0x32, 0x33, 0x52, 0x35, 0x36, '0', '0'};
        cut.replyAfterMs = {0, 0, 0, 0, 0, 0, 0, 0};
        cut.waitedMs = c.waitMs;
        EXPECT_EQ(b.engine.result(), cut);
        EXPECT_EQ(b.channel.sent.size(), std::size_t{1});
      }
    }
  }
}

// A device that answers at once at 1200 8N1: its nine bytes come one every 8.33 ms, the last
// 75 ms after the TX has left the line, and the value is read from them.
TEST(TestSendEngine, ValueStepReadsAPacedReplyAt1200) {
  Bench b;
  b.owner.input.stepUp = true;
  b.owner.input.step = 16;
  const Bytes reply{0x31, 0x32, 0x33, 0x52, 0x35, 0x36, '7', 'F', 0x0D};
  b.channel.respond = [&](const Bytes& sent, std::uint64_t end) {
    if (sent != Bytes{0x52}) return;
    for (std::size_t k = 0; k < reply.size(); ++k) b.channel.arrive({reply[k]}, end + (k + 1) * 25 / 3);  // 8, 16, 25, ..., 66, 75
  };
  b.press(0, kOnce, serial::LineSettings{1200, 8, serial::kParityNone, serial::kStopOne, 0});
  b.runUntil(1000);
  EXPECT_EQ(b.engine.result(), text("143"));
  ASSERT_EQ(b.channel.sent.size(), std::size_t{2});
  EXPECT_EQ(test::hexWords(b.channel.sent[1]), "31 32 33 57 35 36 38 46 0D");
}

// A reply too short for the write-back: what came and when, in ms after the TX had left the line.
TEST(TestSendEngine, ShortReplyKeepsWhatCameAndWhen) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{3}}) {
    Bench b;
    b.owner.input.stepDown = true;
    b.channel.respond = [&](const Bytes& sent, std::uint64_t end) {
      if (sent != Bytes{0x52} || count == 0) return;
      b.channel.arrive({0x4E}, end + 3);
      b.channel.arrive({0x47}, end + 12);
      b.channel.arrive({0x0D}, end + 60);
      b.channel.arrive({0x0D}, end + 61);  // after the wait at 9600: not part of the reply
    };
    b.press(0);
    b.runUntil(500);
    TestSendResult expected{Kind::ShortReply, "", count};
    if (count > 0) {
      expected.reply = {0x4E, 0x47, 0x0D};
      expected.replyAfterMs = {3, 12, 60};
    }
    expected.waitedMs = 60;
    EXPECT_EQ(b.engine.result(), expected) << count;
    EXPECT_EQ(b.channel.sent.size(), std::size_t{1});
  }
}

// On a press in ASCII mode the value is not shown; a tick shows it.
TEST(TestSendEngine, ValueStepInAsciiModeShowsOnTicksOnly) {
  Bench b;
  b.owner.input.asciiMode = true;
  b.owner.input.stepUp = true;
  b.owner.input.step = 2;
  b.channel.respond = [&](const Bytes& sent, std::uint64_t end) {
    if (sent == Bytes{0x52}) b.channel.arrive({0x31, 0x32, 0x33, 0x52, 0x35, 0x36, '1', '0', 0x0D}, end);
  };
  b.press(0);
  b.runUntil(90);
  EXPECT_EQ(b.engine.result(), TestSendResult{});
  b.release(100);
  b.press(200, kEvery100);
  b.runUntil(390);
  EXPECT_EQ(b.engine.result(), text("18"));
}

// A tick whose value step clamps stops the repeat after its write-back; one that lands on the
// limit does not.
TEST(TestSendEngine, ClampedTickStopsTheRepeat) {
  for (const auto& [step, stops] : {std::pair{16, true}, std::pair{5, false}}) {
    Bench b;
    b.owner.input.stepUp = true;
    b.owner.input.step = step;
    b.channel.respond = [&](const Bytes& sent, std::uint64_t end) {
      if (sent == Bytes{0x52}) b.channel.arrive({0x31, 0x32, 0x33, 0x52, 0x35, 0x36, 'F', 'A', 0x0D}, end);
    };
    b.press(0, kEvery100);
    b.runUntil(179);
    ASSERT_EQ(b.channel.sent.size(), std::size_t{2});  // the tick at 100 and its write-back at 175
    EXPECT_EQ(b.engine.repeating(), !stops) << step;
    b.runUntil(999);  // nine ticks with their write-backs
    EXPECT_EQ(b.channel.sent.size(), stops ? std::size_t{2} : std::size_t{18}) << step;
  }
}

// The send-mode list: the first repeated send one period after the press, then every period.
TEST(TestSendEngine, RepeatPeriods) {
  const struct {
    int item;
    std::uint64_t period;
  } cases[] = {{3, 100}, {4, 200}, {5, 300}, {6, 500}, {7, 1000}, {8, 2000}, {9, 3000}, {10, 5000}, {11, 10000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Bench b;
    b.channel.wireMs = 0;
    b.owner.input.bytes = {0x52};
    b.press(0, c.item);
    b.runUntil(c.period - 1);
    EXPECT_TRUE(b.channel.sent.empty());
    b.runUntil(c.period);
    EXPECT_EQ(b.channel.sent.size(), std::size_t{1});
    if (c.period > 100) {  // a longer period than the send's wait: one send per period
      b.runUntil(3 * c.period - 1);
      EXPECT_EQ(b.channel.sent.size(), std::size_t{2});
      b.runUntil(3 * c.period);
      EXPECT_EQ(b.channel.sent.size(), std::size_t{3});
    }
    EXPECT_TRUE(b.engine.repeating());
    const std::size_t sends = b.channel.sent.size();
    b.release(3 * c.period + 1);
    b.runUntil(3 * c.period + 100000);
    EXPECT_FALSE(b.engine.repeating());
    EXPECT_EQ(b.channel.sent.size(), sends);
  }
}

// At 100 ms a tick that falls due while the previous send still waits for its reply is dropped.
TEST(TestSendEngine, TickDuringASendIsDropped) {
  Bench b;
  b.press(0, kEvery100);
  b.runUntil(1000);
  std::vector<std::string> sends;
  for (const std::string& line : b.log)
    if (line.rfind("send", 0) == 0) sends.push_back(line);
  EXPECT_EQ(sends, (std::vector<std::string>{"send 52 @100", "send 52 @300", "send 52 @500", "send 52 @700",
                                             "send 52 @900"}));
}

// "55ms連續碼" and beyond: nothing is sent and no repeat starts, but the port is reopened.
TEST(TestSendEngine, InertPress) {
  Bench b;
  b.press(0, 12);
  EXPECT_FALSE(b.engine.repeating());
  b.runUntil(20000);
  b.release(20001);
  EXPECT_EQ(b.log, (std::vector<std::string>{"open 9600 @0", "open 19200 @20001"}));
}

// A double click: press, release, press, release in one go. Each release follows its press.
TEST(TestSendEngine, GesturesRunInOrder) {
  Bench b;
  b.owner.input.bytes = kPressCells;
  b.channel.now = 0;
  b.engine.press(0, kTest9600, kOnce);
  b.engine.release(0);
  b.engine.press(0, kTest9600, kOnce);
  b.engine.release(0);
  b.engine.advance(0);
  b.runUntil(1000);
  EXPECT_EQ(b.log, (std::vector<std::string>{
                       "open 9600 @0", "send 0A AA A0 05 0C 00 FE 07 FF @0", "send 0A AA A0 05 0C 00 FC 00 FF @135",
                       "open 19200 @170", "open 9600 @170", "send 0A AA A0 05 0C 00 FE 07 FF @170",
                       "send 0A AA A0 05 0C 00 FC 00 FF @305", "open 19200 @340"}));
  EXPECT_TRUE(b.engine.idle());
}

// A release before the first tick sends nothing and no release frame.
TEST(TestSendEngine, ReleaseBeforeTheFirstTick) {
  Bench b;
  b.owner.input.bytes = kPressCells;
  b.press(0, 11);
  b.release(9999);
  b.runUntil(30000);
  EXPECT_EQ(b.log, (std::vector<std::string>{"open 9600 @0", "open 19200 @9999"}));
}

namespace {

// The scripted channel behind a line that holds each frame `heldMs` past its time on the wire (the
// output queue still seen holding bytes): the frame has left only then.
class HeldLine final : public serial::ByteChannel {
 public:
  HeldLine(test::ScriptedChannel& inner, std::uint64_t heldMs) : inner_(inner), heldMs_(heldMs) {}
  bool send(std::span<const std::uint8_t> bytes) override { return inner_.send(bytes); }
  std::optional<std::uint64_t> queueSend(std::span<const std::uint8_t> bytes) override {
    if (!inner_.send(bytes)) return std::nullopt;
    inFlight_ = true;
    return inner_.lastSendEndMs();
  }
  serial::SendProgress sendProgress() override {
    const std::uint64_t end = inner_.lastSendEndMs() + heldMs_;
    if (inFlight_ && inner_.now < end) return {false, end};
    inFlight_ = false;
    return {true, end};
  }
  std::uint64_t lastSendEndMs() const override { return inner_.lastSendEndMs() + (inFlight_ ? 0 : heldMs_); }
  void flush() override { inner_.flush(); }
  std::int32_t receivedLength() const override { return inner_.receivedLength(); }
  void resetReceived() override { inner_.resetReceived(); }
  std::size_t copyReceived(std::span<std::uint8_t> out) const override { return inner_.copyReceived(out); }
  std::int32_t receivedBy(std::uint64_t timeMs) const override { return inner_.receivedBy(timeMs); }
  void discardReceivedThrough(std::uint64_t timeMs) override { inner_.discardReceivedThrough(timeMs); }
  std::optional<std::uint64_t> arrivalTime(std::size_t index) const override { return inner_.arrivalTime(index); }
  void dropReceived(std::size_t count) override { inner_.dropReceived(count); }

 private:
  test::ScriptedChannel& inner_;
  std::uint64_t heldMs_;
  bool inFlight_ = false;
};

}  // namespace

// The key frame leaves the line at 5 ms but is seen gone only at 25: its 30 ms wait ends at 55,
// the reply wait at 155; the release frame queued then is gone at 180 and the port reopens at 210.
TEST(TestSendEngine, EachWaitStartsWhenItsFrameHasLeftTheLine) {
  std::vector<std::string> log;
  test::ScriptedChannel channel;
  channel.wireMs = kWire;
  channel.log = &log;
  HeldLine line(channel, 20);
  FakeOwner owner(channel, log);
  owner.input.bytes = kPressCells;
  TestSendEngine engine(line, owner);
  auto at = [&](std::uint64_t t) {
    channel.now = t;
    return engine.advance(t);
  };
  engine.press(0, kTest9600, kOnce);
  EXPECT_EQ(at(0), std::optional<std::uint64_t>{25});  // nothing runs while the frame is on its way
  EXPECT_FALSE(engine.idle());
  EXPECT_EQ(at(25), std::optional<std::uint64_t>{55});
  EXPECT_EQ(at(54), std::optional<std::uint64_t>{55});
  EXPECT_FALSE(engine.keyPressSent());
  EXPECT_EQ(at(55), std::optional<std::uint64_t>{155});
  EXPECT_TRUE(engine.keyPressSent());
  engine.release(60);
  EXPECT_EQ(at(155), std::optional<std::uint64_t>{180});
  EXPECT_EQ(at(180), std::optional<std::uint64_t>{210});
  EXPECT_EQ(at(209), std::optional<std::uint64_t>{210});
  EXPECT_EQ(log.size(), std::size_t{3});
  EXPECT_EQ(at(210), std::nullopt);
  EXPECT_EQ(log, (std::vector<std::string>{"open 9600 @0", "send 0A AA A0 05 0C 00 FE 07 FF @0",
                                           "send 0A AA A0 05 0C 00 FC 00 FF @155", "open 19200 @210"}));
  EXPECT_TRUE(engine.idle());
}
