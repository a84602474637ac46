// Starting, talking to and ending a test's child program.
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// Runs a program with its input on a pipe and, by option, its output and errors too, and gathers
// what it writes. pump() is the one place that reads; readLine(), waitForText() and waitForEnd()
// alternate it with their own check until a deadline passes. Descriptors are -1 once closed.
// status_ is set when the child has been reaped, after which its process id may belong to another
// process and is no longer signalled.
extern char** environ;

namespace kpx::test {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `end`, as a poll timeout: 0 when past it.
int msUntil(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  // The upper bound of 1000 means that one wait may end before the deadline, so callers loop: with
  // 1500 ms left they poll at least twice.
  return static_cast<int>(std::clamp<long long>(left, 0, 1000));
}

void closeBoth(int fds[2]) {
  if (fds[0] >= 0) ::close(fds[0]);
  if (fds[1] >= 0) ::close(fds[1]);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Options& options) {
  // Everything the child needs is built before the fork: after it only system calls are made.
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into argText, which must not grow from here on.
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; e && *e; ++e) envText.emplace_back(*e);
  for (const std::string& e : options.environment) {
    // The name keeps its '=', so PATH=/x replaces PATH=/bin and leaves PATHS=1 alone.
    const std::string name = e.substr(0, e.find('=') + 1);
    std::erase_if(envText, [&](const std::string& old) { return old.rfind(name, 0) == 0; });
    envText.push_back(e);
  }
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  const bool outputPiped = options.output == Output::Piped;
  const bool errorsPiped = options.errors == Errors::Piped;
  // -1 marks an end that was never opened, so a failure half way can close just what there is.
  int toChild[2] = {-1, -1}, fromOutput[2] = {-1, -1}, fromErrors[2] = {-1, -1};
  if (::pipe2(toChild, O_CLOEXEC) != 0 || (outputPiped && ::pipe2(fromOutput, O_CLOEXEC) != 0) ||
      (errorsPiped && ::pipe2(fromErrors, O_CLOEXEC) != 0)) {
    closeBoth(toChild);
    closeBoth(fromOutput);
    closeBoth(fromErrors);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    if (outputPiped)
      ::dup2(fromOutput[1], STDOUT_FILENO);
    else
      ::close(STDOUT_FILENO);
    if (errorsPiped)
      ::dup2(fromErrors[1], STDERR_FILENO);
    else if (options.errors == Errors::Merged && outputPiped)
      ::dup2(fromOutput[1], STDERR_FILENO);
    else if (options.errors == Errors::Merged)
      ::close(STDERR_FILENO);  // merged into a closed output
    ::close_range(3, ~0U, 0);
    // Groups go before the user id: once root is given up, the process may no longer change them.
    // A refusal ends the child with 126, a failed execve with 127.
    if (options.user) {
      const User& user = *options.user;
      if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
          ::setresuid(user.uid, user.uid, user.uid) != 0)
        ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // This side keeps the writing end to the child and the reading ends from it.
  for (int* unused : {&toChild[0], &fromOutput[1], &fromErrors[1]})
    if (*unused >= 0) ::close(*unused);
  input_ = toChild[1];
  output_ = fromOutput[0];
  errors_ = fromErrors[0];
  // After a failed fork pid_ stays negative, so signals and waits do nothing.
  if (pid_ < 0) {
    closeInput();
    for (int* fd : {&output_, &errors_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : ChildProcess(program, arguments, Options{}) {}

ChildProcess::~ChildProcess() {
  // A child not yet reaped is killed first, so one that never ends by itself cannot hold up the
  // destructor.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  closeInput();
  if (output_ >= 0) ::close(output_);
  if (errors_ >= 0) ::close(errors_);
}

bool ChildProcess::pump(int ms) {
  pollfd p[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
  // A negative descriptor is skipped by poll; with none open it only waits.
  if (::poll(p, 2, ms) > 0) {
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      // At the end of a pipe poll may report POLLHUP without POLLIN; the read then returns 0 and
      // the descriptor is closed.
      if (p[i].fd < 0 || (p[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
      if (n > 0) {
        text_.append(buf, static_cast<std::size_t>(n));
        (i == 0 ? stdout_ : stderr_).append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(p[i].fd);
        (i == 0 ? output_ : errors_) = -1;  // at its end: the program closed it or ended
      }
    }
  }
  return piped();
}

std::string ChildProcess::readLine(std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    if (const auto newline = stdout_.find('\n', lineStart_); newline != std::string::npos) {
      // With "ab", a newline and "cd" buffered, the first call returns ab and sets lineStart_ to
      // 3; cd waits for its newline.
      std::string line = stdout_.substr(lineStart_, newline - lineStart_);
      lineStart_ = newline + 1;
      return line;
    }
    if (output_ < 0 || Clock::now() >= end) return {};
    pump(msUntil(end));
  }
}

bool ChildProcess::waitForText(const std::string& part, std::chrono::milliseconds limit, std::size_t from) {
  const auto end = Clock::now() + limit;
  for (;;) {
    // Searching the gathered text again finds a part that came in two reads, such as rea and dy.
    if (text_.find(part, from) != std::string::npos) return true;
    if (!piped() || Clock::now() >= end) return false;
    pump(msUntil(end));
  }
}

void ChildProcess::closeInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void ChildProcess::signal(int number) {
  if (pid_ > 0 && !status_) ::kill(pid_, number);
}

void ChildProcess::interrupt() { signal(SIGINT); }

std::optional<int> ChildProcess::waitForEnd(std::chrono::milliseconds limit) {
  if (pid_ <= 0 || status_) return status_;
  const auto end = Clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      status_ = status;
      // What it wrote before it ended is in the pipes up to their end; a descendant that kept a
      // pipe open is not waited for long.
      const auto drained = Clock::now() + std::chrono::seconds(5);
      while (pump(msUntil(drained)) && Clock::now() < drained) {
      }
      return status_;
    }
    if (r < 0 || Clock::now() >= end) return std::nullopt;
    // Reading goes on while waiting, since a child blocked on a full pipe would never end. The 5
    // ms cap lets its exit be noticed soon.
    pump(std::min(msUntil(end), 5));
  }
}

int ChildProcess::waitForExit(std::chrono::milliseconds limit) {
  const std::optional<int> status = waitForEnd(limit);
  // A child that calls exit(3) gives 3; a signal, a timeout or a child that never started gives
  // -1.
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

}  // namespace kpx::test
