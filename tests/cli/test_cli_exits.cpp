// r7b52k-cli's ways out against the simulated keypad on a pseudo-terminal: a load with standard
// output closed puts nothing but frames on the line; SIGINT, SIGTERM and SIGHUP stop a load after a
// whole frame, name the record, restore the port and exit 128 + the signal; an interrupted send of
// a key press still releases the key; a port pulled during a send ends it with the port failure.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>

#include "cli_fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace kpx::test;  // the child process, the project and the line
constexpr auto kLimit = kChildLimit;

// These eight cells are not yet the whole frame: the keypad receives them followed by 0xFF, nine
// bytes in all, as the interrupted key press test checks.
const Bytes kKeyPress{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x03};  // TX cells 0..7
// Shares its first six bytes with the press and then differs: FC 00 instead of FE 03 before the
// closing 0xFF. It is written out whole because it is compared directly with what arrived.
const Bytes kKeyRelease{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF};
// Cell 0 is the count of the three bytes behind it, and it goes out on the line with them, so the
// tests compare received bytes with the whole constant.
const Bytes kPowerTx{0x03, 0x50, 0x57, 0x52};

TEST(LoadCli, WithStandardOutputClosedPutsOnlyFramesOnTheLine) {
  const std::string project = writeProject(tempPath("closed.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  Line line({});
  // With descriptor 1 closed, the next file opened can be given that number. If the port got it,
  // text meant for standard output would land on the line between the frames.
  ChildProcess cli(KPX_CLI, {"load", project, "--port", line.pty.slavePath()}, kCliStdoutClosed);
  ASSERT_TRUE(cli.started());
  EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
  EXPECT_EQ(line.device->identityRequests(), 1);
  // The project defines one entry, yet 64 writes are expected: a load sends the full set of
  // records, not just those the project fills.
  EXPECT_EQ(line.device->recordWrites(), 64);
  // No progress text, no other bytes between the frames.
  EXPECT_EQ(line.device->otherBytes(), Bytes{});
  EXPECT_TRUE(line.device->keyFrames().empty());
  EXPECT_EQ(cli.standardError(), "");
  std::filesystem::remove(project);
}

// The exit code is 128 plus the signal number: SIGINT 2 gives 130, SIGTERM 15 gives 143, SIGHUP 1
// gives 129. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores; shownName goes into a regular expression and must stay free of special characters.
struct SignalCase {
  const char* name;
  int signal;
  int exitCode;
  const char* shownName;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class LoadSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(LoadSignal, StopsAfterAWholeFrameNamesTheRecordAndRestoresThePort) {
  const SignalCase& c = GetParam();
  const std::string project = writeProject(tempPath("signal.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  Line line({});
  const termios before = settingsOf(line.pty.slavePath());
  ChildProcess cli(KPX_CLI, {"load", project, "--port", line.pty.slavePath()}, kCliPipes);
  ASSERT_TRUE(cli.started());
  // A few records acknowledged: the load is well under way.
  ASSERT_TRUE(waitFor([&] { return line.device->recordWrites() >= 3; }, kLimit)) << cli.text();
  EXPECT_FALSE(sameSettings(before, settingsOf(line.pty.slavePath()))) << "the load set the port up";
  cli.signal(c.signal);
  ASSERT_EQ(cli.waitForExit(), c.exitCode) << cli.text();

  // The record named is the last one the keypad received, and it arrived whole.
  const std::regex stopped(std::string("載入中斷!! \\(interrupted\\) ") + c.shownName + "：在第 ([0-9]+) / 64 筆記錄之後停止，已確認 ([0-9]+) 筆");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(cli.standardError(), found, stopped)) << cli.text();
  const int record = std::stoi(found[1]);
  EXPECT_TRUE(waitFor([&] { return line.device->recordWrites() == record; }, kLimit))
      << record << " named, " << line.device->recordWrites() << " received";
  EXPECT_GE(record, 3);
  EXPECT_LT(record, 64);
  EXPECT_TRUE(std::stoi(found[2]) == record || std::stoi(found[2]) == record - 1) << cli.text();
  EXPECT_EQ(line.device->otherBytes(), Bytes{}) << "a frame was cut";
  EXPECT_TRUE(sameSettings(before, settingsOf(line.pty.slavePath())));
  std::filesystem::remove(project);
}

INSTANTIATE_TEST_SUITE_P(Signals, LoadSignal,
                         ::testing::Values(SignalCase{"sigint", SIGINT, 130, "SIGINT"},
                                           SignalCase{"sigterm", SIGTERM, 143, "SIGTERM"},
                                           SignalCase{"sighup", SIGHUP, 129, "SIGHUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadCli, CtrlCStopsEveryPortOfASeveralPortLoadAndEachSaysWhere) {
  const std::string project = writeProject(tempPath("two.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  Line first({}), second({});
  const termios before = settingsOf(second.pty.slavePath());
  ChildProcess cli(KPX_CLI,
                   {"load", project, "--port", first.pty.slavePath(), "--port", second.pty.slavePath()}, kCliPipes);
  ASSERT_TRUE(waitFor([&] { return first.device->recordWrites() >= 3 && second.device->recordWrites() >= 3; }, kLimit))
      << cli.text();
  cli.interrupt();
  ASSERT_EQ(cli.waitForExit(), 130) << cli.text();
  for (const Line* line : {&first, &second}) {
    const std::string prefix = "[" + line->pty.slavePath() + "] 載入中斷!! (interrupted) SIGINT：在第 ";
    const auto at = cli.standardError().find(prefix);
    ASSERT_NE(at, std::string::npos) << cli.text();
    const int record = std::stoi(cli.standardError().substr(at + prefix.size()));
    EXPECT_TRUE(waitFor([&] { return line->device->recordWrites() == record; }, kLimit)) << cli.text();
    // Its row in the table of outcomes carries the signal's code.
    const std::regex row(line->pty.slavePath() + " +載入中斷 \\(interrupted\\) +[ 0-9]{2}/64 +[0-9.]+ +130\n");
    EXPECT_TRUE(std::regex_search(cli.standardOutput(), row)) << cli.text();
  }
  EXPECT_TRUE(sameSettings(before, settingsOf(second.pty.slavePath())));
  std::filesystem::remove(project);
}

TEST(SendCli, InterruptedKeyPressStillSendsTheReleaseFrame) {
  const std::string project = writeProject(tempPath("press.kpx"), {{0, true, kKeyPress, {0x02, 0x4F, 0x4B}, {}}});
  Line line({});
  const termios before = settingsOf(line.pty.slavePath());
  // The keypad does not answer key frames: each send waits the whole minute.
  ChildProcess cli(KPX_CLI,
                   {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--repeat", "5", "--wait", "60000"},
                   kCliPipes);
  ASSERT_TRUE(waitFor([&] { return line.device->keyFrames().size() == 1; }, kLimit)) << cli.text();
  cli.interrupt();
  EXPECT_EQ(cli.waitForExit(), 130) << cli.text();
  ASSERT_TRUE(waitFor([&] { return line.device->keyFrames().size() == 2; }, kLimit));
  EXPECT_EQ(line.device->keyFrames()[0], (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x03, 0xFF}));
  EXPECT_EQ(line.device->keyFrames().back(), kKeyRelease);
  EXPECT_NE(cli.standardError().find("SIGINT：在第 1 / 5 次發送之後停止，已送出放開按鍵的訊框"), std::string::npos)
      << cli.text();
  EXPECT_TRUE(sameSettings(before, settingsOf(line.pty.slavePath())));
  std::filesystem::remove(project);
}

TEST(SendCli, SigtermBeforeAnyReplyEndsWithoutAKeyFrame) {
  const std::string project = writeProject(tempPath("term.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  kpx::sim::SimulatorOptions options;
  options.replies.push_back({kPowerTx, {}, 20ms});  // heard, never answered
  Line line(options);
  const termios before = settingsOf(line.pty.slavePath());
  ChildProcess cli(KPX_CLI,
                   {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--wait", "60000"}, kCliPipes);
  // Once all four bytes have arrived, the command is in its wait for a reply, which is where the
  // signal should reach it.
  ASSERT_TRUE(waitFor([&] { return line.device->otherBytes() == kPowerTx; }, kLimit)) << cli.text();
  cli.signal(SIGTERM);
  EXPECT_EQ(cli.waitForExit(), 143) << cli.text();
  // These TX cells are not a key press, so nothing is held down and no release is due on the way
  // out.
  EXPECT_TRUE(line.device->keyFrames().empty());
  EXPECT_EQ(line.device->otherBytes(), kPowerTx);
  EXPECT_TRUE(sameSettings(before, settingsOf(line.pty.slavePath())));
  std::filesystem::remove(project);
}

TEST(SendCli, APortPulledDuringTheWaitIsAPortFailure) {
  const std::string project = writeProject(tempPath("pulled.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  Line line({});
  ChildProcess cli(KPX_CLI,
                   {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--repeat", "3", "--wait", "60000"},
                   kCliPipes);
  ASSERT_TRUE(waitFor([&] { return line.device->otherBytes() == kPowerTx; }, kLimit)) << cli.text();
  line.unplug();
  EXPECT_EQ(cli.waitForExit(), 4) << cli.text();
  EXPECT_NE(cli.standardError().find("已中斷（轉接器已拔除或線路已掛斷），在第 1 / 3 次發送之後停止"), std::string::npos)
      << cli.text();
  std::filesystem::remove(project);
}

// A line that goes away mid-load ends the load at once with its own outcome, device-gone, and the
// port failure's code 4, naming the last record the keypad acknowledged; never the no-answer that
// a keypad silent for a second gives. With --json the outcome keyword is device-gone.
struct GoneCase {
  const char* name;
  bool json;
};

void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class LoadDeviceGone : public ::testing::TestWithParam<GoneCase> {};

// The simulator program, started as a child, is killed once it has received five records.
TEST_P(LoadDeviceGone, SimulatorKilledMidLoad) {
  const std::string project = writeProject(tempPath("killed.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  ChildProcess simulator(KPX_SIM, {"--no-pace", "--show-records"}, kCliPipes);
  ASSERT_TRUE(simulator.started());
  const std::string ptyLine = simulator.readLine(kLimit);
  ASSERT_EQ(ptyLine.rfind("PTY ", 0), 0u) << simulator.text();
  const std::string pty = ptyLine.substr(4);
  std::vector<std::string> args{"load", project, "--port", pty};
  if (GetParam().json) args.push_back("--json");
  ChildProcess cli(KPX_CLI, args, kCliPipes);
  // The simulator says how many record frames it has received as the count grows.
  int received = 0;
  while (received < 5) {
    const std::string line = simulator.readLine(kLimit);
    ASSERT_EQ(line.rfind("RECORDS ", 0), 0u) << simulator.text() << cli.text();
    received = std::stoi(line.substr(8));
  }
  simulator.signal(SIGKILL);
  ASSERT_EQ(cli.waitForExit(), 4) << cli.text();

  const std::string& out = cli.standardOutput();
  EXPECT_EQ(out.find("no-answer"), std::string::npos) << out;
  std::smatch found;
  if (GetParam().json) {
    const std::regex object("\"outcome\": \"device-gone\", \"records\": ([0-9]+), \"seconds\": [0-9.]+, "
                            "\"exit_code\": 4, \"fingerprint\": null");
    ASSERT_TRUE(std::regex_search(out, found, object)) << cli.text();
  } else {
    const std::regex gone("^介面設備已中斷 \\(device-gone\\)：" + pty +
                          " 已中斷（轉接器已拔除或線路已掛斷），最後確認的是第 ([0-9]+) / 64 筆記錄\n$");
    ASSERT_TRUE(std::regex_search(out, found, gone)) << cli.text();
  }
  // Five records had reached the keypad, so at least four were acknowledged; the load had not come
  // to its end.
  const int acknowledged = std::stoi(found[1]);
  EXPECT_GE(acknowledged, 4) << cli.text();
  EXPECT_LT(acknowledged, 64) << cli.text();
  std::filesystem::remove(project);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LoadDeviceGone,
                         ::testing::Values(GoneCase{"text", false}, GoneCase{"json", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The far end of the pseudo-terminal closes during the load (the device unplugged), and during the
// identity request's fixed two seconds, before any record.
TEST(LoadCli, APtyWhoseFarEndClosesMidLoadIsDeviceGone) {
  const std::string project = writeProject(tempPath("unplugged.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  Line line({});
  ChildProcess cli(KPX_CLI, {"load", project, "--port", line.pty.slavePath()}, kCliPipes);
  ASSERT_TRUE(waitFor([&] { return line.device->recordWrites() >= 3; }, kLimit)) << cli.text();
  line.unplug();
  ASSERT_EQ(cli.waitForExit(), 4) << cli.text();
  const std::regex gone("^介面設備已中斷 \\(device-gone\\)：" + line.pty.slavePath() +
                        " 已中斷（轉接器已拔除或線路已掛斷），最後確認的是第 ([0-9]+) / 64 筆記錄\n$");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(cli.standardOutput(), found, gone)) << cli.text();
  EXPECT_GE(std::stoi(found[1]), 2) << cli.text();
  EXPECT_LT(std::stoi(found[1]), 64) << cli.text();
  std::filesystem::remove(project);
}

TEST(LoadCli, ALineGoneBeforeAnyRecordSaysNoneWasAcknowledged) {
  const std::string project = writeProject(tempPath("gone-early.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  kpx::sim::SimulatorOptions options;
  options.faults.noAnswer = true;  // the identity request is heard, never answered
  Line line(options);
  ChildProcess cli(KPX_CLI, {"load", project, "--port", line.pty.slavePath()}, kCliPipes);
  ASSERT_TRUE(waitFor([&] { return line.device->identityRequests() == 1; }, kLimit)) << cli.text();
  line.unplug();
  ASSERT_EQ(cli.waitForExit(), 4) << cli.text();
  EXPECT_EQ(cli.standardOutput(), "介面設備已中斷 (device-gone)：" + line.pty.slavePath() +
                                      " 已中斷（轉接器已拔除或線路已掛斷），沒有任何記錄被確認\n")
      << cli.text();
  std::filesystem::remove(project);
}

// answer: the line goes away while it listens; it ends with code 4 and says so.
TEST(AnswerCli, ALineThatGoesAwayEndsWithCode4) {
  const std::string project = writeProject(tempPath("answer-gone.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  Line line({});
  ChildProcess cli(KPX_CLI, {"answer", project, "--port", line.pty.slavePath()}, kCliPipes);
  ASSERT_TRUE(cli.waitForText("按 Ctrl+C 結束\n")) << cli.text();
  line.unplug();
  ASSERT_EQ(cli.waitForExit(), 4) << cli.text();
  EXPECT_NE(cli.standardOutput().find(" " + line.pty.slavePath() + " 已中斷；停止\n"), std::string::npos) << cli.text();
  std::filesystem::remove(project);
}

}  // namespace

namespace {

// Files that are no project: each named with the reason on standard error, exit 3, nothing on
// standard output; in English with --lang en.
struct BadFileCase {
  const char* name;
  std::string path;              // the file given
  std::vector<std::string> lang;  // --lang en or nothing
  std::string error;             // the whole of standard error
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

std::string writeBytes(const char* name, const std::string& bytes) {
  const std::string path = tempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::vector<BadFileCase> badFiles() {
  const std::string folder = std::filesystem::temp_directory_path().string();
  const std::string short100 = writeBytes("short.kpx", std::string(100, '\0'));
  const std::string one = writeBytes("one.kpx", "x");
  const std::string json = writeBytes("p.json", "  {\"entries\": []}\n");
  // Longer than a project: still a JSON document, not a project of another model.
  const std::string longJson = writeBytes("long.json", "\xEF\xBB\xBF\n[" + std::string(20000, ' ') + "]\n");
  std::string otherTag(13732, '\0');
  otherTag.replace(13728, 4, "XXXX");
  const std::string other = writeBytes("other.kpx", otherTag);
  return {
      {"missing", tempPath("missing.kpx"), {}, tempPath("missing.kpx") + ": cannot be read: No such file or directory\n"},
      {"folder", folder, {}, folder + ": cannot be read: Is a directory\n"},
      {"device", "/dev/null", {}, "/dev/null: cannot be read: not a regular file\n"},
      {"short", short100, {}, short100 + ": is 100 bytes, a project file is 13732\n"},
      {"one_byte_en", one, {"--lang", "en"}, one + ": is 1 byte, a project file is 13732\n"},
      {"json", json, {}, json + ": is a JSON document, use build to make the project file\n"},
      {"long_json", longJson, {}, longJson + ": is a JSON document, use build to make the project file\n"},
      {"other_model", other, {}, other + ": 版本錯誤，請檢查檔案版本。（不是此型號的專案檔案）\n"},
  };
}

class BadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFile, IsNamedWithItsReasonByEveryCommandThatReadsIt) {
  const BadFileCase& c = GetParam();
  const std::vector<std::vector<std::string>> commands = {
      {"dump", c.path}, {"check", c.path}, {"check", "--json", c.path}, {"sheet", c.path, "-o", tempPath("bad.pdf")},
      {"send", c.path, "--entry", "1", "--port", "/dev/null"}, {"load", c.path, "--port", "/dev/null"}};
  for (std::vector<std::string> args : commands) {
    args.insert(args.end(), c.lang.begin(), c.lang.end());
    ChildProcess cli(KPX_CLI, args, kCliPipes);
    EXPECT_EQ(cli.waitForExit(), 3) << args.front() << "\n" << cli.text();
    EXPECT_EQ(cli.standardError(), c.error) << args.front();
    EXPECT_EQ(cli.standardOutput(), "") << args.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BadFile, ::testing::ValuesIn(badFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file name that starts with a dash, after "--": named, with the system's reason.
TEST(BadFileName, DashNameAfterDoubleDash) {
  ChildProcess cli(KPX_CLI, {"dump", "--", "-x.kpx"}, kCliPipes);
  EXPECT_EQ(cli.waitForExit(), 3) << cli.text();
  EXPECT_EQ(cli.standardError(), "-x.kpx: cannot be read: No such file or directory\n");
}

// A project with bytes after its 13732: read as the editor reads it (the first 13732 bytes), and
// said by every command that reads it; check has a warning for it, which fails only --strict.
TEST(TrailingBytes, AreReadAsTheEditorReadsThemAndSaid) {
  const std::string project = writeProject(tempPath("trail.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  std::string bytes;
  {
    std::ifstream in(project, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(bytes.size(), 13732u);
  bytes[2] = 0;  // entry 1's record index (byte 2) its own: the project has no error of its own
  std::ofstream(project, std::ios::binary) << bytes;
  const std::string longer = writeBytes("longer.kpx", bytes + "12345");
  const std::string warning = longer + ": warning: 5 bytes after the project's 13732 are not read\n";

  ChildProcess plain(KPX_CLI, {"dump", project}, kCliPipes);
  ChildProcess dump(KPX_CLI, {"dump", longer}, kCliPipes);
  EXPECT_EQ(plain.waitForExit(), 0);
  EXPECT_EQ(dump.waitForExit(), 0) << dump.text();
  EXPECT_EQ(dump.standardOutput(), plain.standardOutput());  // the same project
  EXPECT_EQ(dump.standardError(), warning);

  ChildProcess check(KPX_CLI, {"check", longer}, kCliPipes);
  EXPECT_EQ(check.waitForExit(), 0) << check.text();
  EXPECT_EQ(check.standardError(), warning);
  EXPECT_EQ(check.standardOutput(),
            "警告 (warning, trailing-bytes) 檔案在專案的 13732 個位元組之後還有 5 個位元組，不會讀取\n0 個錯誤，1 個警告\n");
  ChildProcess strict(KPX_CLI, {"check", "--strict", longer}, kCliPipes);
  EXPECT_EQ(strict.waitForExit(), 1) << strict.text();
  ChildProcess json(KPX_CLI, {"check", "--json", longer}, kCliPipes);
  EXPECT_EQ(json.waitForExit(), 0) << json.text();
  EXPECT_NE(json.standardOutput().find("{\"severity\": \"warning\", \"entry\": null, \"field\": \"file\", \"rule\": "
                                       "\"trailing-bytes\", \"message\": \"檔案在專案的 13732 個位元組之後還有 5 個位元組，不會讀取\"}"),
            std::string::npos)
      << json.standardOutput();
  ChildProcess en(KPX_CLI, {"check", "--lang", "en", longer}, kCliPipes);
  EXPECT_EQ(en.waitForExit(), 0) << en.text();
  EXPECT_NE(en.standardOutput().find("(warning, trailing-bytes) the file has 5 bytes after the project's 13732 bytes, which are not read\n"),
            std::string::npos)
      << en.standardOutput();

  // diff, send (before its port fails) and load say it too.
  ChildProcess diff(KPX_CLI, {"diff", project, longer}, kCliPipes);
  EXPECT_EQ(diff.waitForExit(), 0) << diff.text();
  EXPECT_EQ(diff.standardError(), warning);
  ChildProcess send(KPX_CLI, {"send", longer, "--entry", "1", "--port", tempPath("no-tty")}, kCliPipes);
  EXPECT_EQ(send.waitForExit(), 4) << send.text();
  EXPECT_EQ(send.standardError().rfind(warning, 0), 0u) << send.text();
  std::filesystem::remove(project);
  std::filesystem::remove(longer);
}

}  // namespace
