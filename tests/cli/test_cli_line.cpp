// r7b52k-cli send and answer over a pseudo-terminal against the simulated device: the verdicts and
// exit codes of send, and answer replying to entries in use only, ended by Ctrl+C with the port
// settings given back.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace kpx::test;  // the child process, the project and the line
constexpr auto kLimit = kChildLimit;

const Bytes kPowerTx{0x03, 0x50, 0x57, 0x52};  // cell 0 (the count) goes out like the others

// The lines people read, in the designed language (the default) and with --lang en; the keyword in
// parentheses is the same in both.
struct Language {
  const char* name;
  std::vector<std::string> option;  // what selects it on the command line
};
const Language kChinese{"zh_TW", {}};
const Language kEnglish{"en", {"--lang", "en"}};

struct SendCase {
  const char* name;
  Bytes reply;  // what the equipment answers; empty: nothing
  int exitCode;
  const char* verdictZh;
  const char* verdictEn;
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class Send : public ::testing::TestWithParam<SendCase> {};

TEST_P(Send, PrintsEachReplyWithItsVerdictAndExitsByIt) {
  const SendCase& c = GetParam();
  const std::string project = writeProject(tempPath("send.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {0x02, 0x4E, 0x47}}});
  for (const Language& language : {kChinese, kEnglish}) {
    SCOPED_TRACE(language.name);
    const bool zh = language.option.empty();
    kpx::sim::SimulatorOptions options;
    options.replies.push_back({kPowerTx, c.reply, 20ms});
    Line line(options);
    std::vector<std::string> args{"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--wait", "500"};
    args.insert(args.end(), language.option.begin(), language.option.end());
    ChildProcess cli(KPX_CLI, args, kCliPipes);
    ASSERT_TRUE(cli.started());
    EXPECT_EQ(cli.waitForExit(), c.exitCode) << cli.text();
    const std::string& out = cli.standardOutput();
    // The opening line names the entry, the port and the settings.
    const std::string opening = zh ? "按鍵 1「投影機電源」，連接埠 " + line.pty.slavePath() + "，9600 8N1\n"
                                   : "entry 1 \"投影機電源\" on port " + line.pty.slavePath() + " at 9600 8N1\n";
    EXPECT_EQ(out.rfind(opening, 0), 0u) << out;
    // The count byte that goes first, then the TX bytes behind it.
    EXPECT_NE(out.find(zh ? "\n第 1 次發送：計數 03，TX 50 57 52\n" : "\nsend 1: count 03, TX 50 57 52\n"), std::string::npos) << out;
    EXPECT_NE(out.find(zh ? c.verdictZh : c.verdictEn), std::string::npos) << out;
    if (!c.reply.empty()) {
      const std::regex reply(zh ? "\n  [0-9]+ ms 後回覆：[0-9A-F ]+" : "\n  reply after [0-9]+ ms: [0-9A-F ]+");
      EXPECT_TRUE(std::regex_search(out, reply)) << out;
    }
    if (c.exitCode != 0) {
      EXPECT_NE(out.find(zh ? "\n  預期的 RX1：4F 4B  \"OK\"\n  預期的 RX2：4E 47  \"NG\"\n"
                            : "\n  expected RX1: 4F 4B  \"OK\"\n  expected RX2: 4E 47  \"NG\"\n"),
                std::string::npos)
          << out;
    }
    // The closing count: "1 send", one form for a single send.
    EXPECT_NE(out.find(zh ? std::string("1 次發送中有 ") + (c.exitCode == 0 ? "1" : "0") + " 次符合\n"
                          : std::string(c.exitCode == 0 ? "1" : "0") + " of 1 send matched\n"),
              std::string::npos)
        << out;
    // What reached the device: the TX cells exactly, once.
    EXPECT_EQ(line.device->otherBytes(), kPowerTx);
  }
  std::filesystem::remove(project);
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, Send,
    ::testing::Values(SendCase{"rx1", {0x4F, 0x4B}, 0, "\n  符合 RX1 (rx1)\n", "\n  matches RX1 (rx1)\n"},
                      SendCase{"rx2", {0x4E, 0x47}, 0, "\n  符合 RX2 (rx2)\n", "\n  matches RX2 (rx2)\n"},
                      // as the test console answers: the RX cells from the count on
                      SendCase{"rx1_cells", {0x02, 0x4F, 0x4B}, 0, "\n  符合 RX1 (rx1)\n", "\n  matches RX1 (rx1)\n"},
                      SendCase{"other", {0x3F, 0x3F}, 1, "\n  不符合 (no-match)\n", "\n  no match (no-match)\n"},
                      SendCase{"silent", {}, 5, "\n  500 ms 內沒有回覆 (no-reply)\n", "\n  no reply within 500 ms (no-reply)\n"}),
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
    EXPECT_NE(cli.standardOutput().find("\n3 次發送中有 3 次符合\n"), std::string::npos) << cli.text();
  }
  {
    ChildProcess cli(KPX_CLI,
                     {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--repeat", "3", "--lang", "en"}, kCliPipes);
    EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
    EXPECT_NE(cli.standardOutput().find("\n3 of 3 sends matched\n"), std::string::npos) << cli.text();
  }
  EXPECT_EQ(line.device->otherBytes().size(), 6 * kPowerTx.size());
  ChildProcess unused(KPX_CLI, {"send", project, "--entry", "2", "--port", line.pty.slavePath()}, kCliPipes);
  EXPECT_EQ(unused.waitForExit(), 10) << unused.text();
  EXPECT_EQ(unused.standardError(), "按鍵 2 未使用\n");
  ChildProcess unusedEn(KPX_CLI, {"--lang", "en", "send", project, "--entry", "2", "--port", line.pty.slavePath()}, kCliPipes);
  EXPECT_EQ(unusedEn.waitForExit(), 10) << unusedEn.text();
  EXPECT_EQ(unusedEn.standardError(), "entry 2 is not in use\n");
  ChildProcess beyond(KPX_CLI, {"send", project, "--entry", "64", "--port", line.pty.slavePath()}, kCliPipes);
  EXPECT_EQ(beyond.waitForExit(), 2) << beyond.text();
  std::filesystem::remove(project);
}

// An entry at a frame format a pseudo-terminal does not take (7200 7E2: the pty keeps eight data
// bits without parity and the two stop bits): the send goes on, and standard error says once what
// the pty holds; at 9600 8N1, which it takes, nothing is said.
TEST(SendCli, SaysOnceWhatAPseudoTerminalDidNotTake) {
  constexpr std::uint8_t k7200SevenEvenTwo = 0x47;  // baud index 4, two stop bits, 7 bits, even (3)
  const std::string project = writeProject(tempPath("pty-format.kpx"),
                                           {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}, k7200SevenEvenTwo},
                                            {1, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  kpx::sim::SimulatorOptions options;
  options.replies.push_back({kPowerTx, {0x4F, 0x4B}, 20ms});
  Line line(options);
  const std::string& pty = line.pty.slavePath();
  struct Case {
    const char* entry;
    std::vector<std::string> language;
    std::string opening, error;
  };
  const Case cases[] = {
      {"1", {}, "按鍵 1「投影機電源」，連接埠 " + pty + "，7200 7E2\n",
       pty + "：虛擬終端機保留 8N2，而非所要求的 7E2；線路依另一端的設定運作。\n"},
      {"1", {"--lang", "en"}, "entry 1 \"投影機電源\" on port " + pty + " at 7200 7E2\n",
       pty + ": a pseudo-terminal keeps 8N2, not 7E2 as asked; the line runs as the far end sets it.\n"},
      {"2", {}, "按鍵 2「投影機電源」，連接埠 " + pty + "，9600 8N1\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opening);
    std::vector<std::string> args{"send", project, "--entry", c.entry, "--port", pty, "--repeat", "2"};
    args.insert(args.end(), c.language.begin(), c.language.end());
    ChildProcess cli(KPX_CLI, args, kCliPipes);
    ASSERT_TRUE(cli.started());
    EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
    EXPECT_EQ(cli.standardOutput().rfind(c.opening, 0), 0u) << cli.text();
    EXPECT_EQ(cli.standardError(), c.error);
  }
  std::filesystem::remove(project);
}

// An entry that expects no reply (RX1 and RX2 empty, or their counts 0): each frame that went out
// is a success, and what comes back is shown. Its name, which holds ESC, reaches the terminal
// escaped.
struct NoRxCase {
  const char* name;
  Bytes rx;     // RX1 and RX2 cells from the count on
  Bytes reply;  // what the equipment answers; empty: nothing
  const char* replyLine;  // the reply as shown, the latency as N
};

void PrintTo(const NoRxCase& c, std::ostream* os) { *os << c.name; }

class SendWithoutRx : public ::testing::TestWithParam<NoRxCase> {};

TEST_P(SendWithoutRx, IsSentWhateverComesBack) {
  const NoRxCase& c = GetParam();
  const std::string project = writeProject(tempPath("norx.kpx"), {{0, true, kPowerTx, c.rx, c.rx}});
  {
    // The name "A ESC [2J" (clear the screen), written over the fixture's.
    std::fstream file(project, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(kpx::rec::kRecordName));
    file.write("A\x1b[2J\0", 6);
  }
  kpx::sim::SimulatorOptions options;
  if (!c.reply.empty()) options.replies.push_back({kPowerTx, c.reply, 20ms});
  Line line(options);
  ChildProcess cli(KPX_CLI, {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--wait", "300", "--repeat", "2"},
                   kCliPipes);
  ASSERT_TRUE(cli.started());
  EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
  const std::string out = std::regex_replace(cli.standardOutput(), std::regex("\n  [0-9]+ ms 後回覆"), "\n  N ms 後回覆");
  const std::string send1 = std::string("第 1 次發送：計數 03，TX 50 57 52\n") + c.replyLine + "  已送出，不需要回覆 (sent)\n";
  const std::string send2 = std::string("第 2 次發送：計數 03，TX 50 57 52\n") + c.replyLine + "  已送出，不需要回覆 (sent)\n";
  EXPECT_EQ(out, "按鍵 1「A\\x1b[2J」，連接埠 " + line.pty.slavePath() + "，9600 8N1\n" + send1 + send2 + "2 次發送已送出\n");
  EXPECT_EQ(cli.standardError(), "");
  EXPECT_EQ(line.device->otherBytes().size(), 2 * kPowerTx.size());
  std::filesystem::remove(project);
}

INSTANTIATE_TEST_SUITE_P(
    NoRx, SendWithoutRx,
    ::testing::Values(NoRxCase{"empty_rx_with_reply", {}, {0x4F, 0x4B}, "  N ms 後回覆：4F 4B  \"OK\"\n"},
                      NoRxCase{"empty_rx_silent", {}, {}, ""},
                      NoRxCase{"zero_counts_with_reply", {0x00}, {0x3F}, "  N ms 後回覆：3F  \"?\"\n"},
                      NoRxCase{"zero_counts_silent", {0x00}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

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

struct AnswerTexts {
  Language language;
  const char* ready;      // the end of the opening line
  const char* noMatch;    // the line under a block no entry in use sends
  const char* answered;   // the line under entry 2's block
  const char* stopped;    // the closing line after Ctrl+C
};

class Answer : public ::testing::TestWithParam<AnswerTexts> {};

TEST_P(Answer, AnswersEntriesInUseOnlyAndEndsCleanlyOnCtrlC) {
  const AnswerTexts& t = GetParam();
  const Bytes abc{0x03, 0x41, 0x42, 0x43};
  // Record 0 is not in use but holds the same TX bytes as entry 2 (record 1), which is.
  const std::string project = writeProject(tempPath("answer.kpx"), {{0, false, abc, {0x01, 0x21}, {}},
                                                                      {1, true, abc, {0x02, 0x4F, 0x4B}, {}},
                                                                      {2, false, {0x02, 0x58, 0x59}, {0x01, 0x21}, {}}});
  Line line({});
  const termios before = settingsOf(line.pty.slavePath());
  std::vector<std::string> args{"answer", project, "--port", line.pty.slavePath(), "--baud", "9600"};
  args.insert(args.end(), t.language.option.begin(), t.language.option.end());
  ChildProcess cli(KPX_CLI, args, kCliPipes);
  ASSERT_TRUE(cli.waitForText(t.ready)) << cli.text();
  EXPECT_FALSE(sameSettings(before, settingsOf(line.pty.slavePath()))) << "the command set the port up";

  line.device->sendBlock({0x02, 0x58, 0x59});  // only an entry not in use has these bytes
  ASSERT_TRUE(cli.waitForText(t.noMatch)) << cli.text();
  line.device->sendBlock(abc);
  ASSERT_TRUE(kpx::test::waitFor([&] { return line.device->exchanges().size() == 2 &&
                                              line.device->exchanges()[1].answer.size() >= 3; }, kLimit));
  const auto exchanges = line.device->exchanges();
  EXPECT_EQ(exchanges[0].answer, Bytes{});
  EXPECT_EQ(exchanges[1].answer, (Bytes{0x02, 0x4F, 0x4B}));
  ASSERT_TRUE(cli.waitForText("TX 02 4F 4B  \".OK\"")) << cli.text();
  EXPECT_NE(cli.text().find(" RX 03 41 42 43  \".ABC\"\n"), std::string::npos) << cli.text();
  EXPECT_NE(cli.text().find(t.answered), std::string::npos) << cli.text();

  cli.interrupt();
  EXPECT_EQ(cli.waitForExit(), 130) << cli.text();  // 128 + SIGINT
  EXPECT_NE(cli.text().find(t.stopped), std::string::npos) << cli.text();
  EXPECT_TRUE(sameSettings(before, settingsOf(line.pty.slavePath())));
  std::filesystem::remove(project);
}

// The lines under a block stand indented as wide as the time before them ("14:03:07.125 ").
INSTANTIATE_TEST_SUITE_P(
    Languages, Answer,
    ::testing::Values(AnswerTexts{kChinese, " 以 9600 8N1 應答；按 Ctrl+C 結束\n", "\n             沒有使用中的按鍵符合 (no-match)\n",
                                  "\n             按鍵 2「投影機電源」 (answered)\n", " 因 SIGINT 停止；"},
                      AnswerTexts{kEnglish, " at 9600 8N1; Ctrl+C ends\n", "\n             no entry in use matches (no-match)\n",
                                  "\n             entry 2 \"投影機電源\" (answered)\n", " stopped by SIGINT;"}),
    [](const auto& info) { return std::string(info.param.language.name); });

}  // namespace
