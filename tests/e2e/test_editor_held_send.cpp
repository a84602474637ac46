// The real editor with "發" held on a key-press entry, its COM1 a pseudo-terminal whose far end is
// the device simulator: ended by SIGTERM, SIGINT or SIGHUP it puts the release frame on the line
// after the press frame, ends with exit code 0, and leaves the terminal with the settings it found.
// On a virtual X display the window system's close request (the close box) releases the key too,
// before the editor asks about the unsaved typing.
#include <gtest/gtest.h>
#include <asm/termbits.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if KPX_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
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

  explicit EditorRun(bool holdSend, const std::vector<std::string>& display = {}) {
    if (!pty.ok()) return;
    const termios2 found = foundSettings();
    ::ioctl(pty.slaveFd(), TCSETS2, &found);
    kpx::sim::SimulatorOptions options;
    options.pace = false;
    sim = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    sim->start();
    std::vector<std::string> environment{
        "KPX_COM1=" + pty.slavePath(),
        "KPX_LOCK_DIR=" + (home.path / "locks").string(), "HOME=" + home.path.string(),
        "XDG_CONFIG_HOME=" + (home.path / "config").string(), "XDG_DATA_HOME=" + (home.path / "data").string(),
        "XDG_CACHE_HOME=" + (home.path / "cache").string(), "XDG_RUNTIME_DIR=" + (home.path / "runtime").string()};
    for (int port = 2; port <= 8; ++port) environment.push_back("KPX_COM" + std::to_string(port) + "=/nonexistent/kpx");
    if (holdSend) environment.push_back(std::string("KPX_TEST_HOLD_SEND=") + kHoldScript);
    if (display.empty()) environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.insert(environment.end(), display.begin(), display.end());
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

#if KPX_HAVE_XCB
namespace {

// A virtual X display of its own, on the first free number.
struct VirtualDisplay {
  std::unique_ptr<kpx::test::ChildProcess> server;
  std::string name;
  VirtualDisplay() {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) return;
    server = std::make_unique<kpx::test::ChildProcess>(
        "/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"},
        kpx::test::ChildProcess::Options{.errors = kpx::test::ChildProcess::Errors::Piped});
    const std::string number = server->readLine(60s);
    if (!number.empty()) name = ":" + number;
  }
  ~VirtualDisplay() {
    if (!server) return;
    server->signal(SIGTERM);
    server->waitForEnd(20s);
  }
};

// The client side of the window system's close box: the close request that a window manager
// sends to a top-level window when its close box is clicked.
class CloseBox {
 public:
  explicit CloseBox(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {}
  ~CloseBox() { xcb_disconnect(connection_); }
  CloseBox(const CloseBox&) = delete;
  CloseBox& operator=(const CloseBox&) = delete;
  bool ok() const { return xcb_connection_has_error(connection_) == 0; }

  // The shown top-level window of the program `pid`, or none.
  std::optional<xcb_window_t> windowOf(pid_t pid) {
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr);
    if (!tree) return std::nullopt;
    std::optional<xcb_window_t> found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
      const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attributes);
      if (!shown) continue;
      xcb_get_property_reply_t* owner = xcb_get_property_reply(
          connection_, xcb_get_property(connection_, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
      if (owner && xcb_get_property_value_length(owner) == 4 &&
          *static_cast<const std::uint32_t*>(xcb_get_property_value(owner)) == static_cast<std::uint32_t>(pid))
        found = children[i];
      std::free(owner);
    }
    std::free(tree);
    return found;
  }

  void close(xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
  }

 private:
  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return value;
  }
  xcb_connection_t* connection_;
};

}  // namespace

// The close box while the key is held: the release frame follows the press frame and the port is
// back at 19200 8N1 while the editor asks about the typing that was not stored. Ended then by a
// signal, it puts back the terminal's own settings.
TEST(EditorHeldSend, TheCloseBoxReleasesTheKey) {
  VirtualDisplay display;
  if (display.name.empty()) GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
  // The X keyboard library reads past a string it is handed while connecting, which the strict
  // string checks of a sanitizer build report as an overflow in that library, not in ours.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string asan = std::string("ASAN_OPTIONS=") + (sanitizer ? std::string(sanitizer) + ":" : std::string()) +
                           "strict_string_checks=0";
  EditorRun run(true, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display.name, asan});
  ASSERT_TRUE(run.pty.ok());
  ASSERT_TRUE(run.editor->started());
  ASSERT_TRUE(kpx::test::waitFor([&] { return run.sim->keyFrames().size() >= 1; }, 120s)) << "the key was pressed";
  // Held at the test baud rate the window starts with, 9600.
  EXPECT_EQ(heldSettings(run.pty.slaveFd()).c_ospeed, 9600u);

  CloseBox closeBox(display.name);
  ASSERT_TRUE(closeBox.ok());
  std::optional<xcb_window_t> window;
  ASSERT_TRUE(kpx::test::waitFor([&] { return (window = closeBox.windowOf(run.editor->pid())).has_value(); }, 60s))
      << "the editor's window is shown";
  closeBox.close(*window);
  ASSERT_TRUE(kpx::test::waitFor([&] { return run.sim->keyFrames().size() >= 2; }, 60s)) << "the key was released";
  EXPECT_EQ(run.sim->keyFrames(), (std::vector<Bytes>{kPressFrame, kReleaseFrame}));
  ASSERT_TRUE(kpx::test::waitFor([&] { return heldSettings(run.pty.slaveFd()).c_ospeed == 19200; }, 60s))
      << "reopened at 19200";
  // 8N1 (a pseudo-terminal keeps the stop bits; it holds every byte as 8 bits without parity).
  EXPECT_EQ(heldSettings(run.pty.slaveFd()).c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));

  run.editor->signal(SIGTERM);
  const std::optional<int> status = run.editor->waitForEnd(120s);
  ASSERT_TRUE(status) << "the editor ended";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(run.sim->keyFrames(), (std::vector<Bytes>{kPressFrame, kReleaseFrame})) << "released once";
  expectSettings(heldSettings(run.pty.slaveFd()), foundSettings(), "after the editor");
}
#endif  // KPX_HAVE_XCB
