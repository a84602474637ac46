// bench_monitor: r7b52k-cli monitor watching a pseudo-terminal that carries 115200 baud without a
// pause, for 60 s (or the seconds given as the first argument). Prints the bytes sent and seen,
// the bytes lost, the blocks, the CPU time the monitor used and its peak memory, and the peak
// memory at a quarter of the run and at its end, which stay alike when memory is bounded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pty_pair.h"

namespace {

constexpr std::uint32_t kBaud = 115200;
constexpr double kBytesPerMs = kBaud / 10.0 / 1000.0;  // 8N1: ten bits a character

std::uint8_t patternByte(std::uint64_t i) { return static_cast<std::uint8_t>((i * 131) ^ (i >> 9)); }

// The child's peak resident memory in KiB, from /proc while it runs.
long peakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string key; status >> key;) {
    if (key == "VmHWM:") {
      long value = 0;
      status >> value;
      return value;
    }
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

// Reads the monitor's JSON lines: counts the blocks and checks every byte against the pattern.
struct Reader {
  std::string pending;
  std::uint64_t seen = 0, wrong = 0, blocks = 0;
  void feed(const char* data, std::size_t size) {
    pending.append(data, size);
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string_view line(pending.data() + start, end - start);
      const auto at = line.find("\"bytes\": \"");
      if (at == std::string_view::npos) continue;
      ++blocks;
      const std::size_t close = line.find('"', at + 10);
      for (std::size_t i = at + 10; close != std::string_view::npos && i + 1 < close; i += 3) {
        const auto value = static_cast<std::uint8_t>(std::stoul(std::string(line.substr(i, 2)), nullptr, 16));
        if (value != patternByte(seen)) ++wrong;
        ++seen;
      }
    }
    pending.erase(0, start);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  kpx::test::PtyPair pty;
  if (!pty.ok()) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return 1;
  const std::string duration = std::to_string(seconds + 3);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::execl(KPX_CLI, KPX_CLI, "monitor", "--port", pty.slavePath().c_str(), "--baud", "115200", "--json", "--duration",
            duration.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  Reader reader;
  char chunk[65536];
  // The monitor says on standard error when it watches; here its first second passes instead.
  const auto drain = [&](int ms) {
    pollfd p{out[0], POLLIN, 0};
    while (::poll(&p, 1, ms) > 0) {
      const ssize_t n = ::read(out[0], chunk, sizeof chunk);
      if (n <= 0) return false;
      reader.feed(chunk, static_cast<std::size_t>(n));
      ms = 0;
    }
    return true;
  };
  const auto openAt = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - openAt < std::chrono::seconds(1)) drain(10);

  std::uint64_t sent = 0;
  long quarterPeak = -1;
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  std::vector<std::uint8_t> bytes;
  for (auto now = start; now < end; now = std::chrono::steady_clock::now()) {
    const double ms = std::chrono::duration<double, std::milli>(now - start).count();
    const auto due = static_cast<std::uint64_t>(ms * kBytesPerMs);
    bytes.clear();
    for (; sent + bytes.size() < due;) bytes.push_back(patternByte(sent + bytes.size()));
    if (!bytes.empty() && pty.write(bytes)) sent += bytes.size();
    if (quarterPeak < 0 && now - start > std::chrono::seconds(seconds) / 4) quarterPeak = peakKiB(child);
    drain(1);
  }
  const long endPeak = peakKiB(child);
  // The monitor ends after its duration; what it printed until then is read to the end.
  while (drain(200)) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      drain(0);
      break;
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::printf("bench_monitor: %d s at %u baud 8N1 without a pause over a pseudo-terminal\n", seconds, kBaud);
  std::printf("  bytes sent            %llu\n", static_cast<unsigned long long>(sent));
  std::printf("  bytes seen            %llu (%llu differ from what was sent)\n", static_cast<unsigned long long>(reader.seen),
              static_cast<unsigned long long>(reader.wrong));
  std::printf("  bytes lost            %lld\n", static_cast<long long>(sent) - static_cast<long long>(reader.seen));
  std::printf("  blocks                %llu (4096 bytes each but the last)\n", static_cast<unsigned long long>(reader.blocks));
  std::printf("  monitor CPU           %.2f s (%.1f %% of one core)\n", cpu, 100.0 * cpu / (seconds + 3));
  std::printf("  monitor peak memory   %ld KiB at a quarter, %ld KiB at the end, %ld KiB overall\n", quarterPeak, endPeak,
              usage.ru_maxrss);
  std::printf("  monitor exit          %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return reader.seen == sent && reader.wrong == 0 ? 0 : 1;
}
