// What the command-line tests share: the program under test as a child process with its output
// collected, project files made through the document code, and the simulated keypad on a
// pseudo-terminal.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "device_simulator.h"
#include "document/cp950.h"
#include "document/editor_state.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "pty_pair.h"

extern char** environ;

namespace kpx::test {

using Bytes = std::vector<std::uint8_t>;
inline constexpr std::chrono::milliseconds kChildLimit{20000};  // generous: the machine may be busy

// The program under test. Standard output and standard error come back through pipes (both into
// text(), each also on its own), or standard output is closed when the test says so.
class Child {
 public:
  enum class Stdout { Piped, Closed };

  explicit Child(std::vector<std::string> args, Stdout stdoutMode = Stdout::Piped) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    if (::pipe2(err, O_CLOEXEC) != 0) {
      ::close(out[0]);
      ::close(out[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutMode == Stdout::Closed)
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    else
      posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    args.insert(args.begin(), KPX_CLI);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, KPX_CLI, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Reads what has arrived on either pipe, waiting up to `ms` for something.
  void pump(int ms) {
    pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (::poll(p, 2, ms) <= 0) return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if ((p[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
      if (n <= 0) continue;
      text_.append(buf, static_cast<std::size_t>(n));
      (i == 0 ? stdout_ : stderr_).append(buf, static_cast<std::size_t>(n));
    }
  }
  bool waitForText(const std::string& part, std::chrono::milliseconds limit = kChildLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text_.find(part) == std::string::npos && std::chrono::steady_clock::now() < end) pump(20);
    return text_.find(part) != std::string::npos;
  }
  // The exit code, or -1 when the program did not end normally within the limit (a signal that
  // killed it shows as -1 too).
  int waitForExit(std::chrono::milliseconds limit = kChildLimit) {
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
  void signal(int number) const { ::kill(pid_, number); }
  void interrupt() const { signal(SIGINT); }
  bool started() const { return pid_ > 0; }
  const std::string& text() const { return text_; }
  const std::string& standardOutput() const { return stdout_; }
  const std::string& standardError() const { return stderr_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool exited_ = false;
  std::string text_, stdout_, stderr_;
};

struct EntryBytes {
  std::size_t index;
  bool inUse;
  Bytes tx;   // cells from 0: the count, then the bytes
  Bytes rx1;  // cells from 48
  Bytes rx2;  // cells from 66
};

// A project file of a new project with the given entries; serial format 9600 8N1 for each.
inline std::string writeProject(const std::string& path, std::initializer_list<EntryBytes> entries) {
  KeyTable table;
  project::clearTable(table);
  project::fillNewDeviceSettings(table, kDeviceIdentity);
  for (const EntryBytes& e : entries) {
    auto r = table.record(e.index);
    std::fill(r.begin() + 1, r.end() - rec::kRecordNameSize, kEmptyByte);
    r[rec::kInUse] = e.inUse ? kInUseMark : 0;
    r[rec::kSerialFormat] = 0x58;  // 9600, one stop bit, 8 data bits, no parity
    r[rec::kSendMode] = 1;
    r[rec::kCheckOption] = 0;
    std::copy(e.tx.begin(), e.tx.end(), r.begin() + cell::byteOffset(cell::kTxCount));
    std::copy(e.rx1.begin(), e.rx1.end(), r.begin() + cell::byteOffset(cell::kRx1Count));
    std::copy(e.rx2.begin(), e.rx2.end(), r.begin() + cell::byteOffset(cell::kRx2Count));
    setRecordName(r, *text::toCp950("投影機電源"));
  }
  const auto bytes = project::encode(table, {5, 0, 0, 1, 255, 255, 255}, 0, buildModelTag());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
}

// The simulated device on the master end of a pseudo-terminal; the command opens the slave.
struct Line {
  PtyPair pty;
  std::unique_ptr<sim::DeviceSimulator> device;
  explicit Line(sim::SimulatorOptions options) {
    options.pace = false;
    // Close-on-exec: a command started later must not hold the device's end open.
    device = std::make_unique<sim::DeviceSimulator>(::fcntl(pty.masterFd(), F_DUPFD_CLOEXEC, 0), options);
    pty.closeMaster();
    device->start();
  }
  ~Line() { unplug(); }
  // The device leaves the line: its end closes, and the slave sees a hang-up as when a USB adapter
  // is pulled. What it saw is gone with it.
  void unplug() {
    if (device) device->stop();
    device.reset();
  }
};

// The terminal settings of a device as another program would find them.
inline termios settingsOf(const std::string& path) {
  termios t{};
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    ::tcgetattr(fd, &t);
    ::close(fd);
  }
  return t;
}

// Every field of the settings: flags, control characters and both speeds.
inline bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace kpx::test
