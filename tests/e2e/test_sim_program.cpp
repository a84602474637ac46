// The simulator program on a serial device it is given (--tty): it sets the line to its rate, raw,
// answers over it, and on SIGTERM, SIGINT or SIGHUP ends through its normal close, putting back the
// device's settings as it found them. A pseudo-terminal slave stands in for the port.
#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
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
