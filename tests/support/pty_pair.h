// A pseudo-terminal pair for tests: the channel opens the slave by path, the test plays the device on the master.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <time.h>

namespace kpx::test {

class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& slavePath() const { return slavePath_; }
  int masterFd() const { return master_; }
  // The pair's own descriptor of the slave (blocking), open as long as the pair.
  int slaveFd() const { return slave_; }

  // Writes all bytes to the master (the device side).
  bool write(const std::vector<std::uint8_t>& bytes);
  // Reads from the master until `count` bytes arrived or the time limit passed.
  std::vector<std::uint8_t> read(std::size_t count, std::chrono::milliseconds limit);
  // Closes the master: the slave side sees a hang-up, as when a USB adapter is pulled.
  void closeMaster();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

// Polls `condition` every millisecond until it holds or `limit` passes; returns its last value.
template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return condition();
    struct timespec ts {0, 1000000};
    nanosleep(&ts, nullptr);
  }
  return true;
}

}  // namespace kpx::test
