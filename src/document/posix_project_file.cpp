// The project file's POSIX file calls in one place: reading its head without blocking on a FIFO;
// the save is the programs' one way of writing a file whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "document/project_file.h"

namespace kpx::project {

ReadStatus readFileHead(const std::string& path, std::vector<std::uint8_t>& bytes) {
  return readFileHeadWithReason(path, bytes).status;
}

HeadRead readFileHeadWithReason(const std::string& path, std::vector<std::uint8_t>& bytes) {
  HeadRead result;
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  struct stat st {};
  const bool statFailed = ::fstat(fd, &st) != 0;
  if (statFailed || !S_ISREG(st.st_mode)) {
    result.error = statFailed ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    result.notRegular = result.error == 0;
    ::close(fd);
    return result;
  }
  result.size = static_cast<std::uint64_t>(st.st_size);
  bytes.resize(kFileSize);
  std::size_t got = 0;
  while (got < kFileSize) {
    const ssize_t n = ::read(fd, bytes.data() + got, kFileSize - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      ::close(fd);
      bytes.clear();
      return result;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  result.status = ReadStatus::Ok;
  return result;
}

}  // namespace kpx::project
