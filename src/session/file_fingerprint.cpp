// A file's size, modification time and SHA-256, read with POSIX calls for the nanoseconds.
#include "session/file_fingerprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <array>
#include <cerrno>
#include <optional>
#include <string>

namespace kpx::session {

namespace {

qint64 modificationNs(const struct stat& st) {
  return static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000 + static_cast<qint64>(st.st_mtim.tv_nsec);
}

// The SHA-256 of everything the descriptor reads from its start; nullopt on a read error.
std::optional<QByteArray> hashContent(int fd) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  std::array<char, 64 * 1024> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) return hash.result();
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    hash.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
  }
}

// Existence, size and time without reading the content.
FileFingerprint statOf(const std::string& path) {
  FileFingerprint print;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return print;
  print.exists = true;
  print.size = static_cast<qint64>(st.st_size);
  print.mtimeNs = modificationNs(st);
  return print;
}

}  // namespace

FileFingerprint fingerprintOf(const QString& path) {
  const std::string local = QFile::encodeName(path).toStdString();
  // O_NONBLOCK: a FIFO under the project's name must not hang the editor.
  const int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return statOf(local);  // missing, or there but unreadable: no content to compare
  FileFingerprint print;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    print.exists = true;
    print.size = static_cast<qint64>(st.st_size);
    print.mtimeNs = modificationNs(st);
    if (S_ISREG(st.st_mode)) print.sha256 = hashContent(fd).value_or(QByteArray());
  }
  ::close(fd);
  return print;
}

bool changedOnDisk(const FileFingerprint& known, const QString& path) {
  const FileFingerprint now = statOf(QFile::encodeName(path).toStdString());
  if (now.exists != known.exists) return true;
  if (!now.exists) return false;
  if (now.size != known.size || now.mtimeNs != known.mtimeNs) return true;
  return fingerprintOf(path).sha256 != known.sha256;
}

}  // namespace kpx::session
