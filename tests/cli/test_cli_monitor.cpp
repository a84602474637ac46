// r7b52k-cli monitor over pseudo-terminals: the simulator replays a log into it, and the lines it
// prints and logs are compared with the log's blocks; a second port merged in time order; the
// project's entries named; a flood, a megabyte without a gap, a port that goes away, a log file
// or standard output that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace kpx::test;
constexpr auto kLimit = kChildLimit;

std::string writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The simulator program replaying a log on a pseudo-terminal of its own.
struct Replay {
  ChildProcess sim;
  std::string pty;
  explicit Replay(const std::vector<std::string>& arguments) : sim(KPX_SIM, arguments, kCliPipes) {
    const std::string first = sim.readLine(kLimit);
    if (first.rfind("PTY ", 0) == 0) pty = first.substr(4);
  }
  ~Replay() {
    sim.signal(SIGTERM);
    sim.waitForEnd();
  }
  // The port's name on the monitor's lines: its path below /dev.
  std::string label() const { return pty.substr(5); }
};

// Three blocks 200 ms apart, as the monitor writes them.
const std::string kThreeBlocks =
    "09:00:00.000 +0.000 ttyUSB0 4 03 41 42 43 |.ABC|\n"
    "09:00:00.200 +0.200 ttyUSB0 2 01 02 |..|\n"
    "09:00:00.400 +0.200 ttyUSB0 3 7E 7C 20 |~| |\n";

// A JSON line with its time and spacing taken out, and those two.
struct JsonBlock {
  std::string rest;
  std::string time;
  long spacing = -1;
};
JsonBlock splitJson(const std::string& line) {
  static const std::regex fields(R"re(^(.*"time": ")([^"]*)(", .*"spacing_ms": )([0-9]+)(,.*)$)re");
  std::smatch m;
  JsonBlock b;
  if (!std::regex_match(line, m, fields)) return {line, "", -1};
  b.rest = m[1].str() + "T" + m[3].str() + "S" + m[5].str();
  b.time = m[2];
  b.spacing = std::stol(m[4]);
  return b;
}

TEST(MonitorCli, ThreeReplayedBlocksGiveThreeJsonLinesWithTheirBytesAndSpacing) {
  const std::string log = writeText(tempPath("three.log"), kThreeBlocks);
  Replay replay({"--replay", log, "--baud", "9600"});
  ASSERT_FALSE(replay.pty.empty()) << replay.sim.text();
  ChildProcess cli(KPX_CLI, {"monitor", "--port", replay.pty, "--json", "--count", "3", "--duration", "60"}, kCliPipes);
  ASSERT_TRUE(cli.started());
  EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
  const auto lines = linesOf(cli.standardOutput());
  ASSERT_EQ(lines.size(), 3u) << cli.text();
  const std::string port = "\"port\": \"" + replay.label() + "\"";
  const std::string head = "{\"format\": \"r7b52k-monitor\", \"format_version\": 1, \"time\": \"T\", " + port;
  const std::vector<std::string> expected = {
      head + ", \"length\": 4, \"bytes\": \"03 41 42 43\", \"spacing_ms\": S, \"continued\": false, \"match\": null}",
      head + ", \"length\": 2, \"bytes\": \"01 02\", \"spacing_ms\": S, \"continued\": false, \"match\": null}",
      head + ", \"length\": 3, \"bytes\": \"7E 7C 20\", \"spacing_ms\": S, \"continued\": false, \"match\": null}",
  };
  const std::regex iso(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$)");
  for (std::size_t i = 0; i < 3; ++i) {
    const JsonBlock b = splitJson(lines[i]);
    EXPECT_EQ(b.rest, expected[i]);
    EXPECT_TRUE(std::regex_match(b.time, iso)) << b.time;
    if (i == 0) {
      EXPECT_EQ(b.spacing, 0);
    } else {
      // The replay keeps the log's 200 ms; a busy machine may only add to a spacing, by a little.
      EXPECT_GE(b.spacing, 150) << lines[i];
      EXPECT_LE(b.spacing, 1000) << lines[i];
    }
  }
  std::filesystem::remove(log);
}

TEST(MonitorCli, TextLinesNameTheEntryAndTheLogHoldsWhatWasPrinted) {
  // Entry 6 (record 5) sends 03 41 42 43; entry 2's RX1 is 02 4F 4B and its RX2 02 4E 47.
  const std::string project = writeProject(tempPath("monitor.kpx"), {{5, true, {0x03, 0x41, 0x42, 0x43}, {}, {}},
                                                                     {1, true, {0x01, 0x30}, {0x02, 0x4F, 0x4B}, {0x02, 0x4E, 0x47}}});
  const std::string log = writeText(tempPath("entries.log"),
                                    "09:00:00.000 +0.000 ttyUSB0 4 03 41 42 43 |.ABC|\n"
                                    "09:00:00.200 +0.200 ttyUSB0 3 02 4F 4B |.OK|\n"
                                    "09:00:00.400 +0.200 ttyUSB0 3 02 4E 47 |.NG|\n"
                                    "09:00:00.600 +0.200 ttyUSB0 1 99 |.|\n");
  const std::string out = tempPath("entries-out.log");
  std::filesystem::remove(out);
  Replay replay({"--replay", log, "--baud", "9600"});
  ASSERT_FALSE(replay.pty.empty()) << replay.sim.text();
  ChildProcess cli(KPX_CLI, {"monitor", "--port", replay.pty, "--project", project, "--log", out, "--count", "4"}, kCliPipes);
  ASSERT_TRUE(cli.started());
  EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
  const auto lines = linesOf(cli.standardOutput());
  ASSERT_EQ(lines.size(), 4u) << cli.text();
  const std::string p = replay.label();
  const std::vector<std::string> tails = {
      " " + p + " 4 03 41 42 43 |.ABC| = 按鍵 6 TX",
      " " + p + " 3 02 4F 4B |.OK| = 按鍵 2 RX1",
      " " + p + " 3 02 4E 47 |.NG| = 按鍵 2 RX2",
      " " + p + " 1 99 |.|",
  };
  const std::regex stamp(R"(^\d\d:\d\d:\d\d\.\d{3} \+\d+\.\d{3}$)");
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& line = lines[i];
    ASSERT_GT(line.size(), tails[i].size());
    EXPECT_EQ(line.substr(line.size() - tails[i].size()), tails[i]);
    EXPECT_TRUE(std::regex_match(line.substr(0, line.size() - tails[i].size()), stamp)) << line;
  }
  EXPECT_EQ(lines[0].substr(12, 7), " +0.000");
  // The log holds exactly what was printed, and the simulator reads it back.
  EXPECT_EQ(readText(out), cli.standardOutput());
  Replay again({"--replay", out, "--baud", "9600"});
  EXPECT_FALSE(again.pty.empty()) << again.sim.text();
  for (const auto& f : {project, log, out}) std::filesystem::remove(f);
}

TEST(MonitorCli, TwoPortsMergeInTheOrderTheirBlocksBegan) {
  const std::string log = writeText(tempPath("tap.log"),
                                    "09:00:00.000 +0.000 A 2 10 11 |..|\n"
                                    "09:00:00.250 +0.250 B 2 20 21 |. !|\n"
                                    "09:00:00.500 +0.250 A 1 12 |.|\n"
                                    "09:00:00.750 +0.250 B 1 22 |\"|\n");
  Replay a({"--replay", log, "--replay-port", "A", "--baud", "9600"});
  Replay b({"--replay", log, "--replay-port", "B", "--baud", "9600"});
  ASSERT_FALSE(a.pty.empty() || b.pty.empty()) << a.sim.text() << b.sim.text();
  // B's blocks lie 250 ms after A's in the log; each simulator starts its replay when the monitor
  // opened its line, and it opens A first.
  ChildProcess cli(KPX_CLI, {"monitor", "--port", a.pty, "--port", b.pty, "--json", "--count", "4"}, kCliPipes);
  ASSERT_TRUE(cli.started());
  EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
  const auto lines = linesOf(cli.standardOutput());
  ASSERT_EQ(lines.size(), 4u) << cli.text();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {a.label(), "10 11"}, {b.label(), "20 21"}, {a.label(), "12"}, {b.label(), "22"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NE(lines[i].find("\"port\": \"" + expected[i].first + "\""), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find("\"bytes\": \"" + expected[i].second + "\""), std::string::npos) << lines[i];
  }
  std::filesystem::remove(log);
}

// What the JSON lines of a run say: every block's length, whether continued, and the bytes.
struct Seen {
  std::vector<std::size_t> lengths;
  std::vector<bool> continued;
  Bytes bytes;
};
// Read by hand: the lines are long (12 KiB for a full block) and many.
std::string fieldAfter(const std::string& line, const std::string& key, char end) {
  const auto at = line.find(key);
  if (at == std::string::npos) return {};
  const auto from = at + key.size();
  return line.substr(from, line.find(end, from) - from);
}
Seen seenIn(const std::string& output, bool withBytes = true) {
  Seen s;
  for (const std::string& line : linesOf(output)) {
    const std::string length = fieldAfter(line, "\"length\": ", ',');
    if (length.empty()) continue;
    s.lengths.push_back(std::stoul(length));
    s.continued.push_back(fieldAfter(line, "\"continued\": ", ',') == "true");
    if (!withBytes) continue;
    const std::string hex = fieldAfter(line, "\"bytes\": \"", '"');
    for (std::size_t i = 0; i + 1 < hex.size() + 1; i += 3)
      s.bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return s;
}

// Takes in what the command printed in the next moment (a text it never prints is waited for).
void collect(ChildProcess& cli) { cli.waitForText(std::string("\x01", 1), 20ms, cli.text().size()); }

// The bytes the monitor says the full receive buffer lost (0 when it says nothing).
std::size_t droppedIn(const std::string& errors) {
  static const std::regex said("遺失 ([0-9]+) 個位元組");
  std::smatch m;
  return std::regex_search(errors, m, said) ? std::stoul(m[1]) : 0;
}

std::string blockLogLine(const Bytes& bytes, const char* spacing) {
  std::string line = std::string("09:00:00.000 ") + spacing + " X " + std::to_string(bytes.size());
  char hex[4];
  for (const std::uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, " %02X", b);
    line += hex;
  }
  return line + " |x|\n";
}

long bytesRead(pid_t pid);

TEST(MonitorCli, AMegabyteWithoutAGapComesOutIn4096ByteBlocksThatContinueEachOther) {
  Bytes megabyte(1u << 20);
  for (std::size_t i = 0; i < megabyte.size(); ++i) megabyte[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 11));
  const std::string log = writeText(tempPath("megabyte.log"), blockLogLine(megabyte, "+0.000"));
  // Paced at 4 Mbaud: 400 bytes a millisecond, the line never silent for the gap.
  Replay replay({"--replay", log, "--baud", "4000000"});
  ASSERT_FALSE(replay.pty.empty()) << replay.sim.text();
  ChildProcess cli(KPX_CLI, {"monitor", "--port", replay.pty, "--baud", "4000000", "--json", "--duration", "120"}, kCliPipes);
  ASSERT_TRUE(cli.started());
  ASSERT_TRUE(cli.waitForText("按 Ctrl+C 結束")) << cli.text();
  const long readBefore = bytesRead(cli.pid());
  ASSERT_TRUE(replay.sim.waitForText("REPLAYED 1", 60s)) << replay.sim.text();
  // Once the monitor has read every byte, an interrupt ends the run with everything received.
  ASSERT_TRUE(waitFor([&] {
    collect(cli);
    return bytesRead(cli.pid()) >= readBefore + static_cast<long>(megabyte.size());
  }, 60s)) << cli.standardError();
  cli.interrupt();
  EXPECT_EQ(cli.waitForExit(), 130) << cli.standardError();
  const Seen s = seenIn(cli.standardOutput());
  const std::size_t dropped = droppedIn(cli.standardError());
  std::size_t total = 0;
  for (std::size_t i = 0; i < s.lengths.size(); ++i) {
    EXPECT_LE(s.lengths[i], 4096u);
    total += s.lengths[i];
    // A block after one of exactly 4096 bytes continues it, unless the line paused in between.
    if (i > 0 && s.lengths[i - 1] == 4096 && s.continued[i] == false) ADD_FAILURE() << "block " << i << " not continued";
  }
  EXPECT_EQ(total + dropped, megabyte.size());
  ASSERT_GE(s.lengths.size(), 2u);
  EXPECT_EQ(s.lengths[0], 4096u);
  EXPECT_FALSE(s.continued[0]);
  EXPECT_TRUE(s.continued[1]);
  if (dropped == 0) {
    EXPECT_EQ(s.bytes, megabyte);
  }
  std::filesystem::remove(log);
}

TEST(MonitorCli, AFloodOfSmallBlocksLosesNothingItDoesNotSay) {
  // 3000 blocks of 3 bytes, all at once and unpaced: nothing separates them on the line.
  std::string text;
  for (int i = 0; i < 3000; ++i)
    text += blockLogLine({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0x0D}, "+0.000");
  const std::string log = writeText(tempPath("flood.log"), text);
  Replay replay({"--replay", log, "--no-pace"});
  ASSERT_FALSE(replay.pty.empty()) << replay.sim.text();
  ChildProcess cli(KPX_CLI, {"monitor", "--port", replay.pty, "--json", "--baud", "115200"}, kCliPipes);
  ASSERT_TRUE(cli.started());
  ASSERT_TRUE(cli.waitForText("按 Ctrl+C 結束")) << cli.text();
  const long readBefore = bytesRead(cli.pid());
  ASSERT_TRUE(replay.sim.waitForText("REPLAYED 3000", 60s)) << replay.sim.text();
  // Once the monitor has read all 9000 bytes, the interrupt closes the block still open.
  ASSERT_TRUE(waitFor([&] {
    collect(cli);
    return bytesRead(cli.pid()) >= readBefore + 9000;
  }, 60s)) << cli.standardError();
  cli.signal(SIGTERM);
  EXPECT_EQ(cli.waitForExit(), 143) << cli.standardError();
  const Seen s = seenIn(cli.standardOutput());
  std::size_t total = 0;
  for (const std::size_t n : s.lengths) total += n;
  EXPECT_EQ(total + droppedIn(cli.standardError()), 9000u);
  if (droppedIn(cli.standardError()) == 0) {
    ASSERT_EQ(s.bytes.size(), 9000u);
    for (int i = 0; i < 3000; ++i) {
      EXPECT_EQ(s.bytes[3 * i], static_cast<std::uint8_t>(i));
      EXPECT_EQ(s.bytes[3 * i + 2], 0x0D);
    }
  }
  std::filesystem::remove(log);
}

TEST(MonitorCli, APortThatGoesAwayIsSaidAndTheLogKept) {
  const std::string out = tempPath("gone.log");
  std::filesystem::remove(out);
  Line line({});
  ChildProcess cli(KPX_CLI, {"monitor", "--port", line.pty.slavePath(), "--log", out}, kCliPipes);
  ASSERT_TRUE(cli.started());
  ASSERT_TRUE(cli.waitForText("按 Ctrl+C 結束")) << cli.text();
  line.device->sendBlock({0x05, 0x06});
  ASSERT_TRUE(cli.waitForText(" 2 05 06 |..|\n")) << cli.text();
  line.unplug();
  EXPECT_EQ(cli.waitForExit(), 4) << cli.text();
  EXPECT_NE(cli.standardError().find(line.pty.slavePath() + " 已中斷；停止，已收到的區塊都已記下"), std::string::npos)
      << cli.standardError();
  const std::string kept = readText(out);
  EXPECT_EQ(kept, cli.standardOutput());
  EXPECT_NE(kept.find(" 2 05 06 |..|\n"), std::string::npos);
  std::filesystem::remove(out);
}

TEST(MonitorCli, ALogThatCannotBeWrittenEndsWithCode9AndItsReason) {
  const std::string folder = tempPath("log-folder");
  std::filesystem::create_directories(folder);
  const std::string fifo = tempPath("log-fifo");
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Row {
    std::string path;
    std::string said;
  };
  const Row rows[] = {
      {folder + "/missing/x.log", folder + "/missing/x.log: cannot be written: No such file or directory\n"},
      {folder, folder + ": cannot be written: Is a directory\n"},
      // A FIFO nobody reads is not opened; one somebody reads is no regular file either.
      {fifo, fifo + ": cannot be written: No such device or address\n"},
  };
  Line line({});
  for (const Row& r : rows) {
    ChildProcess cli(KPX_CLI, {"monitor", "--port", line.pty.slavePath(), "--log", r.path}, kCliPipes);
    ASSERT_TRUE(cli.started());
    EXPECT_EQ(cli.waitForExit(), 9) << cli.text();
    EXPECT_EQ(cli.standardError(), r.said);
  }
  // A log that fills up while it runs (a file-size limit of 8 KiB): the block that does not fit
  // ends the run with its reason.
  const std::string limited = folder + "/limited.log";
  ChildProcess cli("/bin/sh", {"-c", "ulimit -f 16 && exec \"$0\" \"$@\"", KPX_CLI, "monitor", "--port", line.pty.slavePath(), "--log", limited},
                   kCliPipes);
  ASSERT_TRUE(cli.started());
  ASSERT_TRUE(cli.waitForText("按 Ctrl+C 結束")) << cli.text();
  line.device->sendBlock(Bytes(4000, 0x41));
  EXPECT_EQ(cli.waitForExit(), 9) << cli.text();
  EXPECT_NE(cli.standardError().find(limited + ": cannot be written: File too large\n"), std::string::npos) << cli.standardError();
  std::filesystem::remove_all(folder);
  std::filesystem::remove(fifo);
}

TEST(MonitorCli, AFullStandardOutputEndsWithCode11) {
  Line line({});
  ChildProcess cli("/bin/sh", {"-c", "exec \"$0\" \"$@\" > /dev/full", KPX_CLI, "monitor", "--port", line.pty.slavePath()}, kCliPipes);
  ASSERT_TRUE(cli.started());
  ASSERT_TRUE(cli.waitForText("按 Ctrl+C 結束")) << cli.text();
  line.device->sendBlock({0x01});
  EXPECT_EQ(cli.waitForExit(), 11) << cli.text();
  EXPECT_NE(cli.standardError().find("r7b52k-cli: standard output could not be written: No space left on device\n"), std::string::npos)
      << cli.standardError();
}

TEST(MonitorCli, BadSettingsAreUsageErrors) {
  struct Row {
    std::vector<std::string> arguments;
    std::string said;
  };
  const Row rows[] = {
      {{"--gap", "0"}, "r7b52k-cli monitor: --gap must be 1..10000, not 0\n"},
      {{"--gap", "10001"}, "r7b52k-cli monitor: --gap must be 1..10000, not 10001\n"},
      {{"--format", "9N1"}, "r7b52k-cli monitor: --format must be like 8N1, 7E2 or 8O1, not 9N1\n"},
      {{"--format", "8X1"}, "r7b52k-cli monitor: --format must be like 8N1, 7E2 or 8O1, not 8X1\n"},
      {{"--baud", "0"}, "r7b52k-cli monitor: --baud must be 1..4000000, not 0\n"},
      {{"--duration", "0"}, "r7b52k-cli monitor: --duration must be 1..2678400, not 0\n"},
      {{"--count", "0"}, "r7b52k-cli monitor: --count must be 1..2147483647, not 0\n"},
      {{"--port", "/dev/ttyS1", "--port", "/dev/ttyS2"}, "r7b52k-cli monitor: --port may be given at most twice\n"},
  };
  for (const Row& r : rows) {
    std::vector<std::string> args{"monitor", "--port", "/dev/ttyS0"};
    args.insert(args.end(), r.arguments.begin(), r.arguments.end());
    ChildProcess cli(KPX_CLI, args, kCliPipes);
    ASSERT_TRUE(cli.started());
    EXPECT_EQ(cli.waitForExit(), 2) << cli.text();
    EXPECT_EQ(cli.standardError(), r.said + "Try 'r7b52k-cli monitor --help'.\n");
  }
}

// What a process has read so far (its read calls, in bytes), as the kernel counts it.
long bytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string key; io >> key;) {
    long value = 0;
    io >> value;
    if (key == "rchar:") return value;
  }
  return -1;
}

TEST(MonitorCli, AnInterruptEndsItWithTheLogCompleteAndThePortRestored) {
  const std::string out = tempPath("interrupt.log");
  std::filesystem::remove(out);
  Line line({});
  const termios before = settingsOf(line.pty.slavePath());
  ChildProcess cli(KPX_CLI, {"monitor", "--port", line.pty.slavePath(), "--log", out, "--gap", "5000"}, kCliPipes);
  ASSERT_TRUE(cli.started());
  ASSERT_TRUE(cli.waitForText("按 Ctrl+C 結束")) << cli.text();
  const long readBefore = bytesRead(cli.pid());
  line.device->sendBlock({0x41, 0x42});
  // Once the monitor has read the two bytes, its block is still open (the gap is 5 s): the
  // hang-up closes it and it is written.
  ASSERT_TRUE(waitFor([&] { return bytesRead(cli.pid()) >= readBefore + 2; }, kLimit));
  cli.signal(SIGHUP);
  EXPECT_EQ(cli.waitForExit(), 129) << cli.text();
  EXPECT_NE(readText(out).find(" 2 41 42 |AB|\n"), std::string::npos) << readText(out);
  EXPECT_NE(cli.standardError().find("因 SIGHUP 停止；連接埠已關閉並恢復原來的設定"), std::string::npos);
  EXPECT_TRUE(sameSettings(settingsOf(line.pty.slavePath()), before));
  std::filesystem::remove(out);
}

}  // namespace
