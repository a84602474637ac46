// The serial channel on real pseudo-terminal pairs: order, buffer bound, settings, failures, hang-up.
#include "serial/serial_channel.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "pty_pair.h"
#include "serial/port_messages.h"
#include "serial/port_names.h"

using namespace std::chrono_literals;
using kpx::serial::ChannelMessage;
using kpx::serial::ChannelMessageKind;
using kpx::serial::LineSettings;
using kpx::serial::SerialChannel;
using kpx::test::PtyPair;
using kpx::test::waitFor;

namespace {

const LineSettings k19200{19200, 8, 0, 0, 0};

std::vector<std::uint8_t> received(const SerialChannel& channel) {
  std::vector<std::uint8_t> out(kpx::serial::kReceiveBufferSize);
  out.resize(channel.copyReceived(out));
  return out;
}

std::vector<std::uint8_t> sequence(std::size_t count, std::uint8_t start = 0) {
  std::vector<std::uint8_t> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(start + i);
  return out;
}

struct OpenChannel : ::testing::Test {
  PtyPair pty;
  SerialChannel channel;
  std::vector<ChannelMessage> messages;

  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    channel.setMessageSink([this](const ChannelMessage& m) { messages.push_back(m); });
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
  }
};

}  // namespace

TEST_F(OpenChannel, BytesSentArriveInOrder) {
  const auto frame = sequence(116, 0x0A);
  EXPECT_TRUE(channel.send(frame));
  channel.flush();
  EXPECT_EQ(pty.read(frame.size(), 2s), frame);
  EXPECT_TRUE(messages.empty());
}

TEST_F(OpenChannel, SmallPiecesFromTheDeviceAllArriveInOrder) {
  const auto stream = sequence(3000, 7);
  std::mt19937 random(42);
  std::size_t offset = 0;
  while (offset < stream.size()) {
    const std::size_t piece = std::min<std::size_t>(1 + random() % 37, stream.size() - offset);
    ASSERT_TRUE(pty.write({stream.begin() + offset, stream.begin() + offset + piece}));
    offset += piece;
    if (random() % 4 == 0) std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(waitFor([&] { return channel.receivedLength() == 3000; }, 5s));
  EXPECT_EQ(received(channel), stream);
}

TEST_F(OpenChannel, ResetMakesRoomForTheNextReply) {
  ASSERT_TRUE(pty.write({0x4F, 0x4B}));
  ASSERT_TRUE(waitFor([&] { return channel.receivedLength() == 2; }, 2s));
  channel.resetReceived();
  EXPECT_EQ(channel.receivedLength(), 0);
  ASSERT_TRUE(pty.write({0x31}));
  ASSERT_TRUE(waitFor([&] { return channel.receivedLength() == 1; }, 2s));
  EXPECT_EQ(received(channel), std::vector<std::uint8_t>{0x31});
  // A copy into nothing (a reader sized by an empty buffer) copies nothing.
  std::vector<std::uint8_t> none;
  EXPECT_EQ(channel.copyReceived(none), 0u);
}

TEST_F(OpenChannel, CloseThenReopenWorksAndStartsWithAnEmptyBuffer) {
  ASSERT_TRUE(pty.write({1, 2, 3}));
  ASSERT_TRUE(waitFor([&] { return channel.receivedLength() == 3; }, 2s));
  channel.close();
  EXPECT_FALSE(channel.running());
  EXPECT_FALSE(channel.send(std::vector<std::uint8_t>{1}));
  channel.close();  // closing twice is harmless

  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
  EXPECT_EQ(channel.receivedLength(), 0);
  ASSERT_TRUE(pty.write({9}));
  ASSERT_TRUE(waitFor([&] { return channel.receivedLength() == 1; }, 2s));
  EXPECT_TRUE(channel.send(std::vector<std::uint8_t>{0x55}));
  EXPECT_EQ(pty.read(1, 2s), std::vector<std::uint8_t>{0x55});
}

TEST_F(OpenChannel, DeviceHangUpEndsTheReceiveThreadAndLaterWritesFail) {
  ASSERT_TRUE(pty.write({0xAA, 0xBB}));
  ASSERT_TRUE(waitFor([&] { return channel.receivedLength() == 2; }, 2s));
  pty.closeMaster();
  EXPECT_TRUE(waitFor([&] { return !channel.receiving(); }, 3s));
  EXPECT_FALSE(channel.send(std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(received(channel), (std::vector<std::uint8_t>{0xAA, 0xBB}));
  channel.close();
  EXPECT_FALSE(channel.running());
}

TEST_F(OpenChannel, TheLastReplyBeforeTheDeviceLeavesIsKeptWhole) {
  // The device sends its last reply and drops off the line. (A pseudo-terminal's hang-up discards
  // what the other side has not read yet, so the reply is awaited before the device leaves.)
  const auto reply = sequence(40, 0x30);
  ASSERT_TRUE(pty.write(reply));
  ASSERT_TRUE(waitFor([&] { return channel.receivedLength() == 40; }, 10s));
  pty.closeMaster();
  ASSERT_TRUE(waitFor([&] { return !channel.receiving(); }, 10s));
  EXPECT_EQ(received(channel), reply);
  channel.close();  // joins the receive thread: all it reports has been reported
  // A device leaving the line is no line error; the channel says once that it is gone.
  ASSERT_EQ(messages.size(), 1u) << kpx::serial::channelMessageText(messages.back());
  EXPECT_EQ(messages[0].kind, ChannelMessageKind::DeviceGone);
  EXPECT_EQ(messages[0].port, "COM1");
}

TEST_F(OpenChannel, ClosingThePortClearsTheCount) {
  ASSERT_TRUE(pty.write({1, 2, 3}));
  ASSERT_TRUE(waitFor([&] { return channel.receivedLength() == 3; }, 10s));
  channel.close();
  EXPECT_EQ(channel.receivedLength(), 0) << "bytes from before the close are nobody's reply";
  EXPECT_TRUE(received(channel).empty());
}

TEST_F(OpenChannel, ReceivedBytesAreStampedWhenTheyArrive) {
  const std::uint64_t before = kpx::serial::monotonicMs();
  ASSERT_TRUE(pty.write({0x4F, 0x4B}));
  ASSERT_TRUE(waitFor([&] { return channel.receivedLength() == 2; }, 10s));
  const std::uint64_t after = kpx::serial::monotonicMs();
  for (std::size_t i = 0; i < 2; ++i) {
    const auto at = channel.arrivalTime(i);
    ASSERT_TRUE(at);
    EXPECT_GE(*at, before);
    EXPECT_LE(*at, after);
  }
  EXPECT_FALSE(channel.arrivalTime(2));
  EXPECT_EQ(channel.receivedBy(before - 1), 0);
  EXPECT_EQ(channel.receivedBy(after), 2);
}

TEST(SerialChannelBuffer, NeverHoldsMoreThan4096BytesAndDropsTheRest) {
  SerialChannel channel;
  const auto first = sequence(4000);
  channel.appendReceived(first);
  channel.appendReceived(sequence(1000, 0xA0));
  EXPECT_EQ(channel.receivedLength(), 4096);
  EXPECT_EQ(channel.droppedBytes(), 904u);
  const auto got = received(channel);
  ASSERT_EQ(got.size(), 4096u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), got.begin()));
  EXPECT_EQ(got[4000], 0xA0);
  EXPECT_EQ(got[4095], static_cast<std::uint8_t>(0xA0 + 95));

  channel.appendReceived(sequence(10));
  EXPECT_EQ(channel.receivedLength(), 4096);  // full until a reader resets
  channel.resetReceived();
  channel.appendReceived(sequence(3, 0x41));
  EXPECT_EQ(received(channel), (std::vector<std::uint8_t>{0x41, 0x42, 0x43}));
}

// Arrival times on a clock of the test's own: the rules that go by them, however late a reader looks.
TEST(SerialChannelArrival, CountsAndDiscardsByArrivalTime) {
  SerialChannel channel;
  channel.appendReceived(std::vector<std::uint8_t>{0xE1, 0xE2}, 1000);  // during a pause
  channel.appendReceived(std::vector<std::uint8_t>{0xE3}, 1030);        // at its very end
  channel.appendReceived(std::vector<std::uint8_t>{'O', 'K'}, 1031);    // just after it
  channel.appendReceived(std::vector<std::uint8_t>{0x0D}, 2500);
  struct Case {
    std::uint64_t time;
    std::int32_t count;
  };
  for (const Case c : {Case{999, 0}, Case{1000, 2}, Case{1029, 2}, Case{1030, 3}, Case{1031, 5}, Case{2499, 5},
                       Case{2500, 6}, Case{99999, 6}})
    EXPECT_EQ(channel.receivedBy(c.time), c.count) << c.time;

  channel.discardReceivedThrough(1030);
  EXPECT_EQ(received(channel), (std::vector<std::uint8_t>{'O', 'K', 0x0D}));
  EXPECT_EQ(channel.arrivalTime(0), std::optional<std::uint64_t>(1031));
  EXPECT_EQ(channel.arrivalTime(2), std::optional<std::uint64_t>(2500));
  EXPECT_EQ(channel.receivedBy(2000), 2);

  channel.discardReceivedThrough(500);  // nothing that early: all stays
  EXPECT_EQ(channel.receivedLength(), 3);
  channel.discardReceivedThrough(3000);
  EXPECT_EQ(channel.receivedLength(), 0);
}

TEST(SerialChannelArrival, StampsNeverGoBackInTime) {
  SerialChannel channel;
  channel.appendReceived(std::vector<std::uint8_t>{1}, 500);
  channel.appendReceived(std::vector<std::uint8_t>{2}, 400);  // a clock that stepped back
  EXPECT_EQ(channel.arrivalTime(1), std::optional<std::uint64_t>(500));
  EXPECT_EQ(channel.receivedBy(450), 0);
}

TEST(SerialChannelBuffer, AReaderResettingWhileBytesArriveNeverSeesTornState) {
  // The writer appends a counting stream in chunks; after any reset the buffer must hold a run of
  // whole chunks, so every copy a reader takes is a run of consecutive values.
  SerialChannel channel;
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    std::uint8_t next = 0;
    while (!stop.load()) {
      std::array<std::uint8_t, 13> chunk;
      for (auto& b : chunk) b = next++;
      channel.appendReceived(chunk);
    }
  });
  std::vector<std::uint8_t> copy(kpx::serial::kReceiveBufferSize);
  int checks = 0;
  // Enough rounds to meet the writer often; the limit only guards a machine that is very busy.
  const auto end = std::chrono::steady_clock::now() + 30s;
  for (int round = 0; checks < 2000 && std::chrono::steady_clock::now() < end; ++round) {
    const std::int32_t length = channel.receivedLength();
    ASSERT_GE(length, 0);
    ASSERT_LE(length, 4096);
    const std::size_t n = channel.copyReceived(copy);
    for (std::size_t i = 1; i < n; ++i)
      ASSERT_EQ(static_cast<std::uint8_t>(copy[i - 1] + 1), copy[i]) << "at " << i << " of " << n;
    if (n > 1) ++checks;
    if (round % 3 == 0) channel.resetReceived();
  }
  stop = true;
  writer.join();
  EXPECT_GE(checks, 100);
}

TEST(SerialChannelOpen, MissingDeviceReportsItsNameAndFails) {
  SerialChannel channel;
  std::vector<ChannelMessage> messages;
  channel.setMessageSink([&](const ChannelMessage& m) { messages.push_back(m); });
  EXPECT_FALSE(channel.open("/nonexistent/ttyS99", "COM5 (/nonexistent/ttyS99)", k19200));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, ChannelMessageKind::CannotOpen);
  EXPECT_EQ(kpx::serial::channelMessageText(messages[0]), "Can't open COM5 (/nonexistent/ttyS99)!");
  EXPECT_EQ(messages[0].error.kind, kpx::serial::PortErrorKind::NotFound);
  EXPECT_FALSE(channel.running());
  EXPECT_FALSE(channel.send(std::vector<std::uint8_t>{1}));
  EXPECT_EQ(channel.receivedLength(), 0);
}

TEST(SerialChannelOpen, AFileThatIsNotATerminalIsRefused) {
  SerialChannel channel;
  std::vector<ChannelMessage> messages;
  channel.setMessageSink([&](const ChannelMessage& m) { messages.push_back(m); });
  EXPECT_FALSE(channel.open("/dev/null", "COM2 (/dev/null)", k19200));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(kpx::serial::channelMessageText(messages[0]), "Can't open COM2 (/dev/null)!");
  EXPECT_EQ(messages[0].error.kind, kpx::serial::PortErrorKind::NotATty);
}

TEST(SerialChannelOpen, LineSettingsTheTerminalTakesAndRefuses) {
  struct Case {
    LineSettings settings;
    bool accepted;
  };
  const Case cases[] = {
      {{1200, 8, 0, 0, 0}, true},   {{1800, 8, 0, 0, 0}, true},  {{2400, 7, 1, 2, 0}, true},
      {{4800, 8, 2, 0, 0}, true},   {{7200, 8, 0, 0, 0}, true},  {{9600, 8, 0, 2, 0}, true},
      {{14400, 8, 0, 0, 0}, true},  {{19200, 8, 0, 0, 0}, true}, {{38400, 7, 2, 2, 0}, true},
      {{9600, 8, 0, 1, 0}, false},  // one and a half stop bits
      {{9600, 8, 0xFF, 0, 0}, false},  // no parity chosen
      {{9600, 9, 0, 0, 0}, false},
  };
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  for (const Case& c : cases) {
    SerialChannel channel;
    std::vector<ChannelMessage> messages;
    channel.setMessageSink([&](const ChannelMessage& m) { messages.push_back(m); });
    const kpx::serial::PortResult opened = channel.open(pty.slavePath(), "COM1", c.settings);
    EXPECT_EQ(static_cast<bool>(opened), c.accepted) << c.settings.baud;
    if (!c.accepted) {
      EXPECT_EQ(opened.error.kind, kpx::serial::PortErrorKind::UnsupportedSetting);
    }
    EXPECT_EQ(channel.running(), c.accepted);
    EXPECT_TRUE(messages.empty()) << "settings refused without a message of the channel's own";
  }
}

TEST(SerialChannelOpen, CustomBaudRatesAreReallySetOnTheLine) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  for (std::uint32_t baud : {1800u, 7200u, 14400u, 38400u}) {
    SerialChannel channel;
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {baud, 8, 0, 0, 0}));
    // A second look at the tty the channel holds: a plain open, which the channel's claim (a flock
    // and a lock file, no exclusive mark) does not stand in the way of.
    const int probe = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    EXPECT_EQ(kpx::serial::readBaudRate(probe), baud);
    ::close(probe);
  }
}

TEST(SerialChannelWrite, TimeOutMultiplierPerBaudRate) {
  const std::pair<std::uint32_t, std::uint32_t> table[] = {
      {1200, 16}, {1800, 10}, {2400, 8}, {4800, 4}, {7200, 2},
      {9600, 2},  {14400, 1}, {19200, 1}, {38400, 0}};
  for (auto [baud, multiplier] : table)
    EXPECT_EQ(kpx::serial::writeTimeoutMultiplier(baud), multiplier) << baud;
}

TEST(SerialChannelWrite, AWriteNobodyReadsEndsAtItsTimeOutWithPartOfTheBytesSent) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  kpx::serial::PosixPort port;
  ASSERT_TRUE(port.open(pty.slavePath()));
  ASSERT_TRUE(port.configure(k19200));
  const std::vector<std::uint8_t> big(1 << 20, 0x55);
  kpx::serial::PortError error{kpx::serial::PortErrorKind::Io, -1};
  const std::size_t written = port.writeAll(big, 200ms, error);
  EXPECT_TRUE(error.ok());
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, big.size());
}

TEST(PortNames, MapToTtyDevicesUnlessAVariableNamesAnother) {
  ::unsetenv("KPX_COM3");
  EXPECT_EQ(kpx::serial::portName(3), "COM3");
  EXPECT_EQ(kpx::serial::devicePathForPort(3), "/dev/ttyS2");
  EXPECT_EQ(kpx::serial::portDisplayName(3), "COM3 (/dev/ttyS2)");
  ::setenv("KPX_COM3", "/dev/ttyUSB0", 1);
  EXPECT_EQ(kpx::serial::devicePathForPort(3), "/dev/ttyUSB0");
  ::setenv("KPX_COM3", "", 1);
  EXPECT_EQ(kpx::serial::devicePathForPort(3), "/dev/ttyS2");
  ::unsetenv("KPX_COM3");
}
