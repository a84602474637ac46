// The serial channel on real pseudo-terminal pairs: order, buffer bound, settings, failures, hang-up.
#include "serial/serial_channel.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "pty_pair.h"
#include "serial/port_messages.h"
#include "serial/port_names.h"
#include "serial/wire_time.h"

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
  std::mutex mutex;  // the receive thread reports too; tests read the messages after the close
  std::vector<ChannelMessage> messages;

  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    channel.setMessageSink([this](const ChannelMessage& m) {
      std::lock_guard lock(mutex);
      messages.push_back(m);
    });
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
    // A pseudo-terminal carries no rate: said once by the open, which goes on.
    std::lock_guard lock(mutex);
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].kind, ChannelMessageKind::SettingsNotApplied);
    messages.clear();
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

TEST_F(OpenChannel, AReaderResettingWhileBytesArriveNeverSeesTornState) {
  // The device sends a counting stream; after any reset the buffer must hold a run of whole
  // appends, so every copy a reader takes is a run of consecutive values.
  std::atomic<bool> stop{false};
  std::thread device([&] {
    std::uint8_t next = 0;
    while (!stop.load()) {
      std::vector<std::uint8_t> chunk(13);
      for (auto& b : chunk) b = next++;
      if (!pty.write(chunk)) return;
    }
  });
  std::vector<std::uint8_t> copy(kpx::serial::kReceiveBufferSize);
  int checks = 0;
  // Enough rounds to meet the receive thread often; the limit only guards a very busy machine.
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
  device.join();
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

// What a pseudo-terminal takes and refuses. It runs with eight data bits and no parity whatever is
// asked, and carries no rate: the open goes on and says once what was asked and what it holds.
TEST(SerialChannelOpen, LineSettingsTheTerminalTakesAndRefuses) {
  struct Case {
    LineSettings settings;
    const char* asked;  // nullptr: refused
    const char* held;
  };
  const Case cases[] = {
      {{1200, 8, 0, 0, 0}, "8N1", "8N1"},   {{1800, 8, 0, 0, 0}, "8N1", "8N1"},
      {{2400, 7, 1, 2, 0}, "7O2", "8N2"},   {{4800, 8, 2, 0, 0}, "8E1", "8N1"},
      {{7200, 8, 0, 0, 0}, "8N1", "8N1"},   {{9600, 8, 0, 2, 0}, "8N2", "8N2"},
      {{14400, 8, 0, 0, 0}, "8N1", "8N1"},  {{19200, 8, 0, 0, 0}, "8N1", "8N1"},
      {{38400, 7, 2, 2, 0}, "7E2", "8N2"},
      {{9600, 8, 0, 1, 0}, nullptr, nullptr},     // one and a half stop bits
      {{9600, 8, 0xFF, 0, 0}, nullptr, nullptr},  // no parity chosen
      {{9600, 9, 0, 0, 0}, nullptr, nullptr},
  };
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  for (const Case& c : cases) {
    const bool accepted = c.asked != nullptr;
    SerialChannel channel;
    std::vector<ChannelMessage> messages;
    channel.setMessageSink([&](const ChannelMessage& m) { messages.push_back(m); });
    const kpx::serial::PortResult opened = channel.open(pty.slavePath(), "COM1", c.settings);
    EXPECT_EQ(static_cast<bool>(opened), accepted) << c.settings.baud;
    EXPECT_EQ(channel.running(), accepted);
    if (!accepted) {
      EXPECT_EQ(opened.error.kind, kpx::serial::PortErrorKind::UnsupportedSetting);
      EXPECT_TRUE(messages.empty()) << "settings refused without a message of the channel's own";
      continue;
    }
    ASSERT_EQ(messages.size(), 1u) << c.asked;
    EXPECT_EQ(messages[0].kind, ChannelMessageKind::SettingsNotApplied);
    EXPECT_EQ(messages[0].error.change.askedRate, c.settings.baud);
    EXPECT_EQ(messages[0].error.change.takenRate, c.settings.baud) << "a pseudo-terminal keeps the number";
    EXPECT_STREQ(messages[0].error.change.askedFormat.data(), c.asked);
    EXPECT_STREQ(messages[0].error.change.takenFormat.data(), c.held);
    // The line works all the same.
    EXPECT_TRUE(channel.send(std::vector<std::uint8_t>{0x31}));
    EXPECT_EQ(pty.read(1, 10s), std::vector<std::uint8_t>{0x31}) << c.asked;
  }
}

TEST(SerialChannelOpen, TextsOfSettingsNotTakenNameBothRates) {
  kpx::serial::SettingChange change;
  change.askedRate = 1200;
  change.takenRate = 9600;
  change.askedFormat = {'8', 'N', '1', 0};
  change.takenFormat = {'8', 'N', '1', 0};
  const kpx::serial::PortError substituted{kpx::serial::PortErrorKind::SettingSubstituted, 0, change};
  EXPECT_EQ(kpx::serial::failureReason(substituted, "/dev/ttyUSB0"),
            "原因：/dev/ttyUSB0 的驅動程式沒有採用所選的設定：要求 1200 8N1，實際為 9600 8N1。\n"
            "處理：請改用此轉接器支援的鮑率與資料格式，或換用其他轉接器。");
  EXPECT_STREQ(kpx::serial::errorKindName(kpx::serial::PortErrorKind::SettingSubstituted), "setting substituted");
}

// What a pseudo-terminal kept is said by what differs: the format, the rate or both; a rate
// within the read-back's 3 % counts as taken.
TEST(SerialChannelOpen, TextsOfWhatAPseudoTerminalKept) {
  struct Case {
    std::uint32_t asked, taken;
    std::array<char, 4> askedFormat, takenFormat;
    bool notTaken;
    const char* text;
  };
  const Case cases[] = {
      {7200, 7200, {'7', 'E', '2', 0}, {'8', 'N', '2', 0}, true,
       "ttyX：虛擬終端機保留 8N2，而非所要求的 7E2；線路依另一端的設定運作。"},
      {1200, 9600, {'8', 'N', '1', 0}, {'8', 'N', '1', 0}, true,
       "ttyX：虛擬終端機保留 9600，而非所要求的 1200；線路依另一端的設定運作。"},
      {1200, 9600, {'7', 'O', '1', 0}, {'8', 'N', '1', 0}, true,
       "ttyX：虛擬終端機保留 9600 8N1，而非所要求的 1200 7O1；線路依另一端的設定運作。"},
      {1200, 1236, {'8', 'N', '1', 0}, {'8', 'N', '1', 0}, false,
       "連接埠 ttyX 是虛擬終端機，沒有實體線路：所選的 1200 8N1 不會套用到線路上。"},
      {1200, 1237, {'8', 'N', '1', 0}, {'8', 'N', '1', 0}, true,
       "ttyX：虛擬終端機保留 1237，而非所要求的 1200；線路依另一端的設定運作。"},
      {19200, 19200, {'8', 'N', '1', 0}, {'8', 'N', '1', 0}, false,
       "連接埠 ttyX 是虛擬終端機，沒有實體線路：所選的 19200 8N1 不會套用到線路上。"},
  };
  for (const Case& c : cases) {
    const kpx::serial::SettingChange change{c.asked, c.taken, c.askedFormat, c.takenFormat};
    EXPECT_EQ(kpx::serial::settingsNotTaken(change), c.notTaken) << c.text;
    EXPECT_EQ(kpx::serial::channelMessageText(
                  {ChannelMessageKind::SettingsNotApplied, {kpx::serial::PortErrorKind::None, 0, change}, "ttyX"}),
              c.text);
  }
}

// Each port and setting not taken is told once: the same again says nothing, another setting or
// another port is told, and so are neither settings taken nor other messages.
TEST(SerialChannelOpen, WhatAPseudoTerminalDidNotTakeIsToldOncePerPortAndSetting) {
  auto message = [](const char* port, std::array<char, 4> asked, ChannelMessageKind kind = ChannelMessageKind::SettingsNotApplied) {
    const kpx::serial::SettingChange change{7200, 7200, asked, {'8', 'N', asked[2], 0}};
    return ChannelMessage{kind, {kpx::serial::PortErrorKind::None, 0, change}, port};
  };
  struct Step {
    ChannelMessage message;
    const char* told;  // nullptr: nothing
  };
  const Step steps[] = {
      {message("ttyA", {'7', 'E', '2', 0}), "ttyA：虛擬終端機保留 8N2，而非所要求的 7E2；線路依另一端的設定運作。"},
      {message("ttyA", {'7', 'E', '2', 0}), nullptr},
      {message("ttyA", {'8', 'N', '2', 0}), nullptr},  // taken
      {message("ttyA", {'8', 'O', '1', 0}), "ttyA：虛擬終端機保留 8N1，而非所要求的 8O1；線路依另一端的設定運作。"},
      {message("ttyB", {'7', 'E', '2', 0}), "ttyB：虛擬終端機保留 8N2，而非所要求的 7E2；線路依另一端的設定運作。"},
      {message("ttyA", {'7', 'E', '2', 0}), nullptr},
      {message("ttyC", {'7', 'E', '2', 0}, ChannelMessageKind::DeviceGone), nullptr},
      {message("ttyB", {'8', 'O', '1', 0}), "ttyB：虛擬終端機保留 8N1，而非所要求的 8O1；線路依另一端的設定運作。"},
  };
  kpx::serial::UntakenSettingsNotice notice;
  int index = 0;
  for (const Step& step : steps) {
    const std::optional<std::string> told = notice.first(step.message);
    if (step.told == nullptr)
      EXPECT_FALSE(told) << "step " << index << ": " << *told;
    else
      EXPECT_EQ(told.value_or("(nothing)"), step.told) << "step " << index;
    ++index;
  }
}

// An open with odd parity on a tty that another program left at mark parity (CMSPAR) clears the
// bit: the line runs odd, not MARK. A pseudo-terminal keeps CMSPAR and PARODD as they are set
// (it drops only the data size and PARENB), so it shows what the open wrote.
TEST(SerialChannelOpen, AnInheritedMarkParityIsCleared) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slaveFd(), &before), 0);
  before.c_cflag |= CMSPAR | PARENB | PARODD;
  ASSERT_EQ(::tcsetattr(pty.slaveFd(), TCSANOW, &before), 0);
  termios marked{};
  ASSERT_EQ(::tcgetattr(pty.slaveFd(), &marked), 0);
  ASSERT_EQ(marked.c_cflag & (CMSPAR | PARODD), static_cast<tcflag_t>(CMSPAR | PARODD)) << "the pty holds mark parity";

  SerialChannel channel;
  std::vector<ChannelMessage> messages;
  channel.setMessageSink([&](const ChannelMessage& m) { messages.push_back(m); });
  ASSERT_TRUE(channel.open(pty.slavePath(), "ttyX", {9600, 7, kpx::serial::kParityOdd, kpx::serial::kStopOne, 0}));
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slaveFd(), &after), 0);
  EXPECT_EQ(after.c_cflag & CMSPAR, 0u) << "mark parity is not inherited";
  EXPECT_EQ(after.c_cflag & PARODD, static_cast<tcflag_t>(PARODD)) << "odd, as asked";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(kpx::serial::channelMessageText(messages[0]),
            "ttyX：虛擬終端機保留 8N1，而非所要求的 7O1；線路依另一端的設定運作。");
  channel.close();
}

// The message sink may be replaced while the receive thread reports the device gone: the report
// reaches one sink, once (under ThreadSanitizer: without a data race).
TEST(SerialChannelOpen, TheSinkMayBeReplacedWhileTheReceiveThreadReports) {
  for (int round = 0; round < 20; ++round) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialChannel channel;
    std::atomic<int> gone{0};
    auto sink = [&gone](const ChannelMessage& m) {
      if (m.kind == ChannelMessageKind::DeviceGone) gone.fetch_add(1);
    };
    channel.setMessageSink(sink);
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
    std::atomic<bool> replacing{true};
    std::thread replacer([&] {
      while (replacing.load()) channel.setMessageSink(sink);
    });
    pty.closeMaster();
    const bool told = waitFor([&] { return gone.load() > 0; }, 10s);
    replacing.store(false);
    replacer.join();
    ASSERT_TRUE(told) << "round " << round;
    channel.close();
    EXPECT_EQ(gone.load(), 1) << "round " << round;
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

// Bits per character: start, data, parity when any, stop; milliseconds rounded up.
TEST(SerialChannelWrite, WireTimeOfBytesAtLineSettings) {
  struct Case {
    LineSettings settings;
    std::size_t bytes;
    std::uint64_t ms;
    std::uint64_t us;
  };
  const Case cases[] = {
      {{1200, 8, 0, 0, 0}, 12, 100, 100000},  // a TX string at the lowest test rate: 10 bits a byte
      {{1200, 8, 0, 0, 0}, 9, 75, 75000},     // the release frame
      {{19200, 8, 0, 0, 0}, 116, 61, 60417},  // a load frame: 60.42 ms, rounded up
      {{19200, 8, 0, 0, 0}, 2, 2, 1042},      // "OK": 1.04 ms, rounded up
      {{1200, 7, 2, 0, 0}, 12, 100, 100000},  // 7E1 is ten bits as 8N1
      {{1200, 8, 1, 2, 0}, 12, 120, 120000},  // 8O2: twelve bits
      {{1200, 7, 0, 0, 0}, 12, 90, 90000},    // 7N1: nine bits
      {{2400, 8, 2, 1, 0}, 4, 20, 19167},     // 8E1.5: eleven and a half bits, 19.17 ms
      {{38400, 8, 0, 0, 0}, 116, 31, 30209},  // 30.21 ms
      {{9600, 8, 0, 0, 0}, 9, 10, 9375},      // a value reply: exactly 9.375 ms
      {{9600, 8, 0, 0, 0}, 0, 0, 0},          // nothing to send
      {{0, 8, 0, 0, 0}, 10, 0, 0},            // no rate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kpx::serial::wireTimeMs(c.bytes, c.settings), c.ms)
        << c.settings.baud << " " << int(c.settings.byteSize) << " " << int(c.settings.parity) << " "
        << int(c.settings.stopBits) << " x" << c.bytes;
    EXPECT_EQ(kpx::serial::wireTimeUs(c.bytes, c.settings), c.us)
        << c.settings.baud << " " << int(c.settings.byteSize) << " " << int(c.settings.parity) << " "
        << int(c.settings.stopBits) << " x" << c.bytes;
  }
  // The deadline of a send: twice its time on the line and 500 ms.
  EXPECT_EQ(kpx::serial::sendDeadlineMs(116, {19200, 8, 0, 0, 0}), 622u);
  EXPECT_EQ(kpx::serial::sendDeadlineMs(9, {1200, 8, 0, 0, 0}), 650u);
}

// A send returns when its bytes have left the line, never earlier than their time on it after the
// write began (a lower bound, whatever the machine's load); the bytes arrive whole and in order.
TEST(SerialChannelWrite, ASendReturnsNoEarlierThanItsTimeOnTheLine) {
  struct Case {
    std::uint32_t baud;
    std::size_t bytes;
    std::uint64_t ms;
  };
  for (const Case c : {Case{1200, 12, 100}, Case{1200, 9, 75}, Case{19200, 116, 61}, Case{19200, 9, 5}}) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialChannel channel;
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {c.baud, 8, 0, 0, 0}));
    const auto frame = sequence(c.bytes, 0x0A);
    const std::uint64_t startMs = kpx::serial::monotonicMs();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(channel.send(frame));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(c.ms)) << c.baud << " x" << c.bytes;
    EXPECT_GE(channel.lastSendEndMs(), startMs + c.ms) << "the pauses after the send start from its end";
    EXPECT_EQ(pty.read(frame.size(), 10s), frame);
  }
}

// The release frame of a test send followed at once by the close: all of it reaches the device,
// and the close comes no earlier than the frame's time on the line.
TEST(SerialChannelWrite, ACloseRightAfterAFrameLetsItLeaveWhole) {
  const std::vector<std::uint8_t> release{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF};
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialChannel channel;
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {1200, 8, 0, 0, 0}));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(channel.send(release));
  channel.close();
  EXPECT_GE(std::chrono::steady_clock::now() - start, 75ms);
  EXPECT_EQ(pty.read(release.size(), 10s), release);
}

// A flush after a send finds the line quiet and does not move the end of the send.
TEST(SerialChannelWrite, AFlushAfterASendKeepsItsEnd) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialChannel channel;
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {19200, 8, 0, 0, 0}));
  ASSERT_TRUE(channel.send(sequence(116)));
  const std::uint64_t end = channel.lastSendEndMs();
  EXPECT_NE(end, 0u);
  channel.flush();
  EXPECT_EQ(channel.lastSendEndMs(), end);
  EXPECT_EQ(pty.read(116, 10s).size(), 116u);
}

// An adapter that takes no more bytes (its queue full, nothing leaving): at 38400 baud a write has
// no time-out of its own, yet the send ends at its deadline instead of hanging.
TEST(SerialChannelWrite, AStalledLineEndsTheSendAtItsDeadline) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialChannel channel;
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {38400, 8, 0, 0, 0}));
  // Fill the line through the pair's own descriptor (after the open, whose purge would make room
  // again) until the terminal has taken no more for a while: the device reads nothing.
  const int filler = pty.slaveFd();
  ASSERT_EQ(::fcntl(filler, F_SETFL, ::fcntl(filler, F_GETFL) | O_NONBLOCK), 0);
  const std::vector<std::uint8_t> block(4096, 0x55);
  for (;;) {
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    pollfd room{filler, POLLOUT, 0};
    if (::poll(&room, 1, 200) == 0) break;
  }
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> done{false};
  std::thread sender([&] {
    channel.send(sequence(10));
    done = true;
  });
  const bool ended = waitFor([&] { return done.load(); }, 60s);
  if (!ended) channel.cancelWaits();  // let the test end even so
  sender.join();
  EXPECT_TRUE(ended) << "the send waited past its deadline";
  // It did wait: at least its deadline of 2 x 3 ms + 500 ms, the line being stalled throughout.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 506ms);
}

// cancelWaits() ends a send that is waiting for its bytes to leave, from another thread.
TEST(SerialChannelWrite, CancelWaitsEndsASendEarly) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialChannel channel;
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {1200, 8, 0, 0, 0}));
  const auto many = sequence(4000);  // 33.4 s on the line at 1200 baud
  std::atomic<bool> done{false};
  const auto start = std::chrono::steady_clock::now();
  std::thread sender([&] {
    EXPECT_TRUE(channel.send(many));
    done = true;
  });
  // Once the device has all the bytes, only the wait for their time on the line is left.
  EXPECT_EQ(pty.read(many.size(), 20s).size(), many.size());
  channel.cancelWaits();
  EXPECT_TRUE(waitFor([&] { return done.load(); }, 20s));
  sender.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 33s) << "the send waited out its time on the line";
  // The stop holds for the close too, and ends with the next open.
  channel.close();
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {1200, 8, 0, 0, 0}));
  const auto again = std::chrono::steady_clock::now();
  EXPECT_TRUE(channel.send(sequence(12)));
  EXPECT_GE(std::chrono::steady_clock::now() - again, 100ms);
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

namespace {

// Looks at the send under way until its bytes have left, sleeping until each moment the channel
// names; false when they had not left within `limit`.
bool waitUntilLeft(SerialChannel& channel, std::chrono::milliseconds limit) {
  return waitFor(
      [&] {
        const kpx::serial::SendProgress progress = channel.sendProgress();
        if (progress.left) return true;
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(progress.atMs));
        return false;
      },
      limit);
}

}  // namespace

// A queued send returns with the moment its bytes will have left: the write's start plus their
// time on the line (12 bytes at 1200 8N1: 100 ms). Until then the channel says they are on their
// way; after it (a pseudo-terminal's queue shows empty) that moment is the send's end.
TEST(SerialChannelQueuedSend, ReturnsTheMomentTheBytesWillHaveLeft) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialChannel channel;
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {1200, 8, 0, 0, 0}));
  const auto frame = sequence(12, 0x20);
  const std::uint64_t before = kpx::serial::monotonicMs();
  const std::optional<std::uint64_t> leaves = channel.queueSend(frame);
  const std::uint64_t after = kpx::serial::monotonicMs();
  ASSERT_TRUE(leaves.has_value());
  EXPECT_GE(*leaves, before + 100);
  EXPECT_LE(*leaves, after + 100);
  EXPECT_EQ(channel.lastSendEndMs(), *leaves);
  const kpx::serial::SendProgress early = channel.sendProgress();
  const std::uint64_t lookedAt = kpx::serial::monotonicMs();
  // Left only once the moment has passed.
  EXPECT_TRUE(!early.left || lookedAt >= *leaves);
  EXPECT_EQ(pty.read(frame.size(), 10s), frame);
  ASSERT_TRUE(waitUntilLeft(channel, 10s));
  EXPECT_GE(kpx::serial::monotonicMs(), *leaves);
  EXPECT_EQ(channel.lastSendEndMs(), *leaves);
  EXPECT_EQ(channel.sendProgress().atMs, *leaves);
}

// A send queued while an earlier one is on its way follows it on the line: its moment counts from
// the first one's (9 bytes at 1200 8N1: 75 ms more), and the device gets both in order.
TEST(SerialChannelQueuedSend, ASecondSendFollowsTheFirst) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialChannel channel;
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {1200, 8, 0, 0, 0}));
  const auto first = sequence(12, 0x20);
  const auto second = sequence(9, 0x40);
  const std::optional<std::uint64_t> firstLeaves = channel.queueSend(first);
  const std::optional<std::uint64_t> secondLeaves = channel.queueSend(second);
  ASSERT_TRUE(firstLeaves && secondLeaves);
  EXPECT_GE(*secondLeaves, *firstLeaves + 75);
  auto both = first;
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(pty.read(both.size(), 10s), both);
  ASSERT_TRUE(waitUntilLeft(channel, 10s));
  EXPECT_EQ(channel.lastSendEndMs(), *secondLeaves);
}

// A close right after a queued send lets the bytes leave first: all of them reach the device, and
// the close ends no earlier than their moment.
TEST(SerialChannelQueuedSend, ACloseLetsAQueuedSendLeaveFirst) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialChannel channel;
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {1200, 8, 0, 0, 0}));
  const std::vector<std::uint8_t> release{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF};
  const std::optional<std::uint64_t> leaves = channel.queueSend(release);
  ASSERT_TRUE(leaves.has_value());
  channel.close();
  EXPECT_GE(kpx::serial::monotonicMs(), *leaves);
  EXPECT_EQ(pty.read(release.size(), 10s), release);
}

// Nothing is queued on a closed channel; with nothing under way the bytes count as gone.
TEST(SerialChannelQueuedSend, AClosedChannelQueuesNothing) {
  SerialChannel channel;
  EXPECT_FALSE(channel.queueSend(std::vector<std::uint8_t>{0x41}).has_value());
  EXPECT_TRUE(channel.sendProgress().left);
}

// A line that takes none of the bytes yet (its queue full, the device reading nothing): the send
// still returns at once, the bytes stay on their way, and once the device reads they go on from
// the later looks, whole and after what was queued before them.
TEST(SerialChannelQueuedSend, AWriteTakenOnlyInPartGoesOnFromTheNextLook) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  SerialChannel channel;
  // 38400 baud: no time-out per byte, only the deadline of twice the time on the line and 500 ms.
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", {38400, 8, 0, 0, 0}));
  const int filler = pty.slaveFd();
  ASSERT_EQ(::fcntl(filler, F_SETFL, ::fcntl(filler, F_GETFL) | O_NONBLOCK), 0);
  const std::vector<std::uint8_t> block(4096, 0x55);
  std::size_t filled = 0;
  for (;;) {
    ssize_t n = 0;
    while ((n = ::write(filler, block.data(), block.size())) > 0) filled += static_cast<std::size_t>(n);
    pollfd room{filler, POLLOUT, 0};
    if (::poll(&room, 1, 200) == 0) break;
  }
  const auto frame = sequence(100, 0x01);
  const std::optional<std::uint64_t> leaves = channel.queueSend(frame);
  ASSERT_TRUE(leaves.has_value());
  EXPECT_FALSE(channel.sendProgress().left) << "the bytes the line did not take are still on their way";
  std::vector<std::uint8_t> got;
  std::thread device([&] { got = pty.read(filled + frame.size(), 30s); });
  const bool left = waitUntilLeft(channel, 30s);
  device.join();
  ASSERT_TRUE(left);
  ASSERT_EQ(got.size(), filled + frame.size());
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), got.end() - static_cast<std::ptrdiff_t>(frame.size())));
  // The rest went out when the line took it: the end lies no earlier than 100 bytes' time
  // (27 ms at 38400 8N1) after the moment counted for what was taken at once.
  EXPECT_GE(channel.lastSendEndMs(), *leaves + 27);
}
