// The claim on a port: a killed holder's claim ends with it (also for a user who is not root),
// a live holder is refused as busy and named, stale lock files are taken over, things that are
// no tty are refused without being opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_process.h"
#include "pty_pair.h"
#include "serial/port_claim.h"
#include "serial/port_messages.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"

namespace fs = std::filesystem;
using kpx::serial::PortErrorKind;
using kpx::test::ChildProcess;
using namespace std::chrono_literals;

namespace {

constexpr auto kLimit = 30s;  // generous: a loaded machine starts a sanitized program slowly

// A lock file as the HDB form writes it, built here and not by the code under test.
std::string hdbText(int pid) {
  char text[32];
  std::snprintf(text, sizeof text, "%10d\n", pid);
  return text;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A PID that no process has any more: a child that has ended and been reaped.
int deadPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

// Each test has a lock folder of its own, named to the claim through the environment.
class PortClaim : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kpx-lock-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ::setenv("KPX_LOCK_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KPX_LOCK_DIR");
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string lockFileOf(const kpx::test::PtyPair& pty) const {
    return folder_ + "/LCK.." + fs::path(pty.slavePath()).filename().string();
  }
  // The holder program on the pty's slave; it reports "held <pid>" once it holds it.
  std::unique_ptr<ChildProcess> startHolder(const std::string& mode, const std::string& path,
                                            std::optional<ChildProcess::User> user = std::nullopt,
                                            const std::string& lockFolder = {}) {
    auto child = std::make_unique<ChildProcess>(
        KPX_CLAIM_HOLDER, std::vector<std::string>{mode, path},
        ChildProcess::Options{.environment = {"KPX_LOCK_DIR=" + (lockFolder.empty() ? folder_ : lockFolder)},
                              .user = user});
    return child;
  }

  std::string folder_;
};

}  // namespace

TEST(LockFileText, TheHdbFormAndWhatReadsAsAPid) {
  EXPECT_EQ(kpx::serial::lockFileText(1234), "      1234\n");
  EXPECT_EQ(kpx::serial::lockFileText(2147483647), "2147483647\n");
  const std::pair<const char*, std::optional<int>> table[] = {
      {"      1234\n", 1234}, {"1234\n", 1234},      {"  77", 77},          {"4194304\r\n", 4194304},
      {"", std::nullopt},     {"\n", std::nullopt},  {"abc\n", std::nullopt}, {"12ab\n", std::nullopt},
      {"0\n", std::nullopt},  {"-5\n", std::nullopt}, {"99999999999\n", std::nullopt},
      {"\xd2\x04\x00\x00", std::nullopt},  // the old binary form: four bytes of an int
  };
  for (const auto& [text, pid] : table) EXPECT_EQ(kpx::serial::lockFilePid(text), pid) << '"' << text << '"';
}

// The lock file names this process while the port is open, under the device's own name even when
// the port is opened through a link, and is gone after the close.
TEST_F(PortClaim, TheLockFileHoldsOurPidWhileOpen) {
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const std::string link = folder_ + "/usb-FTDI_FT232R-if00-port0";
  fs::create_symlink(pty.slavePath(), link);
  kpx::serial::PosixPort port;
  ASSERT_TRUE(port.open(link));
  EXPECT_EQ(fileText(lockFileOf(pty)), hdbText(::getpid()));
  EXPECT_EQ(fs::status(lockFileOf(pty)).permissions() & fs::perms::others_read, fs::perms::others_read);
  port.close();
  EXPECT_FALSE(fs::exists(lockFileOf(pty)));
  // Nothing else is left in the folder: the temporary file went with the link.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);  // the link
}

// Killed however it ends, a holder leaves the port to the next program, while the test keeps the
// far end (the master) and its own slave descriptor open all along. As root this is repeated by a
// holder that runs as "nobody", for whom the kernel would refuse an exclusive tty.
TEST_F(PortClaim, AKilledHoldersClaimEndsWithIt) {
  struct Run {
    const char* who;
    std::optional<ChildProcess::User> user;
  };
  std::vector<Run> runs;
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "a root run repeats the test as nobody";
    runs.push_back({"root", std::nullopt});
    runs.push_back({"nobody (unprivileged branch)", ChildProcess::User{nobody->pw_uid, nobody->pw_gid}});
  } else {
    runs.push_back({"this user (unprivileged branch)", std::nullopt});
  }
  for (const Run& run : runs) {
    for (const int signal : {SIGKILL, SIGABRT}) {
      SCOPED_TRACE(std::string(run.who) + ", signal " + std::to_string(signal));
      std::cout << "[ branch   ] holder runs as " << run.who << ", killed with signal " << signal << "\n";
      kpx::test::PtyPair pty;
      ASSERT_TRUE(pty.ok());
      if (run.user) {
        // The other user may open the slave and write its lock file.
        ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0666), 0);
        ASSERT_EQ(::chmod(folder_.c_str(), 01777), 0);
      }
      auto holder = startHolder("channel", pty.slavePath(), run.user);
      ASSERT_TRUE(holder->started());
      const std::string report = holder->readLine(kLimit);
      ASSERT_EQ(report, "held " + std::to_string(holder->pid()));
      {
        kpx::serial::PosixPort port;
        const kpx::serial::PortResult refused = port.open(pty.slavePath());
        EXPECT_EQ(refused.error.kind, PortErrorKind::Busy) << "the holder has it";
      }
      EXPECT_EQ(fileText(lockFileOf(pty)), hdbText(holder->pid()));

      holder->signal(signal);
      const auto status = holder->waitForEnd(kLimit);
      ASSERT_TRUE(status && WIFSIGNALED(*status)) << "ended by the signal";
      EXPECT_EQ(fileText(lockFileOf(pty)), hdbText(holder->pid())) << "a killed program leaves its lock file";

      kpx::serial::SerialChannel channel;
      ASSERT_TRUE(channel.open(pty.slavePath(), "COM1", kpx::serial::LineSettings{})) << "the next open succeeds";
      EXPECT_EQ(fileText(lockFileOf(pty)), hdbText(::getpid())) << "the dead holder's lock file is taken over";
      channel.close();
      EXPECT_FALSE(fs::exists(lockFileOf(pty)));
    }
  }
}

// A holder that lets go through the normal close leaves no lock file, and the port opens at once.
TEST_F(PortClaim, ANormalCloseRemovesTheLockFile) {
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto holder = startHolder("channel", pty.slavePath());
  ASSERT_EQ(holder->readLine(kLimit), "held " + std::to_string(holder->pid()));
  holder->closeInput();
  const auto status = holder->waitForEnd(kLimit);
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_FALSE(fs::exists(lockFileOf(pty)));
  kpx::serial::PosixPort port;
  EXPECT_TRUE(port.open(pty.slavePath()));
}

// A program that really holds the port keeps it: by its flock alone (its lock folder is not
// ours), by a lock file with a live PID alone, or by the kernel's exclusive mark while it holds
// the device. The reason names its PID.
TEST_F(PortClaim, ALiveHolderIsRefusedAsBusyAndNamed) {
  const std::string unusableFolder = folder_ + "/absent";
  {
    SCOPED_TRACE("flock");
    kpx::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    auto holder = startHolder("channel", pty.slavePath(), std::nullopt, unusableFolder);
    ASSERT_EQ(holder->readLine(kLimit), "held " + std::to_string(holder->pid()));
    ASSERT_FALSE(fs::exists(lockFileOf(pty))) << "the holder wrote no lock file here";
    kpx::serial::PosixPort port;
    const kpx::serial::PortResult opened = port.open(pty.slavePath());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error, (kpx::serial::PortError{PortErrorKind::Busy, EBUSY}));
    const std::string reason = kpx::serial::failureReason(opened.error, pty.slavePath());
    EXPECT_TRUE(contains(reason, "port_claim_hold（PID " + std::to_string(holder->pid()) + "）")) << reason;
    EXPECT_FALSE(fs::exists(lockFileOf(pty))) << "a refused open writes no lock file";
  }
  {
    SCOPED_TRACE("lock file with a live PID");
    kpx::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const int parent = static_cast<int>(::getppid());
    std::ofstream(lockFileOf(pty)) << hdbText(parent);
    kpx::serial::PosixPort port;
    const kpx::serial::PortResult opened = port.open(pty.slavePath());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error, (kpx::serial::PortError{PortErrorKind::Busy, EBUSY}));
    const std::string reason = kpx::serial::failureReason(opened.error, pty.slavePath());
    EXPECT_TRUE(contains(reason, "（PID " + std::to_string(parent) + "）")) << reason;
    EXPECT_EQ(fileText(lockFileOf(pty)), hdbText(parent)) << "a live holder's lock file stays";
    fs::remove(lockFileOf(pty));  // the next pseudo-terminal may get the same number
  }
  {
    SCOPED_TRACE("exclusive mark");
    kpx::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    auto holder = startHolder("exclusive", pty.slavePath());
    ASSERT_EQ(holder->readLine(kLimit), "held " + std::to_string(holder->pid()));
    kpx::serial::PosixPort port;
    const kpx::serial::PortResult opened = port.open(pty.slavePath());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error, (kpx::serial::PortError{PortErrorKind::Busy, EBUSY}));
    const std::string reason = kpx::serial::failureReason(opened.error, pty.slavePath());
    EXPECT_TRUE(contains(reason, "（PID " + std::to_string(holder->pid()) + "）")) << reason;
    EXPECT_FALSE(fs::exists(lockFileOf(pty))) << "a refused open leaves no lock file behind";
  }
}

// The exclusive mark of a program that was killed while the far end (here the test, as the
// simulator does) kept the line: nobody holds the port, so root's open clears the mark and goes on.
// A user who is not root cannot get past the kernel here, which is why the channel sets no mark.
TEST_F(PortClaim, AnExclusiveMarkWithNoLiveHolderIsCleared) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may open a tty that carries the exclusive mark";
  kpx::test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto holder = startHolder("exclusive", pty.slavePath());
  ASSERT_EQ(holder->readLine(kLimit), "held " + std::to_string(holder->pid()));
  holder->signal(SIGKILL);
  ASSERT_TRUE(holder->waitForEnd(kLimit));
  kpx::serial::PosixPort port;
  ASSERT_TRUE(port.open(pty.slavePath()));
  int exclusive = -1;
  ASSERT_EQ(::ioctl(port.fd(), TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0) << "the leftover mark is gone";
}

TEST_F(PortClaim, AStaleLockFileIsTakenOver) {
  const std::pair<const char*, std::string> table[] = {
      {"an exited process", hdbText(deadPid())},
      {"garbage", "not a pid\n"},
      {"empty", ""},
      {"the old binary form", std::string("\x39\x30\x00\x00", 4)},
  };
  for (const auto& [what, text] : table) {
    SCOPED_TRACE(what);
    kpx::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    std::ofstream(lockFileOf(pty), std::ios::binary) << text;
    kpx::serial::PosixPort port;
    ASSERT_TRUE(port.open(pty.slavePath()));
    EXPECT_EQ(fileText(lockFileOf(pty)), hdbText(::getpid()));
  }
}

// Where the lock folder cannot be written the port still opens, and the flock alone still keeps
// a second claimant out.
TEST_F(PortClaim, AnUnusableLockFolderLeavesTheFlockAlone) {
  std::vector<std::string> folders{folder_ + "/absent"};
  if (::geteuid() != 0) {
    // Root writes into a folder without write permission, so this one only tells for other users.
    const std::string readOnly = folder_ + "/read-only";
    fs::create_directory(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    folders.push_back(readOnly);
  }
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    ::setenv("KPX_LOCK_DIR", folder.c_str(), 1);
    kpx::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    kpx::serial::PosixPort first, second;
    ASSERT_TRUE(first.open(pty.slavePath()));
    EXPECT_EQ(second.open(pty.slavePath()).error.kind, PortErrorKind::Busy);
    first.close();
    EXPECT_TRUE(second.open(pty.slavePath()));
  }
}

// A regular file, a fifo with no writer and a folder are refused as no tty, and not one of them
// is opened at all (a fifo opened for writing would wait for a reader or count as its writer).
TEST_F(PortClaim, WhatIsNoDeviceIsRefusedWithoutBeingOpened) {
  const std::string regular = folder_ + "/project.kpx";
  std::ofstream(regular) << "not a tty";
  const std::string fifo = folder_ + "/line";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = folder_ + "/folder";
  fs::create_directory(folder);
  for (const std::string& path : {regular, fifo, folder}) {
    SCOPED_TRACE(path);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);
    kpx::serial::PosixPort port;
    const kpx::serial::PortResult opened = port.open(path);
    EXPECT_EQ(opened.error, (kpx::serial::PortError{PortErrorKind::NotATty, ENOTTY}));
    alignas(inotify_event) char events[4096];
    // The open event would be queued before the open returned: none means no open.
    EXPECT_EQ(::read(watch, events, sizeof events), -1) << "opened";
    EXPECT_EQ(errno, EAGAIN);
    ::close(watch);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3) << "no lock file written";
}
