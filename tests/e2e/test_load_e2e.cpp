// The load engine over a real pseudo-terminal against the device simulator, fault by fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "pty_pair.h"
#include "device_simulator.h"
#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "protocol/load_engine.h"
#include "serial/serial_channel.h"

using namespace kpx;
using namespace std::chrono_literals;

namespace {

struct FaultCase {
  const char* name;
  sim::Faults faults;
  protocol::LoadOutcome outcome;
  int recordsInDevice;  // records the device holds afterwards
};

sim::Faults make(void (*set)(sim::Faults&)) {
  sim::Faults f;
  set(f);
  return f;
}

const FaultCase kCases[] = {
    {"none", {}, protocol::LoadOutcome::Success, 64},
    {"no_answer", make([](sim::Faults& f) { f.noAnswer = true; }), protocol::LoadOutcome::NoAnswer, 0},
    {"wrong_identity", make([](sim::Faults& f) { f.wrongIdentity = true; }), protocol::LoadOutcome::WrongIdentity, 0},
    {"reply_1", make([](sim::Faults& f) { f.identityReplyLength = 1; }), protocol::LoadOutcome::NoAnswer, 0},
    {"reply_16", make([](sim::Faults& f) { f.identityReplyLength = 16; }), protocol::LoadOutcome::WrongIdentity, 0},
    {"reply_17", make([](sim::Faults& f) { f.identityReplyLength = 17; }), protocol::LoadOutcome::Success, 64},
    {"refuse_once", make([](sim::Faults& f) { f.refuseRecord = 5; f.refuseTimes = 1; }), protocol::LoadOutcome::Success, 64},
    {"refuse_twice", make([](sim::Faults& f) { f.refuseRecord = 5; f.refuseTimes = 2; }), protocol::LoadOutcome::Refused, 5},
    {"early", make([](sim::Faults& f) { f.answerEarly = true; }), protocol::LoadOutcome::NoAnswer, 1},
    {"late", make([](sim::Faults& f) { f.answerLate = true; }), protocol::LoadOutcome::NoAnswer, 1},
    {"drop_after_3", make([](sim::Faults& f) { f.dropAfterRecords = 3; }), protocol::LoadOutcome::NoAnswer, 3},
    // Noise ahead of the block moves the identity away from bytes 7..16.
    {"garbage_identity", make([](sim::Faults& f) { f.garbageBeforeIdentity = true; }),
     protocol::LoadOutcome::WrongIdentity, 0},
    // Noise inside the 30 ms pause is dropped with the reset before the wait.
    {"garbage_ack", make([](sim::Faults& f) { f.garbageBeforeAcknowledge = true; }), protocol::LoadOutcome::Success, 64},
};

class LoadOverPty : public ::testing::TestWithParam<FaultCase> {};

// Shown by the test runner in place of the raw bytes of the case.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// A key table with three records in use, the device settings of a new project.
KeyTable fixtureTable() {
  KeyTable table;
  project::clearTable(table);
  project::fillNewDeviceSettings(table, kDeviceIdentity);
  for (std::size_t i : {0u, 7u, 62u}) {
    auto r = table.record(i);
    r[0] = 1;
    for (std::size_t b = 2; b < 112; ++b) r[b] = static_cast<std::uint8_t>(i + b);
  }
  return table;
}

}  // namespace

TEST_P(LoadOverPty, OutcomeAndWhatTheDeviceHolds) {
  const FaultCase& c = GetParam();
  test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  sim::SimulatorOptions options;
  options.faults = c.faults;
  // The simulator's own timing: each "OK" starts 100 ms after its frame. The editor judges it by
  // when it arrived, so a late look on a busy machine does not throw it away.
  sim::DeviceSimulator device(::dup(pty.masterFd()), options);
  pty.closeMaster();  // the simulator holds the only master: dropping off the line is real
  device.start();

  serial::SerialChannel channel;
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {19200, 8, 0, 0, 0}));

  KeyTable table = fixtureTable();
  const protocol::WriteValues values{0x11, 0x22, 0x33, false};
  protocol::LoadEngine engine(channel, table, std::string(kDeviceIdentity), values);
  // The engine runs on the clock the channel stamps arrivals with.
  const auto now = [] { return serial::monotonicMs(); };
  engine.start(now());
  while (auto due = engine.advance(now()))
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(*due));

  EXPECT_EQ(engine.outcome(), c.outcome) << c.name;
  const auto records = device.records();
  int held = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    if (!records[i]) continue;
    ++held;
    const sim::StoredRecord& got = *records[i];  // frame bytes 6..115
    // The layout of a record write, byte by byte: the index, record bytes 3..107, the OnValue1
    // copy (record byte 108) or Edit183's value, 01 01 without an advanced file, record byte 111.
    EXPECT_EQ(got[0], i) << "record " << i;
    if (i == 0 || i == 7 || i == 62) {  // in use: the fixture holds i + b in record byte b
      for (std::size_t k = 1; k <= 105; ++k) ASSERT_EQ(got[k], static_cast<std::uint8_t>(i + k + 2)) << i << " " << k;
      EXPECT_EQ(got[106], static_cast<std::uint8_t>(i + 108));
      EXPECT_EQ(got[109], static_cast<std::uint8_t>(i + 111));
    } else if (i == 63) {  // the device settings, with the device's block from the handshake in bytes 2..23
      // A short reply leaves the block's missing bytes FF.
      const auto block = device.deviceBlock();
      for (std::size_t k = 1; k < 22; ++k)
        ASSERT_EQ(got[k], k < static_cast<std::size_t>(c.faults.identityReplyLength) ? block[k] : 0xFF) << k;
    } else {  // not in use: FF fill, Edit183's value (0x11 here), FF reserved byte
      for (std::size_t k = 1; k <= 105; ++k) ASSERT_EQ(got[k], 0xFF) << i << " " << k;
      EXPECT_EQ(got[106], 0x11);
      EXPECT_EQ(got[109], 0xFF);
    }
    EXPECT_EQ(got[107], 0x01) << "no advanced file: 01";
    EXPECT_EQ(got[108], 0x01) << "no advanced file: 01";
  }
  EXPECT_EQ(held, c.recordsInDevice) << c.name;
  channel.close();
  device.stop();
}

INSTANTIATE_TEST_SUITE_P(Faults, LoadOverPty, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The simulated device takes bytes as received only once they have had their time on its line,
// counted from the first byte's arrival, even over a pseudo-terminal that hands them over at once:
// an answer with no delay of its own arrives no earlier than the request's time on the line.
TEST(SimulatedLine, AnswersOnlyAfterTheRequestsTimeOnTheLine) {
  struct Case {
    std::uint32_t baud;
    std::size_t bytes;
    std::uint64_t ms;
  };
  // The device keeps the line's time to the microsecond; the channel stamps whole milliseconds, so
  // 60.42 ms at 19200 baud shows as at least 60 ms after the write's millisecond.
  for (const Case c : {Case{1200, 12, 100}, Case{19200, 116, 60}, Case{2400, 30, 125}}) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    std::vector<std::uint8_t> request(c.bytes);
    for (std::size_t i = 0; i < request.size(); ++i) request[i] = static_cast<std::uint8_t>(0x30 + i % 64);  // no frame
    sim::SimulatorOptions options;
    options.baud = c.baud;
    options.replies.push_back({request, {0x4F, 0x4B}, 0ms});
    sim::DeviceSimulator device(::dup(pty.masterFd()), options);
    device.start();
    serial::SerialChannel channel;
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {c.baud, 8, 0, 0, 0}));
    const std::uint64_t writeStart = serial::monotonicMs();  // the device's first byte comes no earlier
    ASSERT_TRUE(channel.send(request));
    ASSERT_TRUE(test::waitFor([&] { return channel.receivedLength() >= 2; }, 10s)) << c.baud;
    const auto answered = channel.arrivalTime(0);
    ASSERT_TRUE(answered);
    EXPECT_GE(*answered, writeStart + c.ms) << c.baud << " x" << c.bytes;
    channel.close();
    device.stop();
  }
}

// At 1200 baud a load frame takes 967 ms on the line, so a whole load would take more than a
// minute: the handshake and the first records are enough to show the exchange holds at that rate
// (the full load runs at 19200 above).
TEST(SimulatedLine, TheLoadExchangeHoldsAt1200Baud) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  sim::SimulatorOptions options;
  options.baud = 1200;
  sim::DeviceSimulator device(::dup(pty.masterFd()), options);
  device.start();
  serial::SerialChannel channel;
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {1200, 8, 0, 0, 0}));
  KeyTable table = fixtureTable();
  protocol::LoadEngine engine(channel, table, std::string(kDeviceIdentity), {0x11, 0x22, 0x33, false});
  const auto now = [] { return serial::monotonicMs(); };
  constexpr int kRecords = 3;
  engine.start(now());
  while (auto due = engine.advance(now())) {
    if (engine.recordsDone() >= kRecords) break;
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(*due));
  }
  EXPECT_EQ(engine.outcome(), protocol::LoadOutcome::Running);
  EXPECT_EQ(engine.recordsDone(), kRecords);
  EXPECT_EQ(engine.attempt(), 1) << "every record was taken at the first attempt";
  EXPECT_EQ(device.identityRequests(), 1);
  const auto records = device.records();
  for (std::size_t i = 0; i < kRecords; ++i) {
    ASSERT_TRUE(records[i]) << i;
    EXPECT_EQ((*records[i])[0], i);
  }
  ASSERT_TRUE(records[0]);
  EXPECT_EQ((*records[0])[1], 3) << "record 0 in use: its byte 3";
  EXPECT_EQ((*records[1])[1], 0xFF) << "record 1 not in use: FF";
  channel.close();
  device.stop();
}
