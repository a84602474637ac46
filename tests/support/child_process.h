// A program started by a test: its arguments, extra environment and optionally another user; its
// standard input on a pipe; its standard output on a pipe or closed; its standard error left to
// the test's own, on a pipe of its own, or merged into standard output. What it prints is
// collected and waited for by text or by line, its end by exit code or wait status, each within a
// time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kpx::test {

inline constexpr std::chrono::milliseconds kChildLimit{20000};  // generous: the machine may be busy

class ChildProcess {
 public:
  struct User {
    uid_t uid;
    gid_t gid;
  };
  // Where standard output goes.
  enum class Output { Piped, Closed };
  // Where standard error goes: the test's own, a pipe of its own, or the standard output's pipe.
  enum class Errors { Inherited, Piped, Merged };
  struct Options {
    std::vector<std::string> environment = {};  // "NAME=value", added to this process's own
    std::optional<User> user = std::nullopt;    // the test must run as root then
    Output output = Output::Piped;
    Errors errors = Errors::Inherited;
  };

  // Starts `program` with `arguments`. Only its three standard descriptors go with it: not the
  // test's pseudo-terminal ends, which would make the child the far end of the line too.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments, const Options& options);
  // The same with the options' defaults: output piped, standard error the test's own.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Everything collected so far from both pipes, in the order it arrived.
  const std::string& text() const { return text_; }
  // What came from each of them alone.
  const std::string& standardOutput() const { return stdout_; }
  const std::string& standardError() const { return stderr_; }

  // The next line on standard output, without its newline; empty when none came within `limit`.
  std::string readLine(std::chrono::milliseconds limit);
  // True once `part` is in text() at or after `from`, waiting up to `limit` for it.
  bool waitForText(const std::string& part, std::chrono::milliseconds limit = kChildLimit, std::size_t from = 0);

  // Closes the program's standard input.
  void closeInput();
  void signal(int number);
  void interrupt();  // SIGINT, as Ctrl+C

  // Waits until the program has ended (by a signal or its own exit), collecting its output all the
  // while and to its end; gives the wait status, nothing when it did not end within `limit`.
  std::optional<int> waitForEnd(std::chrono::milliseconds limit = kChildLimit);
  // The exit code, or -1 when the program did not exit normally within `limit` (a signal that
  // ended it shows as -1 too).
  int waitForExit(std::chrono::milliseconds limit = kChildLimit);

 private:
  // Reads what has arrived on the pipes, waiting up to `ms` for something; false once both are at
  // their end (or were never open).
  bool pump(int ms);

  bool piped() const { return output_ >= 0 || errors_ >= 0; }

  pid_t pid_ = -1;
  int input_ = -1, output_ = -1, errors_ = -1;
  std::optional<int> status_;  // the wait status, once it ended
  std::size_t lineStart_ = 0;  // where readLine goes on in stdout_
  std::string text_, stdout_, stderr_;
};

}  // namespace kpx::test
