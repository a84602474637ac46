// Writing a file whole with the POSIX calls: a temporary file beside the target, fsync, rename over
// it, fsync of the folder; targets that are not regular files are refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "document/output_file.h"
#include "text/ui_text.h"

namespace kpx::output {

namespace {

// What a target that is not a regular file is, in words.
std::string refusal(mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? QT_TRANSLATE_NOOP("OutputFile", "資料夾")
                     : S_ISFIFO(mode) ? QT_TRANSLATE_NOOP("OutputFile", "FIFO")
                     : S_ISCHR(mode)  ? QT_TRANSLATE_NOOP("OutputFile", "字元裝置")
                     : S_ISBLK(mode)  ? QT_TRANSLATE_NOOP("OutputFile", "區塊裝置")
                     : S_ISSOCK(mode) ? QT_TRANSLATE_NOOP("OutputFile", "通訊端")
                                      : QT_TRANSLATE_NOOP("OutputFile", "特殊檔案");
  return text::arg(text::translate("OutputFile", "不是一般檔案（%1）"),
                   {text::translate("OutputFile", kind)});
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes, int& code) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      code = errno;
      return false;
    }
    if (n == 0) {
      code = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool writeWholeFile(const std::string& requestedPath, std::span<const std::uint8_t> bytes, std::string& error,
                    std::optional<std::uint32_t> permissions) {
  // Writing through a symbolic link replaces the file it points to, not the link.
  std::string path = requestedPath;
  if (char* resolved = ::realpath(requestedPath.c_str(), nullptr)) {
    path = resolved;
    std::free(resolved);
  }
  // Only a regular file is ever replaced: renaming over a device node or a FIFO would put a plain
  // file in its place (as root even /dev/null), and a folder cannot take the contents at all.
  struct stat existing {};
  bool replacing = false;
  if (::stat(path.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) {
      error = refusal(existing.st_mode);
      return false;
    }
    replacing = true;
  } else if (errno != ENOENT) {
    error = std::strerror(errno);
    return false;
  }

  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : folder) + ".r7b52k-write-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  auto fail = [&](int code, bool open) {
    error = std::strerror(code);
    if (open) ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  int code = 0;
  if (!writeAll(fd, bytes, code)) return fail(code, true);
  // The permissions asked for, else those of the file being replaced, else the usual ones for a new file.
  const mode_t mode = [&] {
    if (permissions) return static_cast<mode_t>(*permissions & 07777);
    if (replacing) return static_cast<mode_t>(existing.st_mode & 07777);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return fail(errno, true);
  // The close may report what the file system kept back until then (a full disk over NFS).
  if (::close(fd) != 0) return fail(errno, false);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno, false);
  // The rename reaches the disk with the folder's entries; without this a power cut can still
  // leave the old name. Best effort: the new contents are in place by now, and some file systems
  // refuse fsync on a folder.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

void ignoreFileSizeSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace kpx::output
