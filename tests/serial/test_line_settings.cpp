// The terminal settings for every line setting the editor can ask for, as a table, and what a
// pseudo-terminal keeps of them. Only <asm/termbits.h> is included here: it clashes with <termios.h>.
#include <asm/termbits.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "pty_pair.h"
#include "serial/posix_port.h"

using kpx::serial::LineSettings;
using kpx::serial::TerminalSettings;

namespace {

// Each dimension with the c_cflag bits it must give, written out as the kernel names them.
struct Baud { std::uint32_t rate; };
struct Parity { std::uint8_t code; std::uint32_t bits; const char* name; };
struct DataBits { std::uint8_t size; std::uint32_t bits; };
struct StopBits { std::uint8_t code; std::optional<std::uint32_t> bits; const char* name; };  // nullopt: refused

const Baud kBauds[] = {{1200}, {1800}, {2400}, {4800}, {7200}, {9600}, {14400}, {19200}, {38400}};
const Parity kParities[] = {{0, 0, "none"}, {1, PARENB | PARODD, "odd"}, {2, PARENB, "even"}};
const DataBits kDataBits[] = {{8, CS8}, {7, CS7}};
const StopBits kStopBits[] = {{0, 0u, "one"}, {1, std::nullopt, "one and a half"}, {2, static_cast<std::uint32_t>(CSTOPB), "two"}};

// A terminal as another program might leave a tty: cooked, 9600 baud, hang-up on close, echo on,
// and mark parity (CMSPAR with PARODD) with two stop bits, none of which a request may inherit.
TerminalSettings cookedTerminal() {
  TerminalSettings t;
  t.iflag = ICRNL | IXON | INPCK | ISTRIP | PARMRK;
  t.oflag = OPOST | ONLCR;
  t.cflag = B9600 | CS7 | PARENB | PARODD | CMSPAR | CSTOPB | CREAD | HUPCL | CRTSCTS;
  t.lflag = ICANON | ECHO | ISIG | IEXTEN;
  t.ispeed = t.ospeed = 9600;
  t.vmin = 1;
  t.vtime = 5;
  return t;
}

}  // namespace

TEST(TerminalSettings, EveryBaudParityDataAndStopBitCombination) {
  int cases = 0;
  for (const Baud& baud : kBauds)
    for (const Parity& parity : kParities)
      for (const DataBits& data : kDataBits)
        for (const StopBits& stop : kStopBits) {
          ++cases;
          const LineSettings settings{baud.rate, data.size, parity.code, stop.code, 0};
          const auto t = kpx::serial::terminalSettings(settings, cookedTerminal());
          const std::string what = std::to_string(baud.rate) + " " + std::to_string(data.size) + " " + parity.name +
                                   " " + stop.name;
          if (!stop.bits) {
            EXPECT_FALSE(t) << what;
            continue;
          }
          ASSERT_TRUE(t) << what;
          // Any rate through BOTHER with the speeds as numbers; the hang-up bit of the tty is kept,
          // and every frame bit is the request's: no CMSPAR, PARODD or CSTOPB left from before.
          EXPECT_EQ(t->cflag, BOTHER | CREAD | CLOCAL | HUPCL | data.bits | parity.bits | *stop.bits) << what;
          EXPECT_EQ(t->ispeed, baud.rate) << what;
          EXPECT_EQ(t->ospeed, baud.rate) << what;
          // Raw and binary: no parity check or mark (a byte with a parity or framing error is
          // delivered as it came, not as 00), no stripping, no translation, no echo, breaks ignored.
          EXPECT_EQ(t->iflag, static_cast<std::uint32_t>(IGNBRK)) << what;
          EXPECT_EQ(t->oflag, 0u) << what;
          EXPECT_EQ(t->lflag, 0u) << what;
          EXPECT_EQ(t->vmin, 0);
          EXPECT_EQ(t->vtime, 0);
          EXPECT_EQ(t->vstart, 0x11);
          EXPECT_EQ(t->vstop, 0x13);
        }
  EXPECT_EQ(cases, 9 * 3 * 2 * 3);
}

TEST(TerminalSettings, RefusedSettings) {
  const LineSettings refused[] = {
      {9600, 8, 0xFF, 0, 0},  // no parity chosen in the list
      {9600, 9, 0, 0, 0},     // no such data size
      {0, 8, 0, 0, 0},        // no baud rate
      {9600, 8, 0, 3, 0},     // no such stop-bit code
      {9600, 8, 0, 0, 0x01},  // DSR/DTR handshake has no terminal form
  };
  for (const LineSettings& s : refused)
    EXPECT_FALSE(kpx::serial::terminalSettings(s, cookedTerminal())) << int(s.byteSize) << " " << int(s.parity);
}

TEST(TerminalSettings, FlowControlBits) {
  const auto rtsCts = kpx::serial::terminalSettings({19200, 8, 0, 0, 0x02}, cookedTerminal());
  ASSERT_TRUE(rtsCts);
  EXPECT_EQ(rtsCts->cflag & CRTSCTS, static_cast<std::uint32_t>(CRTSCTS));
  const auto xonXoff = kpx::serial::terminalSettings({19200, 8, 0, 0, 0x04}, cookedTerminal());
  ASSERT_TRUE(xonXoff);
  EXPECT_EQ(xonXoff->iflag, static_cast<std::uint32_t>(IGNBRK | IXON | IXOFF));
  EXPECT_EQ(xonXoff->cflag & CRTSCTS, 0u);
}

// A pseudo-terminal keeps the speeds, the stop bits, the input, output and local modes and the
// control characters as set; it always runs with eight data bits and no parity.
TEST(TerminalSettings, WhatAPseudoTerminalKeeps) {
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  kpx::serial::PosixPort port;
  ASSERT_TRUE(port.open(pty.slavePath()));
  for (const Baud& baud : kBauds)
    for (const Parity& parity : kParities)
      for (const DataBits& data : kDataBits)
        for (const StopBits& stop : kStopBits) {
          const LineSettings settings{baud.rate, data.size, parity.code, stop.code, 0};
          const auto before = kpx::serial::readTerminalSettings(port.fd());
          ASSERT_TRUE(before);
          const auto wanted = kpx::serial::terminalSettings(settings, *before);
          ASSERT_EQ(port.configure(settings), wanted.has_value());
          if (!wanted) continue;
          const auto held = kpx::serial::readTerminalSettings(port.fd());
          ASSERT_TRUE(held);
          EXPECT_EQ(held->ospeed, baud.rate);
          EXPECT_EQ(held->ispeed, baud.rate);
          EXPECT_EQ(held->cflag & CSTOPB, *stop.bits);
          EXPECT_EQ(held->cflag & (CREAD | CLOCAL), static_cast<std::uint32_t>(CREAD | CLOCAL));
          EXPECT_EQ(held->cflag & (CSIZE | PARENB), static_cast<std::uint32_t>(CS8)) << "a pty forces 8 bits, no parity";
          EXPECT_EQ(held->iflag, wanted->iflag);
          EXPECT_EQ(held->oflag, wanted->oflag);
          EXPECT_EQ(held->lflag, wanted->lflag);
          EXPECT_EQ(held->vmin, wanted->vmin);
          EXPECT_EQ(held->vtime, wanted->vtime);
        }
}

// Every byte value crosses the line as it was sent: no FF doubled (parity marks), none stripped to
// seven bits, no 0D turned into 0A.
TEST(TerminalSettings, EveryByteValueArrivesAsSent) {
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  kpx::serial::PosixPort port;
  ASSERT_TRUE(port.open(pty.slavePath()));
  ASSERT_TRUE(port.configure({19200, 8, 2, 0, 0}));
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(pty.write(all));
  std::vector<std::uint8_t> got;
  std::array<std::uint8_t, 512> chunk{};
  ASSERT_TRUE(kpx::test::waitFor(
      [&] {
        const long n = port.readSome(chunk);
        if (n > 0) got.insert(got.end(), chunk.begin(), chunk.begin() + n);
        return got.size() >= all.size();
      },
      std::chrono::seconds(10)));
  EXPECT_EQ(got, all);
}

// The read-back after the settings are set, field by field: a rate off by more than 3 % or another
// frame format is a substitution; the formats and rates come back as the user reads them.
TEST(TerminalSettings, ReadBackComparedWithWhatWasAsked) {
  auto terminal = [](std::uint32_t cflag, std::uint32_t speed) {
    TerminalSettings t;
    t.cflag = cflag;
    t.ispeed = t.ospeed = speed;
    return t;
  };
  struct Case {
    const char* name;
    TerminalSettings asked, held;
    bool rateSubstituted, formatChanged;
    std::uint32_t askedRate, takenRate;
    const char *askedFormat, *takenFormat;
  };
  const std::uint32_t b = BOTHER | CREAD | CLOCAL;
  const Case cases[] = {
      {"as asked", terminal(b | CS8, 1200), terminal(b | CS8, 1200), false, false, 1200, 1200, "8N1", "8N1"},
      {"adapter fell back to 9600", terminal(b | CS8, 1200), terminal(b | CS8, 9600), true, false, 1200, 9600, "8N1", "8N1"},
      {"3 % above", terminal(b | CS8, 1200), terminal(b | CS8, 1236), false, false, 1200, 1236, "8N1", "8N1"},
      {"just over 3 % above", terminal(b | CS8, 1200), terminal(b | CS8, 1237), true, false, 1200, 1237, "8N1", "8N1"},
      {"3 % below", terminal(b | CS8, 19200), terminal(b | CS8, 18624), false, false, 19200, 18624, "8N1", "8N1"},
      {"just over 3 % below", terminal(b | CS8, 19200), terminal(b | CS8, 18623), true, false, 19200, 18623, "8N1", "8N1"},
      {"UART divisor for 14400", terminal(b | CS8, 14400), terminal(b | CS8, 14405), false, false, 14400, 14405, "8N1", "8N1"},
      {"a standard code without a number", terminal(b | CS8, 9600), terminal(B9600 | CREAD | CS8, 0), false, false, 9600, 9600, "8N1", "8N1"},
      {"a standard code for another rate", terminal(b | CS8, 7200), terminal(B4800 | CREAD | CS8, 0), true, false, 7200, 4800, "8N1", "8N1"},
      {"seven bits dropped", terminal(b | CS7 | PARENB, 2400), terminal(b | CS8, 2400), false, true, 2400, 2400, "7E1", "8N1"},
      {"odd made even", terminal(b | CS8 | PARENB | PARODD, 2400), terminal(b | CS8 | PARENB, 2400), false, true, 2400, 2400, "8O1", "8E1"},
      {"two stop bits dropped", terminal(b | CS8 | CSTOPB, 4800), terminal(b | CS8, 4800), false, true, 4800, 4800, "8N2", "8N1"},
      // Every frame bit the request sets is compared, also where the text cannot show it.
      {"odd bit without parity", terminal(b | CS8, 4800), terminal(b | CS8 | PARODD, 4800), false, true, 4800, 4800, "8N1", "8N1"},
      {"mark bit without parity", terminal(b | CS8, 4800), terminal(b | CS8 | CMSPAR, 4800), false, true, 4800, 4800, "8N1", "8N1"},
      {"mark parity", terminal(b | CS8 | PARENB | PARODD, 4800), terminal(b | CS8 | PARENB | PARODD | CMSPAR, 4800), false, true, 4800, 4800, "8O1", "8M1"},
      {"space parity", terminal(b | CS7 | PARENB, 4800), terminal(b | CS7 | PARENB | CMSPAR, 4800), false, true, 4800, 4800, "7E1", "7S1"},
      {"odd as asked", terminal(b | CS8 | PARENB | PARODD, 4800), terminal(b | CS8 | PARENB | PARODD, 4800), false, false, 4800, 4800, "8O1", "8O1"},
      {"parity added", terminal(b | CS8, 4800), terminal(b | CS8 | PARENB, 4800), false, true, 4800, 4800, "8N1", "8E1"},
      {"a second stop bit added", terminal(b | CS8, 4800), terminal(b | CS8 | CSTOPB, 4800), false, true, 4800, 4800, "8N1", "8N2"},
      {"six bits made five", terminal(b | CS6, 4800), terminal(b | CS5, 4800), false, true, 4800, 4800, "6N1", "5N1"},
      {"other bits are not the frame", terminal(b | CS8, 4800), terminal(b | CS8 | HUPCL, 4800), false, false, 4800, 4800, "8N1", "8N1"},
      {"both", terminal(b | CS7 | PARENB | CSTOPB, 1200), terminal(b | CS8, 9600), true, true, 1200, 9600, "7E2", "8N1"},
  };
  for (const Case& c : cases) {
    const kpx::serial::SettingsReadBack r = kpx::serial::compareReadBack(c.asked, c.held);
    EXPECT_EQ(r.rateSubstituted, c.rateSubstituted) << c.name;
    EXPECT_EQ(r.formatChanged, c.formatChanged) << c.name;
    EXPECT_EQ(r.matches(), !c.rateSubstituted && !c.formatChanged) << c.name;
    EXPECT_EQ(r.change.askedRate, c.askedRate) << c.name;
    EXPECT_EQ(r.change.takenRate, c.takenRate) << c.name;
    EXPECT_STREQ(r.change.askedFormat.data(), c.askedFormat) << c.name;
    EXPECT_STREQ(r.change.takenFormat.data(), c.takenFormat) << c.name;
  }
}

TEST(TerminalSettings, PseudoTerminalsByTheirMajorNumber) {
  const std::pair<unsigned, bool> table[] = {
      {136, true}, {137, true}, {143, true}, {3, true},  // Unix98 slaves, old BSD slaves
      {4, false},                                        // ttyS
      {188, false},                                      // ttyUSB
      {166, false},                                      // ttyACM
      {128, false},                                      // a pty master
      {144, false}, {5, false},
  };
  for (const auto& [majorNumber, pty] : table) EXPECT_EQ(kpx::serial::isPseudoTerminalMajor(majorNumber), pty) << majorNumber;
}
