// tty device access with open/poll/read/write, and an eventfd that wakes the receive thread.
#include "serial/posix_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "serial/port_claim.h"
#include "serial/port_discovery.h"

namespace kpx::serial {

// ---- Waits --------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `until`, rounded up so that a wait never ends before it; 0 when past.
int msLeft(SteadyTime until) {
  const auto left = until - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(ms, 60'000));
}

// Waits up to `ms`, or less when the stop descriptor wakes it; false when the wait was stopped.
bool pollStop(const WaitStop& stop, int ms) {
  pollfd p{stop.fd, POLLIN, 0};  // a negative descriptor is skipped: then it is a plain timed wait
  ::poll(&p, 1, ms);
  return !stop.requested();
}

}  // namespace

bool sleepUntil(SteadyTime until, const WaitStop& stop) {
  for (;;) {
    if (stop.requested()) return false;
    const int ms = msLeft(until);
    if (ms == 0) return true;
    if (!pollStop(stop, ms)) return false;
  }
}

// ---- WakeEvent ----------------------------------------------------------------

WakeEvent::~WakeEvent() { destroy(); }

bool WakeEvent::create() {
  destroy();
  fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return fd_ >= 0;
}

void WakeEvent::destroy() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void WakeEvent::signal() {
  if (fd_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof one);
}

void WakeEvent::clear() {
  if (fd_ < 0) return;
  std::uint64_t value = 0;
  [[maybe_unused]] ssize_t n = ::read(fd_, &value, sizeof value);
}

// ---- PosixPort ----------------------------------------------------------------

PortResult PosixPort::open(const std::string& path) {
  close();
  // A regular file, a fifo or a folder is refused before it is opened: an open for writing could
  // block on a fifo, or count as its writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errorFromErrno(errno);
  if (!S_ISCHR(st.st_mode)) return errorFromErrno(ENOTTY);
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errorFromErrno(errno);
  // The path may have been replaced between the look and the open: the descriptor decides.
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd)) {
    ::close(fd);
    return errorFromErrno(ENOTTY);
  }
  // The claim: a flock on the device, which ends with the process however it ends, so a killed
  // program never leaves the port unusable. Every descriptor is its own claimant, even within
  // one program.
  int locked = 0;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) {
    ::close(fd);
    return errorFromErrno(EBUSY);
  }
  // The lock file that other serial programs look for; a dead holder's file is taken over.
  const LockFileClaim lockFile = takeLockFile(path, lockFolder());
  if (!lockFile.error.ok()) {
    ::close(fd);
    return lockFile.error;
  }
  // The exclusive mark of a program that locks neither way. The kernel lets only root open such a
  // tty; the mark counts while a program other than this one (and other than the far end of a
  // pseudo-terminal) holds the device, and is a dead program's leftover otherwise. When the search
  // cannot finish, the port is left to whoever may hold it.
  int exclusive = 0;
  if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
    const HolderSearch search = portHolders(path);
    const bool held = search.cutOff || std::any_of(search.holders.begin(), search.holders.end(),
                                                   [](const PortHolder& h) { return h.pid != ::getpid(); });
    if (held) {
      releaseLockFile(lockFile.path);
      ::close(fd);
      return errorFromErrno(EBUSY);
    }
    ::ioctl(fd, TIOCNXCL);
  }
  // No exclusive mark of our own: the kernel would keep it after a kill while any other process
  // (the far end of a pseudo-terminal, a getty) holds the tty, and refuse every later non-root open.
  fd_ = fd;
  lockFilePath_ = lockFile.path;
  return {};
}

void PosixPort::close() {
  if (fd_ < 0) return;
  releaseLockFile(lockFilePath_);
  lockFilePath_.clear();
  ::close(fd_);  // ends the flock
  fd_ = -1;
}

void PosixPort::setDtr(bool raised) {
  if (fd_ < 0) return;
  int bits = TIOCM_DTR | TIOCM_RTS;
  // A pseudo-terminal has no modem lines; its refusal is not an error of ours.
  ::ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &bits);
}

void PosixPort::purge() {
  if (fd_ >= 0) ::tcflush(fd_, TCIOFLUSH);
}

bool PosixPort::drain(SteadyTime deadline, const WaitStop& stop) {
  // The kernel tells no one when the queue runs empty: look in short real waits.
  constexpr int kLookEveryMs = 2;
  for (;;) {
    const int queued = outputQueued();
    if (queued <= 0) return queued == 0;
    if (stop.requested()) return false;
    const int ms = msLeft(deadline);
    if (ms == 0) return false;
    if (!pollStop(stop, std::min(ms, kLookEveryMs))) return false;
  }
}

int PosixPort::outputQueued() const {
  if (fd_ < 0) return -1;
  int count = 0;
  if (::ioctl(fd_, TIOCOUTQ, &count) != 0) return -1;
  return count;
}

bool PosixPort::isPseudoTerminal() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  return isPseudoTerminalMajor(major(st.st_rdev));
}

int PosixPort::inputQueued() const {
  if (fd_ < 0) return -1;
  int count = 0;
  if (::ioctl(fd_, FIONREAD, &count) != 0) return -1;
  return count;
}

bool PosixPort::hungUp() const {
  if (fd_ < 0) return true;
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

long PosixPort::readSome(std::span<std::uint8_t> out) {
  // Ask the queue first: a raw tty read returns 0 both for "empty" and after a hang-up.
  const int queued = inputQueued();
  if (queued <= 0) return queued;
  const std::size_t want = std::min(out.size(), static_cast<std::size_t>(queued));
  for (;;) {
    const ssize_t n = ::read(fd_, out.data(), want);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

std::size_t PosixPort::writeAll(std::span<const std::uint8_t> bytes,
                                std::optional<std::chrono::milliseconds> totalTimeout, PortError& error) {
  const SteadyTime deadline = totalTimeout ? Clock::now() + *totalTimeout : SteadyTime::max();
  return writeAll(bytes, deadline, WaitStop{}, error);
}

std::size_t PosixPort::writeAll(std::span<const std::uint8_t> bytes, SteadyTime deadline, const WaitStop& stop,
                                PortError& error) {
  std::size_t written = 0;
  for (;;) {
    written += writeSome(bytes.subspan(written), error);
    if (!error.ok() || written == bytes.size()) return written;
    // The output queue is full: wait for room until the deadline or a stop.
    if (stop.requested()) return written;
    int waitMs = -1;
    if (deadline != SteadyTime::max()) {
      waitMs = msLeft(deadline);
      if (waitMs == 0) return written;
    }
    pollfd p[2] = {{fd_, POLLOUT, 0}, {stop.fd, POLLIN, 0}};
    const int r = ::poll(p, 2, waitMs);
    if (r < 0 && errno != EINTR) {
      error = errorFromErrno(errno);
      return written;
    }
    if (r > 0 && (p[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
      error = errorFromErrno((p[0].revents & POLLNVAL) ? EBADF : EIO);
      return written;
    }
  }
}

std::size_t PosixPort::writeSome(std::span<const std::uint8_t> bytes, PortError& error) {
  error = {};
  if (fd_ < 0) {
    error = errorFromErrno(EBADF);
    return 0;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) error = errorFromErrno(errno);
    break;
  }
  return written;
}

WaitResult PosixPort::waitReadable(const WakeEvent& wake) const {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {wake.fd(), POLLIN, 0}};
  WaitResult result;
  for (;;) {
    const int r = ::poll(fds, 2, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      result.hungUp = true;
      return result;
    }
    result.woken = (fds[1].revents & POLLIN) != 0;
    result.readable = (fds[0].revents & POLLIN) != 0;
    result.hungUp = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (result.woken || result.readable || result.hungUp) return result;
  }
}

}  // namespace kpx::serial
