// Pseudo-terminal pair used by the serial tests.
#include "pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace kpx::test {

// Opens a pseudo-terminal pair and plays the device on its master end, which is non-blocking, so
// write() and read() do their waiting in poll(). Both ends start at -1 and return to it on
// failure, which ok() reports.
PtyPair::PtyPair() {
  char name[256] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    master_ = slave_ = -1;
    return;
  }
  // Raw from the start so nothing written before the channel configures the line is echoed.
  termios tio{};
  ::tcgetattr(slave_, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(slave_, TCSANOW, &tio);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  slavePath_ = name;
}

PtyPair::~PtyPair() {
  closeMaster();
  if (slave_ >= 0) ::close(slave_);
}

// The -1 left behind makes a second call do nothing, so the destructor can follow an earlier
// explicit close.
void PtyPair::closeMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

bool PtyPair::write(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // The terminal's buffer is full or a signal interrupted the write; the poll result is
      // ignored because the loop retries from `done` either way.
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

std::vector<std::uint8_t> PtyPair::read(std::size_t count, std::chrono::milliseconds limit) {
  std::vector<std::uint8_t> out;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (out.size() < count) {
    // Recomputed each round, so bytes arriving in pieces don't extend the limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    std::uint8_t chunk[512];
    // Never takes more than asked: for a count of 600, at most 512 and then the rest, leaving
    // later bytes for the next call.
    const ssize_t n = ::read(master_, chunk, std::min(sizeof chunk, count - out.size()));
    if (n > 0) out.insert(out.end(), chunk, chunk + n);
    else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
  }
  return out;
}

}  // namespace kpx::test
