// Load frames and the load sequence against a scripted device on a fake clock.
#include "protocol/load_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"

using namespace kpx;
using namespace kpx::protocol;

namespace {

struct Reply {
  std::uint64_t delayMs;
  std::vector<std::uint8_t> bytes;
};

// A device that answers each frame with scripted replies after scripted delays.
class ScriptedDevice final : public serial::ByteChannel {
 public:
  std::function<std::vector<Reply>(const std::vector<std::uint8_t>&, int frameNumber)> respond;
  std::vector<std::vector<std::uint8_t>> sent;
  std::uint64_t now = 0;

  // A line that holds each frame: it leaves `lineMs` after it was queued, and the output queue is
  // still seen holding bytes `heldMs` after that; 0 and 0 is a send that takes no time.
  std::uint64_t lineMs = 0;
  std::uint64_t heldMs = 0;
  std::vector<std::uint64_t> queuedAt;  // when each frame was queued
  int looksInFlight = 0;                // progress asked while a frame was still on its way

  std::optional<std::uint64_t> queueSend(std::span<const std::uint8_t> bytes) override {
    send(bytes);
    queuedAt.push_back(now);
    leaves_ = now + lineMs;
    inFlight_ = true;
    return leaves_;
  }
  serial::SendProgress sendProgress() override {
    if (!inFlight_) return {true, end_};
    if (now < leaves_ + heldMs) {
      ++looksInFlight;
      return {false, now < leaves_ ? leaves_ : leaves_ + heldMs};
    }
    inFlight_ = false;
    end_ = leaves_ + heldMs;
    return {true, end_};
  }
  std::uint64_t lastSendEndMs() const override { return inFlight_ ? leaves_ : end_; }

  bool send(std::span<const std::uint8_t> bytes) override {
    sent.emplace_back(bytes.begin(), bytes.end());
    if (respond)
      for (Reply& r : respond(sent.back(), static_cast<int>(sent.size()) - 1)) pending_.push_back({now + r.delayMs, r.bytes});
    return true;
  }
  void flush() override {}
  std::int32_t receivedLength() const override { return static_cast<std::int32_t>(buffer_.size()); }
  void resetReceived() override {
    buffer_.clear();
    arrived_.clear();
  }
  std::size_t copyReceived(std::span<std::uint8_t> out) const override {
    const std::size_t n = std::min(out.size(), buffer_.size());
    std::copy_n(buffer_.begin(), n, out.begin());
    return n;
  }
  // Each byte carries the time its reply was due, as the receive thread stamps it.
  std::int32_t receivedBy(std::uint64_t timeMs) const override {
    return static_cast<std::int32_t>(std::count_if(arrived_.begin(), arrived_.end(), [&](std::uint64_t t) { return t <= timeMs; }));
  }
  void discardReceivedThrough(std::uint64_t timeMs) override {
    const auto drop = static_cast<std::ptrdiff_t>(receivedBy(timeMs));
    buffer_.erase(buffer_.begin(), buffer_.begin() + drop);
    arrived_.erase(arrived_.begin(), arrived_.begin() + drop);
  }
  std::optional<std::uint64_t> arrivalTime(std::size_t index) const override {
    if (index >= arrived_.size()) return std::nullopt;
    return arrived_[index];
  }
  // Moves every reply that is due by now into the buffer, earliest first.
  void deliver() {
    std::stable_sort(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->first <= now) {
        for (const std::uint8_t b : it->second) {
          if (buffer_.size() == 4096) break;
          buffer_.push_back(b);
          arrived_.push_back(it->first);
        }
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> pending_;
  bool inFlight_ = false;
  std::uint64_t leaves_ = 0;
  std::uint64_t end_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint64_t> arrived_;
};

std::vector<std::uint8_t> deviceBlock(std::string_view identity = kDeviceIdentity, std::size_t length = 22) {
  std::vector<std::uint8_t> block{0x3F, 0x58, 0x01, 0x02, 0x00, 0xFF, 0x0A};
  // Byte by byte: GCC 12 takes a range insert from a string_view for an overrun when optimising.
  for (const char c : identity) block.push_back(static_cast<std::uint8_t>(c));
  for (const std::uint8_t b : std::initializer_list<std::uint8_t>{0xFF, 'K', 'S', 'V', '!'}) block.push_back(b);
  block.resize(length);
  return block;
}

// A well-behaved keypad: the block after 40 ms, "OK" 40 ms after each record.
std::vector<Reply> goodDevice(const std::vector<std::uint8_t>& frame, int) {
  if (frame[kFrameCommand] == kIdentityCommand) return {{40, deviceBlock()}};
  return {{40, {'O', 'K'}}};
}

struct LoadRun {
  KeyTable table;
  ScriptedDevice device;
  WriteValues values{0xFF, 0xFF, 0xFF, false};

  LoadRun() {
    project::clearTable(table);
    project::fillNewDeviceSettings(table, kDeviceIdentity);
  }
  // How much later than asked the engine gets to run each time: a busy machine.
  std::uint64_t lateByMs = 0;

  LoadOutcome go(int* framesSent = nullptr, int* record = nullptr) {
    LoadEngine engine(device, table, std::string(kDeviceIdentity), values);
    engine.start(0);
    while (auto due = engine.advance(device.now)) {
      EXPECT_GT(*due, device.now) << "the engine must always ask for a later time";
      device.now = *due + lateByMs;
      device.deliver();
    }
    if (framesSent) *framesSent = engine.framesSent();
    if (record) *record = engine.currentRecord();
    EXPECT_LT(device.now, 2000u + 64u * 2u * (1100u + 2u * lateByMs));
    return engine.outcome();
  }
};

}  // namespace

TEST(LoadFrames, IdentityRequestLayout) {
  const auto f = identityRequest();
  const std::uint8_t head[] = {0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xFE, 0x00, 'R', 'E', 'A', 'D', '-', 'E', '@'};
  for (std::size_t i = 0; i < sizeof head; ++i) EXPECT_EQ(f[i], head[i]) << i;
  for (std::size_t i = 14; i < 116; ++i) ASSERT_EQ(f[i], 0xFF) << i;
}

TEST(LoadFrames, RecordWriteOfARecordInUseAndOfAnEmptyOne) {
  KeyTable table;
  auto r = table.record(5);
  for (std::size_t b = 0; b < kRecordSize; ++b) r[b] = static_cast<std::uint8_t>(b);
  r[0] = 1;
  for (bool advanced : {false, true}) {
    const WriteValues values{0x11, 0x2C, 0x07, advanced};
    const auto f = recordWrite(table, 5, values);
    EXPECT_EQ(f[5], 0xF4);
    EXPECT_EQ(f[6], 5);
    for (std::size_t i = 7; i <= 111; ++i) ASSERT_EQ(f[i], i - 4) << i;  // record bytes 3..107
    EXPECT_EQ(f[112], 108);
    EXPECT_EQ(f[113], advanced ? 0x2C : 0x01);
    EXPECT_EQ(f[114], advanced ? 0x07 : 0x01);
    EXPECT_EQ(f[115], 111);

    const auto empty = recordWrite(table, 9, values);
    EXPECT_EQ(empty[6], 9);
    for (std::size_t i = 7; i <= 111; ++i) ASSERT_EQ(empty[i], 0xFF) << i;
    EXPECT_EQ(empty[112], 0x11);
    EXPECT_EQ(empty[113], advanced ? 0x2C : 0x01);
    EXPECT_EQ(empty[115], 0xFF);
  }
  table.record(7)[0] = 2;  // in use means exactly 1
  EXPECT_EQ(recordWrite(table, 7, {})[7], 0xFF);
}

TEST(LoadEngine, ACompleteLoadSends65FramesAndTakesTheDeviceBlock) {
  LoadRun run;
  run.device.respond = goodDevice;
  run.table.record(3)[0] = 1;
  int frames = 0;
  EXPECT_EQ(run.go(&frames), LoadOutcome::Success);
  EXPECT_EQ(frames, 65);
  ASSERT_EQ(run.device.sent.size(), 65u);
  for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(run.device.sent[i + 1][6], i);
  const auto d = run.table.deviceSettings();
  const auto block = deviceBlock();
  for (std::size_t i = 0; i < 22; ++i) EXPECT_EQ(d[2 + i], block[i]) << i;
  EXPECT_EQ(recordName(d), "7B52K");
  EXPECT_EQ(d[0], 1);
  // Record 63 travels with reply bytes 1..21 in frame bytes 7..27, the index in byte 6.
  const auto& last = run.device.sent.back();
  EXPECT_EQ(last[6], 0x3F);
  for (std::size_t i = 1; i < 22; ++i) EXPECT_EQ(last[6 + i], block[i]) << i;
}

TEST(LoadEngine, HandshakeOutcomes) {
  struct Case {
    std::vector<Reply> reply;
    LoadOutcome outcome;
  };
  const Case cases[] = {
      {{}, LoadOutcome::NoAnswer},
      {{{10, {0x3F}}}, LoadOutcome::NoAnswer},                           // one byte is no answer
      {{{10, deviceBlock(kDeviceIdentity, 16)}}, LoadOutcome::WrongIdentity},  // too short to carry it
      {{{10, deviceBlock("KSV T-M640")}}, LoadOutcome::WrongIdentity},
      {{{1990, deviceBlock()}}, LoadOutcome::Success},                   // inside the 2000 ms pause
      {{{2100, deviceBlock()}}, LoadOutcome::NoAnswer},                  // after it
  };
  for (const Case& c : cases) {
    LoadRun run;
    const std::vector<std::uint8_t> before(run.table.bytes().begin(), run.table.bytes().end());
    run.device.respond = [&](const std::vector<std::uint8_t>& frame, int n) {
      return n == 0 ? c.reply : goodDevice(frame, n);
    };
    EXPECT_EQ(run.go(), c.outcome);
    if (c.outcome != LoadOutcome::Success) {
      EXPECT_TRUE(std::equal(before.begin(), before.end(), run.table.bytes().begin())) << "table unchanged";
      EXPECT_EQ(run.device.sent.size(), 1u);
    }
  }
}

TEST(LoadEngine, AShortButMatchingReplyFillsTheRestOfTheBlockWithFf) {
  for (std::size_t length = 17; length <= 21; ++length) {
    LoadRun run;
    run.device.respond = [&](const std::vector<std::uint8_t>& frame, int n) {
      return n == 0 ? std::vector<Reply>{{10, deviceBlock(kDeviceIdentity, length)}} : goodDevice(frame, n);
    };
    EXPECT_EQ(run.go(), LoadOutcome::Success) << length;
    for (std::size_t i = length; i < 22; ++i) EXPECT_EQ(run.table.deviceSettings()[2 + i], 0xFF) << length;
  }
}

TEST(LoadEngine, AcknowledgementTiming) {
  struct Case {
    std::uint64_t delay;
    LoadOutcome outcome;
  };
  // The answer must begin after the 30 ms pause and arrive within 1000 ms of it.
  const Case cases[] = {{0, LoadOutcome::NoAnswer},   {20, LoadOutcome::NoAnswer}, {31, LoadOutcome::Success},
                        {1000, LoadOutcome::Success}, {1040, LoadOutcome::NoAnswer}};
  for (const Case& c : cases) {
    LoadRun run;
    run.device.respond = [&](const std::vector<std::uint8_t>& frame, int n) {
      return n == 0 ? goodDevice(frame, n) : std::vector<Reply>{{c.delay, {'O', 'K'}}};
    };
    int frames = 0;
    EXPECT_EQ(run.go(&frames), c.outcome) << c.delay;
    if (c.outcome == LoadOutcome::NoAnswer) {
      EXPECT_EQ(frames, 2) << "no resend after a time-out";
    }
  }
}

TEST(LoadEngine, ARefusalIsResentOnceAndASecondRefusalEndsTheLoad) {
  for (int refusals : {1, 2}) {
    LoadRun run;
    int refused = 0;
    run.device.respond = [&](const std::vector<std::uint8_t>& frame, int n) {
      if (n > 0 && frame[6] == 10 && refused < refusals) {
        ++refused;
        return std::vector<Reply>{{40, {'N', 'G'}}};
      }
      return goodDevice(frame, n);
    };
    int frames = 0, record = 0;
    const LoadOutcome outcome = run.go(&frames, &record);
    if (refusals == 1) {
      EXPECT_EQ(outcome, LoadOutcome::Success);
      EXPECT_EQ(frames, 66);
      EXPECT_EQ(run.device.sent[11], run.device.sent[12]) << "the same frame again";
    } else {
      EXPECT_EQ(outcome, LoadOutcome::Refused);
      EXPECT_EQ(frames, 1 + 10 + 2);
      EXPECT_EQ(record, 10);
    }
  }
}

TEST(LoadEngine, NoiseDuringThePauseIsNotTakenForTheAnswer) {
  LoadRun run;
  run.device.respond = [](const std::vector<std::uint8_t>& frame, int n) {
    if (n == 0) return goodDevice(frame, n);
    return std::vector<Reply>{{5, {0x13, 0x37, 0x00}}, {40, {'O', 'K'}}};
  };
  EXPECT_EQ(run.go(), LoadOutcome::Success);
}

// On a busy machine the engine runs late; the outcome goes by when the bytes arrived, not by when
// the engine looked at them.
TEST(LoadEngine, OutcomesHoldWhenTheEngineRunsLate) {
  struct Case {
    std::uint64_t identityDelay;
    std::uint64_t ackDelay;
    LoadOutcome outcome;
  };
  const Case cases[] = {
      {40, 100, LoadOutcome::Success},    // a genuine "OK" after the pause is kept
      {40, 31, LoadOutcome::Success},     // just after the pause
      {40, 30, LoadOutcome::NoAnswer},    // within the pause: still lost, however late the look
      {40, 5, LoadOutcome::NoAnswer},
      {40, 1030, LoadOutcome::Success},   // at the 1000 ms limit after the pause
      {40, 1031, LoadOutcome::NoAnswer},  // past it, though a late look finds it in the buffer
      {1990, 100, LoadOutcome::Success},  // identity within the 2000 ms pause
      {2001, 100, LoadOutcome::NoAnswer}, // after the pause, though a late look finds it
  };
  for (const std::uint64_t late : {0u, 45u, 200u, 700u})
    for (const Case& c : cases) {
      LoadRun run;
      run.lateByMs = late;
      run.device.respond = [&](const std::vector<std::uint8_t>& frame, int) {
        if (frame[kFrameCommand] == kIdentityCommand) return std::vector<Reply>{{c.identityDelay, deviceBlock()}};
        return std::vector<Reply>{{c.ackDelay, {'O', 'K'}}};
      };
      int frames = 0;
      EXPECT_EQ(run.go(&frames), c.outcome) << "late " << late << ", identity " << c.identityDelay << ", ack "
                                            << c.ackDelay;
      if (c.outcome == LoadOutcome::Success) {
        EXPECT_EQ(frames, 65);
      }
    }
}

TEST(LoadEngine, NoiseInThePauseAndAnAnswerAfterItApartWhenLookedAtLate) {
  LoadRun run;
  run.lateByMs = 300;  // the noise and the answer are both in the buffer at the first look
  run.device.respond = [](const std::vector<std::uint8_t>& frame, int n) {
    if (n == 0) return goodDevice(frame, n);
    return std::vector<Reply>{{10, {'N', 'G'}}, {60, {'O', 'K'}}};
  };
  int frames = 0;
  EXPECT_EQ(run.go(&frames), LoadOutcome::Success);
  EXPECT_EQ(frames, 65) << "the early NG was not taken for a refusal";
}

// The frames leave the line 61 ms after they are queued and the output queue is still seen full
// 20 ms after that: the engine looks in between without taking a step, and each pause starts when
// the queue was seen empty. The handshake pause ends at 0 + 61 + 20 + 2000; a record's pause at
// 2081 + 61 + 20 + 30 = 2192, so an "OK" at 2181 (inside the pause counted from the moment the
// frame should have left, 2172) is thrown away and the one at 2201 is the answer.
TEST(LoadEngine, EveryPauseStartsWhenTheFrameHasLeftTheLine) {
  LoadRun run;
  run.device.lineMs = 61;
  run.device.heldMs = 20;
  run.device.respond = [](const std::vector<std::uint8_t>& frame, int) -> std::vector<Reply> {
    if (frame[kFrameCommand] == kIdentityCommand) return {{100, deviceBlock()}};
    return {{100, {'O', 'K'}}, {120, {'O', 'K'}}};
  };
  EXPECT_EQ(run.go(), LoadOutcome::Success);
  ASSERT_EQ(run.device.queuedAt.size(), 65u);
  EXPECT_EQ(run.device.queuedAt[0], 0u);
  EXPECT_EQ(run.device.queuedAt[1], 2081u);
  EXPECT_EQ(run.device.queuedAt[2], 2201u);
  EXPECT_EQ(run.device.queuedAt[3], 2321u);
  EXPECT_EQ(run.device.queuedAt[64], 2081u + 63u * 120u);
  // Two looks per frame while it is on its way: at the moment it should have left, and while the
  // queue still held it.
  EXPECT_EQ(run.device.looksInFlight, 65 * 2);
}
