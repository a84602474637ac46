// r7b52k-cli send and answer with the reference project tests/data/reference.kpx, over a
// pseudo-terminal to the simulated device: each entry's own TX bytes on the line, its own RX1 or
// RX2 recognised, its own serial format used; answer replying to each entry's TX with that entry's
// RX1 cells, and leaving the second TX strings (cell 16, cell 32, or cell 0) unanswered within the
// second after an answer. Every expected byte is written out from the file's layout.
#include <gtest/gtest.h>

#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "device_simulator.h"
#include "pty_pair.h"
#include "serial/posix_port.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
constexpr auto kLimit = 20s;  // generous: the machine may be busy
const std::string kReference = KPX_TEST_DATA "/reference.kpx";
// The command's standard output and standard error into one pipe, in the order it wrote them.
const kpx::test::ChildProcess::Options kMergedOutput{.errors = kpx::test::ChildProcess::Errors::Merged};

// The simulated device on the master end of a pseudo-terminal; the command opens the slave.
// The master end also stays open for reading the line's settings: a pseudo-terminal's master
// reports the settings of its slave, which the command holds exclusively.
struct Line {
  kpx::test::PtyPair pty;
  std::unique_ptr<kpx::sim::DeviceSimulator> device;
  int observer = -1;
  explicit Line(kpx::sim::SimulatorOptions options) {
    options.pace = false;
    device = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    observer = ::dup(pty.masterFd());
    pty.closeMaster();
    device->start();
  }
  ~Line() {
    device->stop();
    if (observer >= 0) ::close(observer);
  }
  // Baud rate, frame and modes of the slave as the command left it; all zero when unreadable.
  termios settings() const {
    termios t{};
    if (::tcgetattr(observer, &t) != 0) t = termios{};
    return t;
  }
};

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// One entry of the reference project as the file holds it.
struct Entry {
  const char* number;   // as the command line numbers entries (index + 1)
  const char* name;
  const char* settings; // its serial format as the command prints it
  Bytes tx;             // TX cells from cell 0 up to the first empty one
  const char* txText;
  const char* sendText; // how send prints it: the count cell, then the bytes behind it
  Bytes rx1;            // the RX1 bytes behind the count cell
  const char* rx1Text;
  Bytes rx2;            // the RX2 bytes behind the count cell; empty when none
  const char* rx2Text;
};

const Entry kEntry1{"1", "大門開啟", "19200 8O1",
                    {0x05, 0x50, 0x57, 0x52, 0x4F, 0x4E}, "05 50 57 52 4F 4E  \".PWRON\"", "count 05, TX 50 57 52 4F 4E",
                    {0x4F, 0x4B}, "4F 4B  \"OK\"",
                    {0x4E, 0x47}, "4E 47  \"NG\""};
const Entry kEntry3{"3", "投影機電源", "2400 8E2",
                    {0x03, 0x4C, 0x47, 0x54}, "03 4C 47 54  \".LGT\"", "count 03, TX 4C 47 54",
                    {0x41, 0x43, 0x4B}, "41 43 4B  \"ACK\"",
                    {0x42, 0x55, 0x53, 0x59}, "42 55 53 59  \"BUSY\""};
const Entry kEntry6{"6", "窗簾下降", "38400 7N1",
                    {0x06, 0x43, 0x55, 0x52, 0x54, 0x3D, 0x31}, "06 43 55 52 54 3D 31  \".CURT=1\"", "count 06, TX 43 55 52 54 3D 31",
                    {0x55, 0x50}, "55 50  \"UP\"",
                    {0x44, 0x4E}, "44 4E  \"DN\""};
const Entry kEntry41{"41", "音量增加", "7200 7E2",
                     {0x04, 0x56, 0x4F, 0x4C, 0x3F}, "04 56 4F 4C 3F  \".VOL?\"", "count 04, TX 56 4F 4C 3F",
                     {0x56, 0x3D, 0x37, 0x46}, "56 3D 37 46  \"V=7F\"",
                     {}, "(none)"};
const Entry kEntry63{"63", "ALL OFF 全關", "14400 7O1",
                     {0x0C, 0x41, 0x4C, 0x4C, 0x20, 0x4F, 0x46, 0x46, 0x20, 0x23, 0x30, 0x31, 0x0D},
                     "0C 41 4C 4C 20 4F 46 46 20 23 30 31 0D  \".ALL OFF #01.\"",
                     "count 0C, TX 41 4C 4C 20 4F 46 46 20 23 30 31 0D",
                     {0x44, 0x4F, 0x4E, 0x45, 0x0D}, "44 4F 4E 45 0D  \"DONE.\"",
                     {0x45, 0x52, 0x52}, "45 52 52  \"ERR\""};

enum class Answer { Rx1, Rx2, OtherEntrysRx1 };

struct SendCase {
  const char* name;
  const Entry* entry;
  Answer answer;
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class ReferenceSend : public ::testing::TestWithParam<SendCase> {};

TEST_P(ReferenceSend, TheEntrysOwnBytesGoOutAndItsOwnReplyIsRecognised) {
  const SendCase& c = GetParam();
  const Entry& e = *c.entry;
  // The equipment answers the entry's TX with its RX1, its RX2, or (wrongly) entry 3's RX1.
  const Bytes reply = c.answer == Answer::Rx1 ? e.rx1 : c.answer == Answer::Rx2 ? e.rx2 : kEntry3.rx1;
  const char* replyText = c.answer == Answer::Rx1 ? e.rx1Text : c.answer == Answer::Rx2 ? e.rx2Text : kEntry3.rx1Text;
  kpx::sim::SimulatorOptions options;
  options.replies.push_back({e.tx, reply, 20ms});
  Line line(options);
  kpx::test::ChildProcess cli(KPX_CLI, {"send", "--lang", "en", kReference, "--entry", e.number, "--port", line.pty.slavePath(),
                                        "--wait", "2000"}, kMergedOutput);
  ASSERT_TRUE(cli.started());
  const int expectedExit = c.answer == Answer::OtherEntrysRx1 ? 1 : 0;
  EXPECT_EQ(cli.waitForExit(kLimit), expectedExit) << cli.text();
  const std::string& out = cli.text();
  EXPECT_NE(out.find(std::string("entry ") + e.number + " \"" + e.name + "\" on port " + line.pty.slavePath() + " at " +
                     e.settings),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(std::string("send 1: ") + e.sendText + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find(std::string(": ") + replyText + "\n"), std::string::npos) << out;
  switch (c.answer) {
    case Answer::Rx1: EXPECT_NE(out.find("  matches RX1 (rx1)\n"), std::string::npos) << out; break;
    case Answer::Rx2: EXPECT_NE(out.find("  matches RX2 (rx2)\n"), std::string::npos) << out; break;
    case Answer::OtherEntrysRx1:
      EXPECT_NE(out.find("  no match (no-match)\n"), std::string::npos) << out;
      EXPECT_NE(out.find(std::string("expected RX1: ") + e.rx1Text + "\n"), std::string::npos) << out;
      EXPECT_NE(out.find(std::string("expected RX2: ") + e.rx2Text + "\n"), std::string::npos) << out;
      break;
  }
  // What reached the device: the entry's TX cells exactly, once.
  EXPECT_EQ(line.device->otherBytes(), e.tx);
  EXPECT_TRUE(line.device->keyFrames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ReferenceSend,
    ::testing::Values(SendCase{"entry1_rx1", &kEntry1, Answer::Rx1}, SendCase{"entry1_rx2", &kEntry1, Answer::Rx2},
                      SendCase{"entry1_other", &kEntry1, Answer::OtherEntrysRx1},
                      SendCase{"entry3_rx1", &kEntry3, Answer::Rx1}, SendCase{"entry3_rx2", &kEntry3, Answer::Rx2},
                      SendCase{"entry6_rx1", &kEntry6, Answer::Rx1}, SendCase{"entry6_rx2", &kEntry6, Answer::Rx2},
                      SendCase{"entry41_rx1", &kEntry41, Answer::Rx1},
                      SendCase{"entry63_rx1", &kEntry63, Answer::Rx1}, SendCase{"entry63_rx2", &kEntry63, Answer::Rx2}),
    [](const auto& info) { return std::string(info.param.name); });

// The keypad's side of `answer`: sends blocks and looks at what came back for each.
class AnswerSession {
 public:
  AnswerSession()
      : line_({}), before_(line_.settings()),
        cli_(KPX_CLI, {"answer", "--lang", "en", kReference, "--port", line_.pty.slavePath(), "--baud", "9600"}, kMergedOutput) {}
  const termios& settingsBefore() const { return before_; }

  bool ready() { return cli_.started() && cli_.waitForText("Ctrl+C ends", kLimit); }
  termios lineSettings() const { return line_.settings(); }
  // The rate itself: the line may carry it as a custom rate, which termios alone does not show.
  std::optional<std::uint32_t> lineBaud() const { return kpx::serial::readBaudRate(line_.observer); }

  // Sends a block and waits until the command printed `printed` after it; returns the
  // command's output from the block on.
  std::string exchange(const Bytes& block, const std::string& printed) {
    const std::size_t from = cli_.text().size();
    line_.device->sendBlock(block);
    ++blocks_;
    cli_.waitForText(printed, kLimit, from);
    return cli_.text().substr(from);
  }
  // What the command sent back to the last block, once `count` bytes of it arrived.
  Bytes lastAnswer(std::size_t count) {
    kpx::test::waitFor([&] {
      const auto x = line_.device->exchanges();
      return x.size() == blocks_ && x.back().answer.size() >= count;
    }, kLimit);
    const auto x = line_.device->exchanges();
    return x.size() == blocks_ ? x.back().answer : Bytes{0xEE};
  }
  // After an answer, the next blocks count as second strings for one second; past that second
  // (measured from after the answer arrived here, so surely past it for the command too) they do not.
  static void outlastTheAnswerWindow() { std::this_thread::sleep_for(1100ms); }

  kpx::test::ChildProcess& cli() { return cli_; }

 private:
  Line line_;
  termios before_;  // taken before the command starts
  kpx::test::ChildProcess cli_;
  std::size_t blocks_ = 0;
};

struct AnswerCase {
  const Entry* entry;
  Bytes answer;             // the entry's RX1 cells, count first: what the command sends back
  const char* answerText;
  Bytes secondString;       // the entry's second TX string; empty: not tried
  const char* secondText;
};

TEST(ReferenceAnswer, EachEntrysTxGetsItsRx1CellsAndSecondStringsGetNothing) {
  const AnswerCase cases[] = {
      // TX 16: the second string starts at cell 16.
      {&kEntry1, {0x02, 0x4F, 0x4B}, "02 4F 4B  \".OK\"", {0x04, 0x50, 0x57, 0x52, 0x3F}, "04 50 57 52 3F  \".PWR?\""},
      // TX 32: at cell 32. Record 1, not in use, holds the same TX cells with the answer 01 21.
      {&kEntry3, {0x03, 0x41, 0x43, 0x4B}, "03 41 43 4B  \".ACK\"", {0x03, 0x4C, 0x47, 0x3F}, "03 4C 47 3F  \".LG?\""},
      // Any other option: the second string is the first one, from cell 0.
      {&kEntry6, {0x02, 0x55, 0x50}, "02 55 50  \".UP\"", {0x06, 0x43, 0x55, 0x52, 0x54, 0x3D, 0x31},
       "06 43 55 52 54 3D 31  \".CURT=1\""},
      {&kEntry41, {0x04, 0x56, 0x3D, 0x37, 0x46}, "04 56 3D 37 46  \".V=7F\"", {}, ""},
      {&kEntry63, {0x05, 0x44, 0x4F, 0x4E, 0x45, 0x0D}, "05 44 4F 4E 45 0D  \".DONE.\"", {}, ""},
  };
  AnswerSession session;
  ASSERT_TRUE(session.ready()) << session.cli().text();
  // The command set the line to 9600 baud, 8 data bits, no parity, one stop bit.
  const termios during = session.lineSettings();
  EXPECT_EQ(session.lineBaud(), std::optional<std::uint32_t>(9600));
  EXPECT_EQ(during.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(during.c_cflag & (PARENB | CSTOPB), 0u);
  for (const AnswerCase& c : cases) {
    const Entry& e = *c.entry;
    SCOPED_TRACE(std::string("entry ") + e.number);
    const std::string shown = session.exchange(e.tx, std::string("TX ") + c.answerText);
    EXPECT_NE(shown.find(std::string("RX ") + e.txText + "\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string("entry ") + e.number + " \"" + e.name + "\" (answered)\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string("TX ") + c.answerText + "\n"), std::string::npos) << shown;
    EXPECT_EQ(session.lastAnswer(c.answer.size()), c.answer);
    if (!c.secondString.empty()) {
      const std::string second = session.exchange(c.secondString, "not answered");
      EXPECT_NE(second.find(std::string("RX ") + c.secondText + "\n"), std::string::npos) << second;
      EXPECT_NE(second.find(std::string("entry ") + e.number + " \"" + e.name +
                            "\", second string within 1 s of the last answer: not answered (matched-second)\n"),
                std::string::npos)
          << second;
      EXPECT_EQ(second.find(" TX "), std::string::npos) << second;
      EXPECT_EQ(session.lastAnswer(0), Bytes{});
    }
    AnswerSession::outlastTheAnswerWindow();
  }
  // Past the window a second string is compared from cell 0 again, where no entry holds it.
  const std::string late = session.exchange(cases[0].secondString, "no entry in use matches");
  EXPECT_NE(late.find("no entry in use matches (no-match)\n"), std::string::npos) << late;
  EXPECT_EQ(session.lastAnswer(0), Bytes{});

  session.cli().interrupt();
  EXPECT_EQ(session.cli().waitForExit(kLimit), 130) << session.cli().text();  // 128 + SIGINT
  // Its settings given back: those the line had before the command opened it.
  EXPECT_TRUE(sameSettings(session.settingsBefore(), session.lineSettings()));
  EXPECT_FALSE(sameSettings(session.settingsBefore(), during)) << "the line had 9600 8N1 before: nothing to observe";
}

}  // namespace
