// The line when the device leaves it, on real pseudo-terminal pairs: the channel ends without a
// line-error message, whatever the moment the device went; and what the simulated device reports
// holding is exactly what it was given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "pty_pair.h"
#include "device_simulator.h"
#include "serial/port_messages.h"
#include "serial/serial_channel.h"

using namespace std::chrono_literals;
using kpx::serial::ChannelMessage;
using kpx::serial::SerialChannel;

namespace {

const kpx::serial::LineSettings k19200{19200, 8, 0, 0, 0};

struct Departure {
  const char* name;
  std::size_t bytesBefore;  // what the device still sends just before it goes
};

class DeviceLeaves : public ::testing::TestWithParam<Departure> {};

}  // namespace

// A pulled cable is no line error: the receive thread ends, the bytes that came before it stay,
// no "<CE-...>" message is raised, and the channel says once that the device is gone. Many
// rounds, since the hang-up races the last reads.
TEST_P(DeviceLeaves, WithoutALineErrorMessage) {
  const Departure& d = GetParam();
  std::vector<std::uint8_t> last(d.bytesBefore);
  for (std::size_t i = 0; i < last.size(); ++i) last[i] = static_cast<std::uint8_t>(0x30 + i % 40);
  for (int round = 0; round < 40; ++round) {
    kpx::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialChannel channel;
    std::mutex mutex;
    std::vector<ChannelMessage> messages;
    channel.setMessageSink([&](const ChannelMessage& m) {
      std::lock_guard lock(mutex);
      messages.push_back(m);
    });
    auto gone = [&] {
      std::lock_guard lock(mutex);
      return std::count_if(messages.begin(), messages.end(), [](const ChannelMessage& m) {
        return m.kind == kpx::serial::ChannelMessageKind::DeviceGone;
      });
    };
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
    {
      // The open's one word on a pseudo-terminal, which carries no rate; not a line error.
      std::lock_guard lock(mutex);
      ASSERT_EQ(messages.size(), 1u);
      ASSERT_EQ(messages[0].kind, kpx::serial::ChannelMessageKind::SettingsNotApplied);
      messages.clear();
    }
    if (!last.empty()) {
      ASSERT_TRUE(pty.write(last));
    }
    pty.closeMaster();
    ASSERT_TRUE(kpx::test::waitFor([&] { return !channel.receiving() && gone() > 0; }, 3s)) << "round " << round;
    std::vector<std::uint8_t> got(kpx::serial::kReceiveBufferSize);
    got.resize(channel.copyReceived(got));
    ASSERT_LE(got.size(), last.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), last.begin())) << "round " << round;
    EXPECT_FALSE(channel.send(std::vector<std::uint8_t>{0x4F}));
    channel.close();  // the receive thread has reported all it will
    ASSERT_EQ(gone(), 1) << "round " << round;
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [](const ChannelMessage& m) { return m.kind == kpx::serial::ChannelMessageKind::DeviceGone; }),
                   messages.end());
    ASSERT_TRUE(messages.empty()) << "round " << round << ": " << kpx::serial::channelMessageText(messages.front());
  }
}

const Departure kDepartures[] = {
    {"Silently", 0},
    {"AfterAnAcknowledgement", 2},
    {"AfterAFullChunk", 80},
    {"InTheMiddleOfAReply", 300},
};

INSTANTIATE_TEST_SUITE_P(Faults, DeviceLeaves, ::testing::ValuesIn(kDepartures),
                         [](const auto& info) { return std::string(info.param.name); });

// The records a device holds, as the tests and the soak count them from a copy: every slot given
// comes back with its bytes, no other slot is taken. (An optimised GCC 12 build once lost the copy.)
TEST(DeviceRecords, ACopyHoldsExactlyTheRecordsGiven) {
  const std::size_t given[] = {0, 5, 17, 62, 63};
  kpx::test::PtyPair pty;
  kpx::sim::DeviceSimulator device(::dup(pty.masterFd()), {});
  for (const std::size_t index : given) {
    kpx::sim::StoredRecord record;
    record.fill(static_cast<std::uint8_t>(index + 1));
    device.storeRecord(index, record);
  }
  const auto records = device.records();
  const auto held = std::count_if(records.begin(), records.end(), [](const auto& r) { return r.has_value(); });
  EXPECT_EQ(held, static_cast<std::ptrdiff_t>(std::size(given)));
  for (const std::size_t index : given) {
    ASSERT_TRUE(records[index].has_value()) << index;
    EXPECT_EQ((*records[index])[0], index + 1) << index;
    EXPECT_EQ(records[index]->back(), index + 1) << index;
  }
  EXPECT_FALSE(records[1].has_value());
}
