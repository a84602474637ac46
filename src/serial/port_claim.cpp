// UUCP lock files in the HDB form: written whole through a temporary file and a hard link, so no
// other program ever reads a half-written one; a dead holder's file is taken over.
#include "serial/port_claim.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kpx::serial {

namespace {

// The whole of a small file; nothing when it cannot be read. Lock files are a few bytes: more
// than this is no lock file of the HDB form and reads as garbage.
std::optional<std::string> readSmallFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::array<char, 64> buffer{};
  std::size_t used = 0;
  while (used < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return std::string(buffer.data(), used);
}

bool writeAllTo(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes a new file at `path` with `text`, failing when it exists already. The text goes into a
// temporary file first, which is then linked into place whole; where the file system has no hard
// links, the file is created in place. Gives 0 or the errno of the step that failed.
int createWhole(const std::string& folder, const std::string& path, const std::string& text) {
  static std::atomic<unsigned> counter{0};
  const std::string temporary =
      folder + "/LTMP." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0 && errno == EEXIST) {
    // Left by a killed process that had our PID: ours to remove.
    ::unlink(temporary.c_str());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  }
  if (fd < 0) return errno;
  ::fchmod(fd, 0644);  // readable by every program that checks the lock, whatever the umask
  const bool written = writeAllTo(fd, text);
  ::close(fd);
  if (!written) {
    ::unlink(temporary.c_str());
    return EIO;
  }
  int result = 0;
  if (::link(temporary.c_str(), path.c_str()) != 0) {
    result = errno;
    if (result == EPERM || result == ENOTSUP || result == EXDEV) {
      const int direct = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
      if (direct < 0) {
        result = errno;
      } else {
        ::fchmod(direct, 0644);
        result = writeAllTo(direct, text) ? 0 : EIO;
        ::close(direct);
        if (result != 0) ::unlink(path.c_str());
      }
    }
  }
  ::unlink(temporary.c_str());
  return result;
}

}  // namespace

std::string lockFolder() {
  const char* folder = std::getenv(kLockFolderVariable);
  return folder && *folder ? std::string(folder) : std::string(kLockFolder);
}

std::string lockFilePath(const std::string& devicePath, const std::string& folder) {
  std::string resolved = devicePath;
  if (char* real = ::realpath(devicePath.c_str(), nullptr)) {
    resolved = real;
    std::free(real);
  }
  const auto slash = resolved.find_last_of('/');
  const std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
  if (name.empty()) return {};
  return folder + "/LCK.." + name;
}

std::string lockFileText(int pid) {
  std::string digits = std::to_string(pid);
  if (digits.size() < 10) digits.insert(0, 10 - digits.size(), ' ');
  return digits + "\n";
}

std::optional<int> lockFilePid(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  long long value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (++digits > 10) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  for (; i < text.size(); ++i)
    if (text[i] != '\n' && text[i] != '\r' && text[i] != ' ' && text[i] != '\t') return std::nullopt;
  if (digits == 0 || value <= 0 || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

bool processAlive(int pid) {
  if (pid <= 0) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::optional<int> lockFileHolder(const std::string& devicePath, const std::string& folder) {
  const std::string path = lockFilePath(devicePath, folder);
  if (path.empty()) return std::nullopt;
  const auto text = readSmallFile(path);
  if (!text) return std::nullopt;
  const auto pid = lockFilePid(*text);
  if (!pid || *pid == ::getpid() || !processAlive(*pid)) return std::nullopt;
  return pid;
}

LockFileClaim takeLockFile(const std::string& devicePath, const std::string& folder) {
  LockFileClaim claim;
  const std::string path = lockFilePath(devicePath, folder);
  if (path.empty()) return claim;
  const std::string text = lockFileText(::getpid());
  // A few rounds: another program may take or drop the file between our look and our write.
  for (int round = 0; round < 3; ++round) {
    if (const auto existing = readSmallFile(path)) {
      const auto pid = lockFilePid(*existing);
      if (pid && *pid != ::getpid() && processAlive(*pid)) {
        claim.error = errorFromErrno(EBUSY);
        claim.holderPid = *pid;
        return claim;
      }
      // Dead holder or garbage (our own PID can only be a killed predecessor's): take it over.
      if (::unlink(path.c_str()) != 0 && errno != ENOENT) return claim;
    }
    const int result = createWhole(folder, path, text);
    if (result == 0) {
      claim.path = path;
      return claim;
    }
    if (result != EEXIST) return claim;  // the folder is not ours to write: the flock alone holds
  }
  return claim;
}

void releaseLockFile(const std::string& path) {
  if (path.empty()) return;
  const auto text = readSmallFile(path);
  if (!text) return;
  if (lockFilePid(*text) == ::getpid()) ::unlink(path.c_str());
}

}  // namespace kpx::serial
