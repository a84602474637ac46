// Several keypads at once: the command line's load over 1, 2, 4 and 8 simulated keypads, each its
// own simulator on its own pseudo-terminal, paced at 19200 baud. Prints each total beside the time
// of one keypad alone; it judges nothing.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device_simulator.h"
#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "multi_load.h"
#include "pty_pair.h"
#include "simulated_line.h"

namespace {

using Clock = std::chrono::steady_clock;

using Line = kpx::bench::SimulatedLine;  // paced at 19200 baud, each "OK" 100 ms after its frame
using kpx::bench::fillTable;

// One load over `count` keypads at once; the loader's own progress is kept off the figures.
double loadMs(int count, int& code) {
  std::vector<std::unique_ptr<Line>> lines;
  std::vector<std::string> ports;
  for (int i = 0; i < count; ++i) {
    lines.push_back(std::make_unique<Line>());
    ports.push_back(lines.back()->pty.slavePath());
  }
  kpx::KeyTable table;
  fillTable(table);
  kpx::project::Decoded decoded{};
  decoded.block.onValue1 = 1;
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ::dup2(quiet, STDOUT_FILENO);
  const auto start = Clock::now();
  code = kpx::cli::loadPorts(table, decoded, ports);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(quiet);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  std::printf("keypads  total ms   one keypad ms  total / one\n");
  for (int run = 0; run < runs; ++run) {
    int code = 0;
    const double one = loadMs(1, code);
    std::printf("%7d  %9.1f  %13.1f  %10.3f  (exit %d)\n", 1, one, one, 1.0, code);
    for (int count : {2, 4, 8}) {
      const double total = loadMs(count, code);
      std::printf("%7d  %9.1f  %13.1f  %10.3f  (exit %d)\n", count, total, one, total / one, code);
    }
  }
  return 0;
}
