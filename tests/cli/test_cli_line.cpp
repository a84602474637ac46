// r7b52k-cli send and answer over a pseudo-terminal against the simulated device: the verdicts and
// exit codes of send, and answer replying to entries in use only, ended by Ctrl+C with the port
// settings given back.
#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace kpx::test;  // the child process, the project and the line
constexpr auto kLimit = kChildLimit;

const Bytes kPowerTx{0x03, 0x50, 0x57, 0x52};  // cell 0 (the count) goes out like the others

struct SendCase {
  const char* name;
  Bytes reply;  // what the equipment answers; empty: nothing
  int exitCode;
  const char* verdict;
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class Send : public ::testing::TestWithParam<SendCase> {};

TEST_P(Send, PrintsEachReplyWithItsVerdictAndExitsByIt) {
  const SendCase& c = GetParam();
  const std::string project = writeProject(tempPath("send.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {0x02, 0x4E, 0x47}}});
  kpx::sim::SimulatorOptions options;
  options.replies.push_back({kPowerTx, c.reply, 20ms});
  Line line(options);
  ChildProcess cli(KPX_CLI,
                   {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--wait", "500"}, kCliPipes);
  ASSERT_TRUE(cli.started());
  EXPECT_EQ(cli.waitForExit(), c.exitCode) << cli.text();
  // The count byte that goes first, then the TX bytes behind it.
  EXPECT_NE(cli.standardOutput().find("send 1: count 03, TX 50 57 52\n"), std::string::npos) << cli.text();
  EXPECT_NE(cli.text().find(c.verdict), std::string::npos) << cli.text();
  if (!c.reply.empty()) {
    EXPECT_NE(cli.text().find("reply after "), std::string::npos) << cli.text();
  }
  if (c.exitCode != 0) {
    EXPECT_NE(cli.text().find("expected RX1: 4F 4B  \"OK\""), std::string::npos) << cli.text();
  }
  // What reached the device: the TX cells exactly, once.
  EXPECT_EQ(line.device->otherBytes(), kPowerTx);
  std::filesystem::remove(project);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, Send,
                         ::testing::Values(SendCase{"rx1", {0x4F, 0x4B}, 0, "  matches RX1 (rx1)\n"},
                                           SendCase{"rx2", {0x4E, 0x47}, 0, "  matches RX2 (rx2)\n"},
                                           // as the test console answers: the RX cells from the count on
                                           SendCase{"rx1_cells", {0x02, 0x4F, 0x4B}, 0, "  matches RX1 (rx1)\n"},
                                           SendCase{"other", {0x3F, 0x3F}, 1, "  no match (no-match)\n"},
                                           SendCase{"silent", {}, 5, "  no reply within 500 ms (no-reply)\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SendCli, RepeatsAndRefusesAnEntryNotInUse) {
  const std::string project = writeProject(tempPath("repeat.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}},
                                                                      {1, false, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  kpx::sim::SimulatorOptions options;
  options.replies.push_back({kPowerTx, {0x4F, 0x4B}, 20ms});
  Line line(options);
  {
    ChildProcess cli(KPX_CLI,
                     {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--repeat", "3"}, kCliPipes);
    EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
    EXPECT_NE(cli.text().find("3 of 3 sends matched"), std::string::npos) << cli.text();
  }
  EXPECT_EQ(line.device->otherBytes().size(), 3 * kPowerTx.size());
  ChildProcess unused(KPX_CLI, {"send", project, "--entry", "2", "--port", line.pty.slavePath()}, kCliPipes);
  EXPECT_EQ(unused.waitForExit(), 10) << unused.text();
  ChildProcess beyond(KPX_CLI, {"send", project, "--entry", "64", "--port", line.pty.slavePath()}, kCliPipes);
  EXPECT_EQ(beyond.waitForExit(), 2) << beyond.text();
  std::filesystem::remove(project);
}

TEST(SendCli, KeyPressGetsItsEndByteAndAReleaseFrame) {
  const Bytes press{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x03};  // TX cells 0..7
  const std::string project = writeProject(tempPath("key.kpx"), {{0, true, press, {0x02, 0x4F, 0x4B}, {}}});
  Line line({});
  ChildProcess cli(KPX_CLI,
                   {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--wait", "200"}, kCliPipes);
  EXPECT_EQ(cli.waitForExit(), 5) << cli.text();  // the simulated keypad does not reply to key frames
  ASSERT_TRUE(kpx::test::waitFor([&] { return line.device->keyFrames().size() == 2; }, kLimit));
  EXPECT_EQ(line.device->keyFrames()[0], (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x03, 0xFF}));
  EXPECT_EQ(line.device->keyFrames()[1], (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF}));
  std::filesystem::remove(project);
}

TEST(AnswerCli, AnswersEntriesInUseOnlyAndEndsCleanlyOnCtrlC) {
  const Bytes abc{0x03, 0x41, 0x42, 0x43};
  // Record 0 is not in use but holds the same TX bytes as entry 2 (record 1), which is.
  const std::string project = writeProject(tempPath("answer.kpx"), {{0, false, abc, {0x01, 0x21}, {}},
                                                                      {1, true, abc, {0x02, 0x4F, 0x4B}, {}},
                                                                      {2, false, {0x02, 0x58, 0x59}, {0x01, 0x21}, {}}});
  Line line({});
  const termios before = settingsOf(line.pty.slavePath());
  ChildProcess cli(KPX_CLI, {"answer", project, "--port", line.pty.slavePath(), "--baud", "9600"}, kCliPipes);
  ASSERT_TRUE(cli.waitForText("Ctrl+C ends")) << cli.text();
  EXPECT_FALSE(sameSettings(before, settingsOf(line.pty.slavePath()))) << "the command set the port up";

  line.device->sendBlock({0x02, 0x58, 0x59});  // only an entry not in use has these bytes
  ASSERT_TRUE(cli.waitForText("no entry in use matches (no-match)\n")) << cli.text();
  line.device->sendBlock(abc);
  ASSERT_TRUE(kpx::test::waitFor([&] { return line.device->exchanges().size() == 2 &&
                                              line.device->exchanges()[1].answer.size() >= 3; }, kLimit));
  const auto exchanges = line.device->exchanges();
  EXPECT_EQ(exchanges[0].answer, Bytes{});
  EXPECT_EQ(exchanges[1].answer, (Bytes{0x02, 0x4F, 0x4B}));
  ASSERT_TRUE(cli.waitForText("TX 02 4F 4B  \".OK\"")) << cli.text();
  EXPECT_NE(cli.text().find("RX 03 41 42 43  \".ABC\""), std::string::npos) << cli.text();
  EXPECT_NE(cli.text().find("entry 2 \"投影機電源\" (answered)\n"), std::string::npos) << cli.text();

  cli.interrupt();
  EXPECT_EQ(cli.waitForExit(), 130) << cli.text();  // 128 + SIGINT
  EXPECT_NE(cli.text().find("stopped by SIGINT;"), std::string::npos) << cli.text();
  EXPECT_TRUE(sameSettings(before, settingsOf(line.pty.slavePath())));
  std::filesystem::remove(project);
}

}  // namespace
