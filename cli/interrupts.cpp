// The signal recording of r7b52k-cli: a flag and a self-pipe written by an async-signal-safe handler.
#include "interrupts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace kpx::cli {
namespace {

volatile sig_atomic_t recordedSignal = 0;
// Written by the handler, never read: a readable end tells every poll loop at once.
int pipeRead = -1;
int pipeWrite = -1;

void recordSignal(int signal) {
  const int savedErrno = errno;
  if (recordedSignal == 0) recordedSignal = signal;
  if (pipeWrite >= 0) {
    const char mark = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeWrite, &mark, 1);  // a full pipe is readable anyway
  }
  errno = savedErrno;
}

constexpr int kRecordedSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

bool reserveStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower descriptors are open by now, so the lowest free one is this one.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

void ignoreBrokenPipe() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
}

bool installInterruptHandlers() {
  if (pipeRead < 0) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    pipeRead = fds[0];
    pipeWrite = fds[1];
  }
  struct sigaction action {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kRecordedSignals) sigaddset(&action.sa_mask, signal);
  // Interrupted reads and writes (of standard output too) go on; the loops look at the flag.
  action.sa_flags = SA_RESTART;
  bool installed = true;
  for (const int signal : kRecordedSignals) installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
  return installed;
}

int interruptSignal() { return recordedSignal; }

int interruptDescriptor() { return pipeRead; }

bool waitUnlessInterrupted(long long ms) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
  while (recordedSignal == 0) {
    // Rounded up: a wait cut to 0 ms would turn the caller's loop into a busy one.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    if (pipeRead < 0) {
      ::usleep(static_cast<useconds_t>(std::min<long long>(left, 50) * 1000));
      continue;
    }
    pollfd p{pipeRead, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
  }
  return recordedSignal != 0;
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: break;
  }
  static thread_local char text[24];
  std::snprintf(text, sizeof text, "signal %d", signal);
  return text;
}

}  // namespace kpx::cli
