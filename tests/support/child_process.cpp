// Starting, talking to and ending a test's child program.
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

extern char** environ;

namespace kpx::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           std::optional<User> user, const std::vector<std::string>& environment) {
  // Everything the child needs is built before the fork: after it only system calls are made.
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; e && *e; ++e) envText.emplace_back(*e);
  for (const std::string& e : environment) {
    const std::string name = e.substr(0, e.find('=') + 1);
    std::erase_if(envText, [&](const std::string& old) { return old.rfind(name, 0) == 0; });
    envText.push_back(e);
  }
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) return;
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    // Only the pipes go with it: not the test's pseudo-terminal ends, which would make the child
    // the far end of the line too.
    ::close_range(3, ~0U, 0);
    if (user) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(user->gid, user->gid, user->gid) != 0 ||
          ::setresuid(user->uid, user->uid, user->uid) != 0)
        ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  if (pid_ < 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    return;
  }
  input_ = toChild[1];
  output_ = fromChild[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  closeInput();
  if (output_ >= 0) ::close(output_);
}

std::string ChildProcess::readLine(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (const auto newline = pending_.find('\n'); newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (output_ < 0 || left.count() <= 0) return {};
    pollfd p{output_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[256];
    const ssize_t n = ::read(output_, chunk, sizeof chunk);
    if (n > 0) pending_.append(chunk, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) return {};
  }
}

void ChildProcess::closeInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void ChildProcess::signal(int number) {
  if (pid_ > 0 && !ended_) ::kill(pid_, number);
}

std::optional<int> ChildProcess::waitForEnd(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      ended_ = true;
      return status;
    }
    if (r < 0 || std::chrono::steady_clock::now() > end) return std::nullopt;
    struct timespec ts {0, 2000000};
    nanosleep(&ts, nullptr);
  }
}

}  // namespace kpx::test
