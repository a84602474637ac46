// The simulator program on a serial device it is given (--tty): it sets the line to its rate, raw,
// answers over it, and on SIGTERM, SIGINT or SIGHUP ends through its normal close, putting back the
// device's settings as it found them. A pseudo-terminal slave stands in for the port.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "protocol/frames.h"
#include "pty_pair.h"
#include "serial/posix_port.h"

extern char** environ;

using namespace std::chrono_literals;

namespace {

constexpr auto kLimit = 20s;  // generous: the machine may be busy

// The simulator program, its standard output collected from a pipe.
class Simulator {
 public:
  explicit Simulator(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), KPX_SIM);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, KPX_SIM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Simulator() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  bool waitForText(const std::string& part) {
    const auto end = std::chrono::steady_clock::now() + kLimit;
    while (text_.find(part) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[512];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n > 0) text_.append(buf, static_cast<std::size_t>(n));
    }
    return text_.find(part) != std::string::npos;
  }
  void signal(int number) const { ::kill(pid_, number); }
  // The exit code, or -1 when the program did not end normally within the limit.
  int waitForExit() {
    int status = 0;
    const bool ended = kpx::test::waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, kLimit);
    if (!ended) return -1;
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  std::string text_;
};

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

  Simulator simulator({"--tty", pty.slavePath(), "--baud", "1200"});
  ASSERT_TRUE(simulator.started());
  ASSERT_TRUE(simulator.waitForText("TTY " + pty.slavePath()));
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
  EXPECT_EQ(simulator.waitForExit(), 0) << GetParam().name;
  const auto after = kpx::serial::readTerminalSettings(pty.slaveFd());
  ASSERT_TRUE(after);
  EXPECT_EQ(after->ospeed, 4800u) << "the rate as it was";
  EXPECT_EQ(after->lflag & (ICANON | ECHO), static_cast<std::uint32_t>(ICANON | ECHO)) << "the modes as they were";
}

const StopSignal kSignals[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};

INSTANTIATE_TEST_SUITE_P(Signals, SimulatorOnADevice, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.name); });
