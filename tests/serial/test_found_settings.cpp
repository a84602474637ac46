// The settings a device had when a run first opened it, kept over many reopenings at other
// settings and put back by the final close; on real pseudo-terminal pairs.
#include <gtest/gtest.h>
#include <asm/termbits.h>
#include <stdlib.h>
#include <sys/ioctl.h>

#include <cstdint>
#include <vector>

#include "pty_pair.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"
#include "temp_dir.h"

using namespace std::chrono_literals;
using kpx::serial::LineSettings;
using kpx::serial::SerialChannel;
using kpx::test::PtyPair;

namespace {

const LineSettings k19200{19200, 8, 0, 0, 0};
const LineSettings k9600Two{9600, 8, 0, 2, 0};

// A cooked terminal at 2400 baud, as a shell leaves one: unlike anything the channel sets.
termios2 cooked2400() {
  termios2 t{};
  t.c_iflag = ICRNL | IXON;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = BOTHER | CS8 | CREAD | HUPCL;
  t.c_lflag = ISIG | ICANON | ECHO;
  t.c_ispeed = 2400;
  t.c_ospeed = 2400;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}
// The same at 4800 without echo: what a second program might leave.
termios2 cooked4800() {
  termios2 t = cooked2400();
  t.c_lflag = ISIG | ICANON;
  t.c_ispeed = 4800;
  t.c_ospeed = 4800;
  return t;
}

termios2 held(const PtyPair& pty) {
  termios2 t{};
  EXPECT_EQ(::ioctl(pty.slaveFd(), TCGETS2, &t), 0);
  return t;
}
void put(const PtyPair& pty, const termios2& t) { ASSERT_EQ(::ioctl(pty.slaveFd(), TCSETS2, &t), 0); }

// Field by field, so that a failure names the field.
void expectHolds(const PtyPair& pty, const termios2& want) {
  const termios2 got = held(pty);
  EXPECT_EQ(got.c_iflag, want.c_iflag);
  EXPECT_EQ(got.c_oflag, want.c_oflag);
  EXPECT_EQ(got.c_cflag, want.c_cflag);
  EXPECT_EQ(got.c_lflag, want.c_lflag);
  EXPECT_EQ(got.c_ospeed, want.c_ospeed);
  EXPECT_EQ(got.c_cc[VMIN], want.c_cc[VMIN]);
  EXPECT_EQ(got.c_cc[VTIME], want.c_cc[VTIME]);
}
bool raw(const PtyPair& pty) { return (held(pty).c_lflag & ICANON) == 0; }

class FoundSettings : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("KPX_LOCK_DIR", locks.path.c_str(), 1); }
  void TearDown() override { ::unsetenv("KPX_LOCK_DIR"); }
  kpx::test::TempDir locks{"kpx-found-settings"};
};

}  // namespace

// Found at the first open; the closes between the reopenings leave ours; the final close puts the
// found ones back, also when the port was closed at the end and is opened once more for it.
TEST_F(FoundSettings, TheFinalClosePutsBackWhatTheFirstOpenFound) {
  for (const bool openAtTheEnd : {true, false}) {
    SCOPED_TRACE(openAtTheEnd ? "open at the end" : "closed at the end");
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    put(pty, cooked2400());
    SerialChannel channel;
    channel.setKeepFoundSettings(true);
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
    channel.close();
    EXPECT_TRUE(raw(pty)) << "a close in between leaves the channel's settings";
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k9600Two));
    channel.close();
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
    EXPECT_TRUE(raw(pty));
    if (!openAtTheEnd) channel.close();
    channel.closeRestoringFound();
    EXPECT_FALSE(channel.running());
    expectHolds(pty, cooked2400());
    // The claim is given up: the next program opens the port.
    kpx::serial::PosixPort next;
    EXPECT_TRUE(next.open(pty.slavePath()));
  }
}

// What is still on its way out leaves before the found settings come back.
TEST_F(FoundSettings, WhatWasSentLeavesFirst) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  put(pty, cooked2400());
  SerialChannel channel;
  channel.setKeepFoundSettings(true);
  ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
  const std::vector<std::uint8_t> release{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF};
  ASSERT_TRUE(channel.send(release));
  channel.closeRestoringFound();
  EXPECT_EQ(pty.read(release.size(), 5000ms), release);
  expectHolds(pty, cooked2400());
}

// Without the keeping, or with the device in another program's hands at the end, nothing is put
// back.
TEST_F(FoundSettings, NothingIsPutBackWithoutKeepingOrWhenAnotherHoldsThePort) {
  {
    PtyPair pty;
    put(pty, cooked2400());
    SerialChannel channel;
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
    channel.closeRestoringFound();
    EXPECT_FALSE(channel.running());
    EXPECT_TRUE(raw(pty));
  }
  {
    PtyPair pty;
    put(pty, cooked2400());
    SerialChannel channel;
    channel.setKeepFoundSettings(true);
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
    channel.close();
    kpx::serial::PosixPort other;
    ASSERT_TRUE(other.open(pty.slavePath()));
    put(pty, cooked4800());
    channel.closeRestoringFound();
    expectHolds(pty, cooked4800());
  }
}

// Two devices in one run: each keeps what its own first open found (reopening one later does not
// take ours for it), and the final close puts back the one opened last.
TEST_F(FoundSettings, EachDeviceKeepsItsOwnFoundSettings) {
  for (const bool endOnFirst : {true, false}) {
    SCOPED_TRACE(endOnFirst ? "ends on the first" : "ends on the second");
    PtyPair first, second;
    ASSERT_TRUE(first.ok() && second.ok());
    put(first, cooked2400());
    put(second, cooked4800());
    SerialChannel channel;
    channel.setKeepFoundSettings(true);
    ASSERT_TRUE(channel.open(first.slavePath(), "COM1", k19200));
    ASSERT_TRUE(channel.open(second.slavePath(), "COM2", k19200));
    EXPECT_TRUE(raw(first)) << "left at the channel's settings";
    ASSERT_TRUE(channel.open(first.slavePath(), "COM1", k9600Two));
    if (!endOnFirst) {
      ASSERT_TRUE(channel.open(second.slavePath(), "COM2", k9600Two));
    }
    channel.closeRestoringFound();
    // The device the run ended on and the one the user chose away from both hold what they held.
    expectHolds(first, cooked2400());
    expectHolds(second, cooked4800());
  }
}

// The final close is done once: a channel destroyed without it does it, and one destroyed after
// it opens nothing again, so settings another program set meanwhile stay.
TEST_F(FoundSettings, TheFinalCloseHappensOnce) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  put(pty, cooked2400());
  {
    SerialChannel channel;
    channel.setKeepFoundSettings(true);
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
    channel.close();
    EXPECT_TRUE(raw(pty));
  }
  expectHolds(pty, cooked2400());
  {
    SerialChannel channel;
    channel.setKeepFoundSettings(true);
    ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", k19200));
    channel.closeRestoringFound();
    expectHolds(pty, cooked2400());
    put(pty, cooked4800());
  }
  expectHolds(pty, cooked4800());
}

