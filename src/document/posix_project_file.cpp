// The project file's POSIX file calls in one place: reading its head without blocking on a FIFO,
// and the safe save (temporary file beside the target, fsync, rename over it, fsync of the folder).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

bool writeFileAtomically(const std::string& requestedPath, std::span<const std::uint8_t> bytes,
                         std::string& error, std::optional<std::uint32_t> permissions) {
  // Saving through a symbolic link replaces the file it points to, not the link.
  std::string path = requestedPath;
  if (char* resolved = ::realpath(requestedPath.c_str(), nullptr)) {
    path = resolved;
    std::free(resolved);
  }
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : folder) + ".kpx-save-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  auto fail = [&](int code) {
    error = std::strerror(code);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) return fail(EIO);
    done += static_cast<std::size_t>(n);
  }
  // The permissions asked for, else those of the file being replaced, else the usual ones for a new file.
  const mode_t mode = [&] {
    if (permissions) return static_cast<mode_t>(*permissions & 07777);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return static_cast<mode_t>(st.st_mode & 07777);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder's entries; without this a power cut can
  // still leave the old name. Best effort: some file systems refuse fsync on a folder.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

}  // namespace kpx::project
