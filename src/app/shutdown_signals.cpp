// The self-pipe for the shutdown signals: an async-signal-safe handler on one end of a socket pair,
// a socket notifier on the other.
#include "app/shutdown_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QPointer>
#include <atomic>
#include <cerrno>

namespace kpx::app {

namespace {

// The end the handler writes to; -1 when no object is active. A lock-free atomic is safe to read
// in a signal handler.
std::atomic<int> handlerWriteFd{-1};
std::atomic<bool> instanceActive{false};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onShutdownSignal(int signalNumber) {
  const int savedErrno = errno;
  const int fd = handlerWriteFd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // Non-blocking: when the pair is full, enough requests are already waiting.
    [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
  }
  errno = savedErrno;
}

}  // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {
  bool expected = false;
  if (!instanceActive.compare_exchange_strong(expected, true)) return;
  std::array<int, 2> pair{};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair.data()) != 0) {
    instanceActive.store(false);
    return;
  }
  readFd_ = pair[0];
  handlerWriteFd.store(pair[1]);
  notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ShutdownSignals::readPending);

  struct sigaction action {};
  action.sa_handler = onShutdownSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the program's own calls go on undisturbed
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
  active_ = true;
}

ShutdownSignals::~ShutdownSignals() {
  if (!active_) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  const int writeFd = handlerWriteFd.exchange(-1);
  notifier_->setEnabled(false);
  ::close(writeFd);
  ::close(readFd_);
  instanceActive.store(false);
}

void ShutdownSignals::readPending() {
  unsigned char numbers[16];
  for (;;) {
    const ssize_t n = ::read(readFd_, numbers, sizeof numbers);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // drained (EAGAIN), or the other end is gone
    // A receiver may delete this object on the first request.
    const QPointer<ShutdownSignals> alive(this);
    for (ssize_t i = 0; i < n; ++i) {
      emit requested(static_cast<int>(numbers[i]));
      if (!alive) return;
    }
  }
}

}  // namespace kpx::app
