// Saving and restoring a device's terminal settings around a command.
#include "port_state.h"

#include <fcntl.h>
#include <unistd.h>

namespace kpx::cli {

SavedPortState::SavedPortState(std::string devicePath) : path_(std::move(devicePath)) {
  const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  valid_ = ::tcgetattr(fd, &saved_) == 0;
  ::close(fd);
}

void SavedPortState::restore() {
  if (!valid_) return;
  valid_ = false;
  const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  ::tcsetattr(fd, TCSANOW, &saved_);
  ::close(fd);
}

}  // namespace kpx::cli
