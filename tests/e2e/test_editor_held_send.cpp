// The real editor with "發" held on a key-press entry, its COM1 a pseudo-terminal whose far end is
// the device simulator: ended by SIGTERM, SIGINT or SIGHUP it puts the release frame on the line
// after the press frame, ends with exit code 0, and leaves the terminal with the settings it found.
#include <gtest/gtest.h>
#include <asm/termbits.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "device_simulator.h"
#include "pty_pair.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The key-press entry as typed into its TX cells, and the frames the line carries for it.
const char* const kHoldScript = "6 0A AA A0 05 0C 00 FE 03";
const Bytes kPressFrame{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x03, 0xFF};
const Bytes kReleaseFrame{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF};

// A home of its own for the editor: no remembered port, no recovery offer, its own lock folder.
struct Home {
  fs::path path;
  Home() {
    char pattern[] = "/tmp/kpx-held-send-XXXXXX";
    path = ::mkdtemp(pattern);
    for (const char* sub : {"config", "data", "cache", "runtime", "locks"}) fs::create_directories(path / sub);
    ::chmod((path / "runtime").c_str(), 0700);
  }
  ~Home() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The settings the terminal holds before the editor starts: a cooked terminal at 2400 baud, as a
// shell would leave it, unlike anything the editor sets.
termios2 foundSettings() {
  termios2 t{};
  t.c_iflag = ICRNL | IXON;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = BOTHER | CS8 | CREAD | HUPCL;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  t.c_ispeed = 2400;
  t.c_ospeed = 2400;
  t.c_cc[VINTR] = 0x03;
  t.c_cc[VEOF] = 0x04;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

termios2 heldSettings(int fd) {
  termios2 t{};
  EXPECT_EQ(::ioctl(fd, TCGETS2, &t), 0);
  return t;
}

// The fields the editor sets and the found settings give, compared one by one so that a failure
// names the field.
void expectSettings(const termios2& got, const termios2& want, const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(got.c_iflag, want.c_iflag);
  EXPECT_EQ(got.c_oflag, want.c_oflag);
  EXPECT_EQ(got.c_cflag, want.c_cflag);
  EXPECT_EQ(got.c_lflag, want.c_lflag);
  EXPECT_EQ(got.c_ospeed, want.c_ospeed);
  EXPECT_EQ(got.c_cc[VMIN], want.c_cc[VMIN]);
  EXPECT_EQ(got.c_cc[VTIME], want.c_cc[VTIME]);
  EXPECT_EQ(got.c_cc[VINTR], want.c_cc[VINTR]);
}

struct EditorRun {
  kpx::test::PtyPair pty;
  Home home;
  std::unique_ptr<kpx::sim::DeviceSimulator> sim;
  std::unique_ptr<kpx::test::ChildProcess> editor;

  explicit EditorRun(bool holdSend) {
    if (!pty.ok()) return;
    const termios2 found = foundSettings();
    ::ioctl(pty.slaveFd(), TCSETS2, &found);
    kpx::sim::SimulatorOptions options;
    options.pace = false;
    sim = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    sim->start();
    std::vector<std::string> environment{
        "QT_QPA_PLATFORM=offscreen", "KPX_COM1=" + pty.slavePath(),
        "KPX_LOCK_DIR=" + (home.path / "locks").string(), "HOME=" + home.path.string(),
        "XDG_CONFIG_HOME=" + (home.path / "config").string(), "XDG_DATA_HOME=" + (home.path / "data").string(),
        "XDG_CACHE_HOME=" + (home.path / "cache").string(), "XDG_RUNTIME_DIR=" + (home.path / "runtime").string()};
    for (int port = 2; port <= 8; ++port) environment.push_back("KPX_COM" + std::to_string(port) + "=/nonexistent/kpx");
    if (holdSend) environment.push_back(std::string("KPX_TEST_HOLD_SEND=") + kHoldScript);
    editor = std::make_unique<kpx::test::ChildProcess>(
        KPX_EDITOR, std::vector<std::string>{},
        kpx::test::ChildProcess::Options{.environment = environment, .output = kpx::test::ChildProcess::Output::Closed});
  }
  ~EditorRun() {
    if (editor) {
      editor->signal(SIGKILL);
      editor->waitForEnd(20s);
    }
    if (sim) sim->stop();
  }
  // The editor holds the port: its lock file names it.
  bool editorHoldsThePort() const {
    const fs::path lock = home.path / "locks" / ("LCK.." + fs::path(pty.slavePath()).filename().string());
    return kpx::test::waitFor([&] { return fs::exists(lock); }, 120s);
  }
};

}  // namespace

TEST(EditorHeldSend, EveryCaughtSignalReleasesTheKeyAndPutsThePortBack) {
  struct Case {
    const char* name;
    int signal;
  };
  const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorRun run(true);
    ASSERT_TRUE(run.pty.ok());
    expectSettings(heldSettings(run.pty.slaveFd()), foundSettings(), "before the editor");
    ASSERT_TRUE(run.editor->started());
    // The press frame reached the device: the key is held.
    ASSERT_TRUE(kpx::test::waitFor([&] { return run.sim->keyFrames().size() >= 1; }, 120s)) << "the key was pressed";
    EXPECT_EQ(run.sim->keyFrames(), std::vector<Bytes>{kPressFrame});
    // While the editor holds the line it is raw, not the cooked terminal it found.
    EXPECT_EQ(heldSettings(run.pty.slaveFd()).c_lflag & ICANON, 0u) << "the editor set the line up";

    run.editor->signal(c.signal);
    const std::optional<int> status = run.editor->waitForEnd(120s);
    ASSERT_TRUE(status) << "the editor ended";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "ended through its normal shutdown";
    // What the device saw is read once its thread has taken every byte the editor wrote.
    EXPECT_TRUE(kpx::test::waitFor([&] { return run.sim->keyFrames().size() >= 2; }, 20s));
    EXPECT_EQ(run.sim->keyFrames(), (std::vector<Bytes>{kPressFrame, kReleaseFrame}));
    expectSettings(heldSettings(run.pty.slaveFd()), foundSettings(), "after the editor");
  }
}

// Without any test send the final close still puts back what the first open found.
TEST(EditorHeldSend, ThePortIsPutBackAfterAnIdleRun) {
  EditorRun run(false);
  ASSERT_TRUE(run.pty.ok());
  ASSERT_TRUE(run.editor->started());
  ASSERT_TRUE(run.editorHoldsThePort());
  ASSERT_TRUE(kpx::test::waitFor([&] { return (heldSettings(run.pty.slaveFd()).c_lflag & ICANON) == 0; }, 120s))
      << "the editor set the line up";
  run.editor->signal(SIGTERM);
  const std::optional<int> status = run.editor->waitForEnd(120s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(run.sim->keyFrames(), std::vector<Bytes>{});
  expectSettings(heldSettings(run.pty.slaveFd()), foundSettings(), "after the editor");
}
