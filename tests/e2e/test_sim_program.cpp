// The simulator program on a serial device it is given (--tty): it sets the line to its rate, raw,
// answers over it, and on SIGTERM, SIGINT or SIGHUP ends through its normal close, putting back the
// device's settings as it found them. A pseudo-terminal slave stands in for the port.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "protocol/frames.h"
#include "pty_pair.h"
#include "serial/posix_port.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kLimit = 20s;  // generous: the machine may be busy

struct StopSignal {
  const char* name;
  int number;
};

class SimulatorOnADevice : public ::testing::TestWithParam<StopSignal> {};

}  // namespace

TEST_P(SimulatorOnADevice, AnswersAtItsRateAndPutsTheDeviceBackWhenStopped) {
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  // The device as another program left it: 4800 baud, canonical input with echo.
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slaveFd(), &before), 0);
  ::cfsetspeed(&before, B4800);
  before.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(::tcsetattr(pty.slaveFd(), TCSANOW, &before), 0);

  kpx::test::ChildProcess simulator(KPX_SIM, {"--tty", pty.slavePath(), "--baud", "1200"});
  ASSERT_TRUE(simulator.started());
  ASSERT_TRUE(simulator.waitForText("TTY " + pty.slavePath(), kLimit));
  const auto held = kpx::serial::readTerminalSettings(pty.slaveFd());
  ASSERT_TRUE(held);
  EXPECT_EQ(held->ospeed, 1200u);
  EXPECT_EQ(held->lflag & (ICANON | ECHO), 0u) << "raw";

  // The identity request over the device: the block comes back with the simulated identity.
  const kpx::protocol::LoadFrame request = kpx::protocol::identityRequest();
  ASSERT_TRUE(pty.write({request.begin(), request.end()}));
  const std::vector<std::uint8_t> block = pty.read(22, kLimit);
  ASSERT_EQ(block.size(), 22u);
  EXPECT_EQ(std::string(block.begin() + 7, block.begin() + 17), "KSV R-7B52");

  simulator.signal(GetParam().number);
  EXPECT_EQ(simulator.waitForExit(kLimit), 0) << GetParam().name;
  const auto after = kpx::serial::readTerminalSettings(pty.slaveFd());
  ASSERT_TRUE(after);
  EXPECT_EQ(after->ospeed, 4800u) << "the rate as it was";
  EXPECT_EQ(after->lflag & (ICANON | ECHO), static_cast<std::uint32_t>(ICANON | ECHO)) << "the modes as they were";
}

const StopSignal kSignals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};

INSTANTIATE_TEST_SUITE_P(Signals, SimulatorOnADevice, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.name); });

// --records is written whole when the simulator ends: 64 records of 110 bytes, FF where none
// arrived; a FIFO under that name is refused, said on standard error, and the exit code is 1.
TEST(SimulatorRecords, WrittenWholeOnARegularFileAndRefusedOnAFifo) {
  char pattern[] = "/tmp/kpx-sim-records-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string file = dir + "/records.bin";
  const std::string fifo = dir + "/pipe.bin";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const kpx::test::ChildProcess::Options options{.errors = kpx::test::ChildProcess::Errors::Piped};
  struct Run {
    std::string path;
    int exitCode;
    std::string errors;
  };
  for (const Run& run : {Run{file, 0, ""}, Run{fifo, 1, fifo + ": cannot be written: 不是一般檔案（FIFO）\n"}}) {
    kpx::test::ChildProcess simulator(KPX_SIM, {"--records", run.path}, options);
    ASSERT_TRUE(simulator.started());
    ASSERT_TRUE(simulator.waitForText("PTY ", kLimit));
    simulator.signal(SIGTERM);
    EXPECT_EQ(simulator.waitForExit(kLimit), run.exitCode) << run.path;
    EXPECT_EQ(simulator.standardError(), run.errors);
  }
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 64 * 110);
  std::FILE* in = std::fopen(file.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  int c = 0, count = 0, others = 0;
  while ((c = std::fgetc(in)) != EOF) {
    ++count;
    if (c != 0xFF) ++others;
  }
  std::fclose(in);
  EXPECT_EQ(count, 64 * 110);
  EXPECT_EQ(others, 0);
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ::unlink(file.c_str());
  ::unlink(fifo.c_str());
  ::rmdir(dir.c_str());
}

namespace {

// A lock folder of the test's own, handed to each program it starts.
struct LockFolder {
  std::string path;
  LockFolder() {
    char pattern[] = "/tmp/kpx-sim-lock-XXXXXX";
    if (::mkdtemp(pattern) != nullptr) path = pattern;
  }
  ~LockFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  kpx::test::ChildProcess::Options options() const {
    return {.environment = {"KPX_LOCK_DIR=" + path}, .errors = kpx::test::ChildProcess::Errors::Piped};
  }
};

}  // namespace

// --tty is claimed as the editor and the command line claim a port: while another program holds
// the device (here the claim holder, through the serial channel) the simulator is refused, says
// who holds it, and leaves the holder's lock file alone.
TEST(SimulatorOnADeviceClaim, IsRefusedWhileAnotherProgramHoldsTheDevice) {
  const LockFolder locks;
  ASSERT_FALSE(locks.path.empty());
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  kpx::test::ChildProcess holder(KPX_CLAIM_HOLDER, {"channel", pty.slavePath()}, locks.options());
  ASSERT_EQ(holder.readLine(kLimit), "held " + std::to_string(holder.pid()));
  const std::string lockFile = locks.path + "/LCK.." + std::filesystem::path(pty.slavePath()).filename().string();
  ASSERT_TRUE(std::filesystem::exists(lockFile));

  kpx::test::ChildProcess simulator(KPX_SIM, {"--tty", pty.slavePath(), "--baud", "9600"}, locks.options());
  ASSERT_TRUE(simulator.started());
  EXPECT_EQ(simulator.waitForExit(kLimit), 1);
  // comm holds the first 15 characters of the holder's name.
  EXPECT_EQ(simulator.standardError(),
            pty.slavePath() + ": in use by port_claim_hold (PID " + std::to_string(holder.pid()) + ")\n");
  EXPECT_EQ(simulator.standardOutput(), "") << "no TTY line: the simulator never took the device";
  EXPECT_TRUE(std::filesystem::exists(lockFile)) << "the holder's lock file stays";
  holder.closeInput();
  EXPECT_EQ(holder.waitForExit(kLimit), 0);

  // Once the holder has let go, the simulator takes the device.
  kpx::test::ChildProcess after(KPX_SIM, {"--tty", pty.slavePath(), "--baud", "9600"}, locks.options());
  ASSERT_TRUE(after.waitForText("TTY " + pty.slavePath(), kLimit)) << after.text();
  after.signal(SIGTERM);
  EXPECT_EQ(after.waitForExit(kLimit), 0);
}

// The other way round: while the simulator holds the device, the command line is refused as busy
// and names the simulator; after the simulator has ended, its lock file is gone.
TEST(SimulatorOnADeviceClaim, HoldsTheDeviceAgainstTheCommandLine) {
  const LockFolder locks;
  ASSERT_FALSE(locks.path.empty());
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  kpx::test::ChildProcess simulator(KPX_SIM, {"--tty", pty.slavePath(), "--baud", "9600"}, locks.options());
  ASSERT_TRUE(simulator.waitForText("TTY " + pty.slavePath(), kLimit)) << simulator.text();
  const std::string lockFile = locks.path + "/LCK.." + std::filesystem::path(pty.slavePath()).filename().string();
  EXPECT_TRUE(std::filesystem::exists(lockFile));

  kpx::test::ChildProcess cli(KPX_CLI, {"answer", KPX_TEST_DATA "/reference.kpx", "--port", pty.slavePath()}, locks.options());
  ASSERT_TRUE(cli.started());
  EXPECT_EQ(cli.waitForExit(kLimit), 4) << cli.text();
  EXPECT_EQ(cli.standardError(), "Can't open " + pty.slavePath() + "!\n原因：" + pty.slavePath() +
                                     " 正由其他程式使用中：r7b52k-sim（PID " + std::to_string(simulator.pid()) +
                                     "）。\n處理：請關閉該程式後再試。\n");

  simulator.signal(SIGTERM);
  EXPECT_EQ(simulator.waitForExit(kLimit), 0);
  EXPECT_FALSE(std::filesystem::exists(lockFile)) << "the simulator's lock file goes with it";
}
