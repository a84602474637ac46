// r7b52k-cli send and answer over a pseudo-terminal against the simulated device: the verdicts and
// exit codes of send, and answer replying to entries in use only, ended by Ctrl+C with the port
// settings given back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "device_simulator.h"
#include "document/cp950.h"
#include "document/editor_state.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "pty_pair.h"

extern char** environ;

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
constexpr auto kLimit = 20s;  // generous: the machine may be busy

// The program under test, its output collected from a pipe.
class Child {
 public:
  explicit Child(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), KPX_CLI);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, KPX_CLI, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }

  // Reads what has arrived, waiting up to `ms` for something.
  void pump(int ms) {
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return;
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n > 0) text_.append(buf, static_cast<std::size_t>(n));
  }
  bool waitForText(const std::string& part, std::chrono::milliseconds limit = kLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text_.find(part) == std::string::npos && std::chrono::steady_clock::now() < end) pump(20);
    return text_.find(part) != std::string::npos;
  }
  // The exit code, or -1 when the program did not end normally within the limit.
  int waitForExit(std::chrono::milliseconds limit = kLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      pump(20);
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        for (int i = 0; i < 50; ++i) pump(1);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }
  void interrupt() const { ::kill(pid_, SIGINT); }
  bool started() const { return pid_ > 0; }
  const std::string& text() const { return text_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  std::string text_;
};

struct EntryBytes {
  std::size_t index;
  bool inUse;
  Bytes tx;   // cells from 0: the count, then the bytes
  Bytes rx1;  // cells from 48
  Bytes rx2;  // cells from 66
};

// A project file of a new project with the given entries; serial format 9600 8N1 for each.
std::string writeProject(const std::string& path, std::initializer_list<EntryBytes> entries) {
  kpx::KeyTable table;
  kpx::project::clearTable(table);
  kpx::project::fillNewDeviceSettings(table, kpx::kDeviceIdentity);
  for (const EntryBytes& e : entries) {
    auto r = table.record(e.index);
    std::fill(r.begin() + 1, r.end() - kpx::rec::kRecordNameSize, kpx::kEmptyByte);
    r[kpx::rec::kInUse] = e.inUse ? kpx::kInUseMark : 0;
    r[kpx::rec::kSerialFormat] = 0x58;  // 9600, one stop bit, 8 data bits, no parity
    r[kpx::rec::kSendMode] = 1;
    r[kpx::rec::kCheckOption] = 0;
    std::copy(e.tx.begin(), e.tx.end(), r.begin() + kpx::cell::byteOffset(kpx::cell::kTxCount));
    std::copy(e.rx1.begin(), e.rx1.end(), r.begin() + kpx::cell::byteOffset(kpx::cell::kRx1Count));
    std::copy(e.rx2.begin(), e.rx2.end(), r.begin() + kpx::cell::byteOffset(kpx::cell::kRx2Count));
    kpx::setRecordName(r, *kpx::text::toCp950("投影機電源"));
  }
  const auto bytes = kpx::project::encode(table, {5, 0, 0, 1, 255, 255, 255}, 0, kpx::buildModelTag());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
}

// The simulated device on the master end of a pseudo-terminal; the command opens the slave.
struct Line {
  kpx::test::PtyPair pty;
  std::unique_ptr<kpx::sim::DeviceSimulator> device;
  explicit Line(kpx::sim::SimulatorOptions options) {
    options.pace = false;
    device = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    pty.closeMaster();
    device->start();
  }
  ~Line() { device->stop(); }
};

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
  Child cli({"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--wait", "500"});
  ASSERT_TRUE(cli.started());
  EXPECT_EQ(cli.waitForExit(), c.exitCode) << cli.text();
  EXPECT_NE(cli.text().find("TX 03 50 57 52  \".PWR\""), std::string::npos) << cli.text();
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
                         ::testing::Values(SendCase{"rx1", {0x4F, 0x4B}, 0, "matches RX1"},
                                           SendCase{"rx2", {0x4E, 0x47}, 0, "matches RX2"},
                                           // as the test console answers: the RX cells from the count on
                                           SendCase{"rx1_cells", {0x02, 0x4F, 0x4B}, 0, "matches RX1"},
                                           SendCase{"other", {0x3F, 0x3F}, 1, "no match"},
                                           SendCase{"silent", {}, 5, "no reply within 500 ms"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SendCli, RepeatsAndRefusesAnEntryNotInUse) {
  const std::string project = writeProject(tempPath("repeat.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}},
                                                                      {1, false, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  kpx::sim::SimulatorOptions options;
  options.replies.push_back({kPowerTx, {0x4F, 0x4B}, 20ms});
  Line line(options);
  {
    Child cli({"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--repeat", "3"});
    EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
    EXPECT_NE(cli.text().find("3 of 3 sends matched"), std::string::npos) << cli.text();
  }
  EXPECT_EQ(line.device->otherBytes().size(), 3 * kPowerTx.size());
  Child unused({"send", project, "--entry", "2", "--port", line.pty.slavePath()});
  EXPECT_EQ(unused.waitForExit(), 10) << unused.text();
  Child beyond({"send", project, "--entry", "64", "--port", line.pty.slavePath()});
  EXPECT_EQ(beyond.waitForExit(), 2) << beyond.text();
  std::filesystem::remove(project);
}

TEST(SendCli, KeyPressGetsItsEndByteAndAReleaseFrame) {
  const Bytes press{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x03};  // TX cells 0..7
  const std::string project = writeProject(tempPath("key.kpx"), {{0, true, press, {0x02, 0x4F, 0x4B}, {}}});
  Line line({});
  Child cli({"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--wait", "200"});
  EXPECT_EQ(cli.waitForExit(), 5) << cli.text();  // the simulated keypad does not reply to key frames
  ASSERT_TRUE(kpx::test::waitFor([&] { return line.device->keyFrames().size() == 2; }, kLimit));
  EXPECT_EQ(line.device->keyFrames()[0], (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x03, 0xFF}));
  EXPECT_EQ(line.device->keyFrames()[1], (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF}));
  std::filesystem::remove(project);
}

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

termios settingsOf(const std::string& path) {
  termios t{};
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    ::tcgetattr(fd, &t);
    ::close(fd);
  }
  return t;
}

TEST(AnswerCli, AnswersEntriesInUseOnlyAndEndsCleanlyOnCtrlC) {
  const Bytes abc{0x03, 0x41, 0x42, 0x43};
  // Record 0 is not in use but holds the same TX bytes as entry 2 (record 1), which is.
  const std::string project = writeProject(tempPath("answer.kpx"), {{0, false, abc, {0x01, 0x21}, {}},
                                                                      {1, true, abc, {0x02, 0x4F, 0x4B}, {}},
                                                                      {2, false, {0x02, 0x58, 0x59}, {0x01, 0x21}, {}}});
  Line line({});
  const termios before = settingsOf(line.pty.slavePath());
  Child cli({"answer", project, "--port", line.pty.slavePath(), "--baud", "9600"});
  ASSERT_TRUE(cli.waitForText("Ctrl+C ends")) << cli.text();
  EXPECT_FALSE(sameSettings(before, settingsOf(line.pty.slavePath()))) << "the command set the port up";

  line.device->sendBlock({0x02, 0x58, 0x59});  // only an entry not in use has these bytes
  ASSERT_TRUE(cli.waitForText("no entry in use matches")) << cli.text();
  line.device->sendBlock(abc);
  ASSERT_TRUE(kpx::test::waitFor([&] { return line.device->exchanges().size() == 2 &&
                                              line.device->exchanges()[1].answer.size() >= 3; }, kLimit));
  const auto exchanges = line.device->exchanges();
  EXPECT_EQ(exchanges[0].answer, Bytes{});
  EXPECT_EQ(exchanges[1].answer, (Bytes{0x02, 0x4F, 0x4B}));
  ASSERT_TRUE(cli.waitForText("TX 02 4F 4B  \".OK\"")) << cli.text();
  EXPECT_NE(cli.text().find("RX 03 41 42 43  \".ABC\""), std::string::npos) << cli.text();
  EXPECT_NE(cli.text().find("entry 2 \"投影機電源\""), std::string::npos) << cli.text();

  cli.interrupt();
  EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
  EXPECT_NE(cli.text().find("stopped;"), std::string::npos) << cli.text();
  EXPECT_TRUE(sameSettings(before, settingsOf(line.pty.slavePath())));
  std::filesystem::remove(project);
}

}  // namespace
