// A program that holds a port for the tests until its standard input closes or it is killed.
// "channel <path>": through the serial channel, as the editor and the command line do;
// "exclusive <path>": a bare descriptor with the kernel's exclusive mark, as some terminal programs do.
// Prints "held <pid>" once it holds the port, or "refused <kind>" and exits with 1.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "serial/port_error.h"
#include "serial/serial_channel.h"

namespace {

void waitForEndOfInput() {
  char byte = 0;
  while (::read(STDIN_FILENO, &byte, 1) != 0) {
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: port_claim_holder channel|exclusive <path>\n");
    return 2;
  }
  const std::string mode = argv[1], path = argv[2];
  if (mode == "exclusive") {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::ioctl(fd, TIOCEXCL) != 0) {
      std::printf("refused %s\n", std::strerror(errno));
      return 1;
    }
    std::printf("held %d\n", static_cast<int>(::getpid()));
    std::fflush(stdout);
    waitForEndOfInput();
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return 0;
  }
  kpx::serial::SerialChannel channel;
  const kpx::serial::PortResult opened = channel.open(path, "COM1", kpx::serial::LineSettings{});
  if (!opened) {
    std::printf("refused %s\n", kpx::serial::errorKindName(opened.error.kind));
    return 1;
  }
  std::printf("held %d\n", static_cast<int>(::getpid()));
  std::fflush(stdout);
  waitForEndOfInput();
  channel.close();
  return 0;
}
