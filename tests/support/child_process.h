// A program started by a test with its input and output on pipes, optionally as another user.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kpx::test {

class ChildProcess {
 public:
  struct User {
    uid_t uid;
    gid_t gid;
  };
  // Starts `program` with `arguments`; as `user` when given (the test must run as root then),
  // with `environment` ("NAME=value") added to this process's own.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               std::optional<User> user = std::nullopt, const std::vector<std::string>& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The next line the program writes, without its newline; empty when none came within `limit`.
  std::string readLine(std::chrono::milliseconds limit);
  // Closes the program's standard input: the holder lets go and ends.
  void closeInput();
  // Sends a signal.
  void signal(int number);
  // Waits until the program has ended (a signal it got or its own end); gives the wait status,
  // nothing when it did not end within `limit`.
  std::optional<int> waitForEnd(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  std::string pending_;
  bool ended_ = false;
};

}  // namespace kpx::test
