// The real editor on a pseudo-terminal given as COM1: ended by SIGTERM it lets go of the port
// through its normal close (no lock file left); killed outright its claim ends with it. In both
// cases the next open of the port succeeds while the test still holds the line's far end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_process.h"
#include "pty_pair.h"
#include "serial/posix_port.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string hdbText(int pid) {
  char text[32];
  std::snprintf(text, sizeof text, "%10d\n", pid);
  return text;
}

// A home of its own for the editor: no remembered port, no recovery offer, its own lock folder.
struct Home {
  fs::path path;
  Home() {
    char pattern[] = "/tmp/kpx-editor-home-XXXXXX";
    path = ::mkdtemp(pattern);
    for (const char* sub : {"config", "data", "cache", "runtime", "locks"}) fs::create_directories(path / sub);
    ::chmod((path / "runtime").c_str(), 0700);
  }
  ~Home() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

TEST(EditorPortRelease, EndedBySignalTheEditorLeavesThePortOpenable) {
  struct Case {
    const char* how;
    int signal;
    bool normalClose;  // the editor's own shutdown runs and removes its lock file
  };
  const Case cases[] = {{"SIGTERM", SIGTERM, true}, {"SIGKILL", SIGKILL, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    kpx::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    Home home;
    const std::string locks = (home.path / "locks").string();
    const std::string lockFile = locks + "/LCK.." + fs::path(pty.slavePath()).filename().string();
    kpx::test::ChildProcess editor(
        KPX_EDITOR, {},
        {.environment = {"QT_QPA_PLATFORM=offscreen", "KPX_COM1=" + pty.slavePath(), "KPX_LOCK_DIR=" + locks,
                         "HOME=" + home.path.string(), "XDG_CONFIG_HOME=" + (home.path / "config").string(),
                         "XDG_DATA_HOME=" + (home.path / "data").string(),
                         "XDG_CACHE_HOME=" + (home.path / "cache").string(),
                         "XDG_RUNTIME_DIR=" + (home.path / "runtime").string()}});
    ASSERT_TRUE(editor.started());
    // The editor opens COM1 as it starts: its lock file tells when it holds the port.
    ASSERT_TRUE(kpx::test::waitFor([&] { return fileText(lockFile) == hdbText(editor.pid()); }, 120s))
        << "the editor took the port";
    {
      kpx::serial::PosixPort port;
      EXPECT_EQ(port.open(pty.slavePath()).error.kind, kpx::serial::PortErrorKind::Busy) << "the editor holds it";
    }

    editor.signal(c.signal);
    const auto status = editor.waitForEnd(120s);
    ASSERT_TRUE(status) << "the editor ended";
    if (c.normalClose) {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "ended through its normal shutdown";
      EXPECT_FALSE(fs::exists(lockFile)) << "the normal close removed the lock file";
    } else {
      EXPECT_TRUE(WIFSIGNALED(*status));
      EXPECT_EQ(fileText(lockFile), hdbText(editor.pid())) << "a killed editor leaves a dead holder's lock file";
    }
    ::setenv("KPX_LOCK_DIR", locks.c_str(), 1);
    kpx::serial::PosixPort port;
    EXPECT_TRUE(port.open(pty.slavePath())) << "the next open succeeds";
    port.close();
    ::unsetenv("KPX_LOCK_DIR");
  }
}
