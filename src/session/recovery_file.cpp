// The recovery file's format, one editor's recovery file with its lock, and finding dead editors' files.
#include "session/recovery_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "document/output_file.h"
#include "document/project_file.h"

namespace kpx::session {

namespace {

constexpr qsizetype kMagicSize = sizeof(kRecoveryMagic);
constexpr qsizetype kProjectSize = static_cast<qsizetype>(kpx::project::kFileSize);
// Magic, version, flags, key count, ASCII mode, draft entry.
constexpr qsizetype kFixedHeaderSize = kMagicSize + 4 * 5;
constexpr std::uint32_t kKnownFlags = kFlagUntitled | kFlagAdvancedFileOpen;
constexpr std::array<qint32, 6> kKeyCounts = {0, 3, 6, 8, 9, 12};

constexpr char kDataSuffix[] = ".recovery";
constexpr char kLockSuffix[] = ".lock";
// A lock file is made under this name, locked, then renamed into place: a lock file under its
// final name is therefore always either locked or left by an editor that is gone.
constexpr char kNewLockSuffix[] = ".lock.new";

void appendU32(QByteArray& out, std::uint32_t value) {
  std::array<char, 4> bytes{};
  qToLittleEndian<quint32>(value, bytes.data());
  out.append(bytes.data(), 4);
}

void appendI32(QByteArray& out, qint32 value) { appendU32(out, static_cast<std::uint32_t>(value)); }

// Reads fields front to back and never past the end of its bytes.
class FieldReader {
 public:
  explicit FieldReader(QByteArrayView bytes) : bytes_(bytes) {}

  std::optional<QByteArrayView> take(qsizetype count) {
    if (count < 0 || count > bytes_.size() - position_) return std::nullopt;
    const QByteArrayView part = bytes_.sliced(position_, count);
    position_ += count;
    return part;
  }
  std::optional<std::uint32_t> u32() {
    const auto part = take(4);
    if (!part) return std::nullopt;
    return qFromLittleEndian<quint32>(part->data());
  }
  std::optional<qint32> i32() {
    const auto value = u32();
    if (!value) return std::nullopt;
    return static_cast<qint32>(*value);
  }
  qsizetype position() const { return position_; }

 private:
  QByteArrayView bytes_;
  qsizetype position_ = 0;
};

QByteArray sha256(QByteArrayView bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens and locks `lockPath` when no living editor holds it; -1 otherwise. The lock file is made
// when it is missing. Only a lock on the file that is still under that name counts: one that was
// deleted or replaced meanwhile belonged to an editor that has just closed.
int lockIfFree(const QString& lockPath) {
  const std::string path = localPath(lockPath);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  struct stat held {};
  struct stat named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) ||
      ::lstat(path.c_str(), &named) != 0 || !sameFile(held, named)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The whole file when it is a regular file of at most `limit` bytes.
std::optional<QByteArray> readSmallFile(const QString& path, qsizetype limit, struct stat& st) {
  const int fd = ::open(localPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) {
    ::close(fd);
    return std::nullopt;
  }
  // One byte more than fstat said shows a file that changed while it was read.
  const qsizetype expected = static_cast<qsizetype>(st.st_size);
  QByteArray bytes(expected + 1, Qt::Uninitialized);
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    got += n;
  }
  ::close(fd);
  if (got != expected) return std::nullopt;
  bytes.truncate(got);
  return bytes;
}

QDateTime modificationTime(const struct stat& st) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

}  // namespace

bool isValidSnapshot(const RecoverySnapshot& snapshot) {
  return snapshot.fileName.size() <= kMaxFileNameUnits && snapshot.projectBytes.size() == kProjectSize &&
         std::find(kKeyCounts.begin(), kKeyCounts.end(), snapshot.keyCount) != kKeyCounts.end() &&
         (snapshot.asciiMode == 0 || snapshot.asciiMode == 1) && snapshot.draftEntry >= -1 &&
         snapshot.draftEntry <= kMaxDraftEntry && snapshot.draft.size() <= kMaxDraftBytes;
}

qsizetype maxRecoveryFileSize() {
  return kFixedHeaderSize + 4 + 2 * kMaxFileNameUnits + 4 + kProjectSize + 4 + kMaxDraftBytes + kRecoveryChecksumSize;
}

QByteArray encodeRecovery(const RecoverySnapshot& snapshot) {
  if (!isValidSnapshot(snapshot)) return {};
  QByteArray out;
  out.reserve(kFixedHeaderSize + 12 + 2 * snapshot.fileName.size() + kProjectSize + snapshot.draft.size() +
              kRecoveryChecksumSize);
  out.append(kRecoveryMagic, kMagicSize);
  appendU32(out, kRecoveryFormatVersion);
  appendU32(out, (snapshot.untitled ? kFlagUntitled : 0u) | (snapshot.advancedFileOpen ? kFlagAdvancedFileOpen : 0u));
  appendI32(out, snapshot.keyCount);
  appendI32(out, snapshot.asciiMode);
  appendI32(out, snapshot.draftEntry);
  // UTF-16 keeps any name exactly, even one that is not valid Unicode.
  appendU32(out, static_cast<std::uint32_t>(snapshot.fileName.size()));
  for (const QChar unit : snapshot.fileName) {
    std::array<char, 2> bytes{};
    qToLittleEndian<quint16>(unit.unicode(), bytes.data());
    out.append(bytes.data(), 2);
  }
  appendU32(out, static_cast<std::uint32_t>(snapshot.projectBytes.size()));
  out.append(snapshot.projectBytes);
  appendU32(out, static_cast<std::uint32_t>(snapshot.draft.size()));
  out.append(snapshot.draft);
  out.append(sha256(out));
  return out;
}

std::optional<RecoverySnapshot> decodeRecovery(QByteArrayView bytes) {
  if (bytes.size() < kFixedHeaderSize + kRecoveryChecksumSize || bytes.size() > maxRecoveryFileSize())
    return std::nullopt;
  const QByteArrayView body = bytes.first(bytes.size() - kRecoveryChecksumSize);
  if (QByteArrayView(sha256(body)) != bytes.last(kRecoveryChecksumSize)) return std::nullopt;

  FieldReader reader(body);
  const auto magic = reader.take(kMagicSize);
  if (!magic || *magic != QByteArrayView(kRecoveryMagic, kMagicSize)) return std::nullopt;
  const auto version = reader.u32();
  if (!version || *version != kRecoveryFormatVersion) return std::nullopt;
  const auto flags = reader.u32();
  if (!flags || (*flags & ~kKnownFlags) != 0) return std::nullopt;

  RecoverySnapshot snapshot;
  snapshot.untitled = (*flags & kFlagUntitled) != 0;
  snapshot.advancedFileOpen = (*flags & kFlagAdvancedFileOpen) != 0;
  const auto keyCount = reader.i32();
  const auto asciiMode = reader.i32();
  const auto draftEntry = reader.i32();
  if (!keyCount || !asciiMode || !draftEntry) return std::nullopt;
  snapshot.keyCount = *keyCount;
  snapshot.asciiMode = *asciiMode;
  snapshot.draftEntry = *draftEntry;

  const auto nameUnits = reader.u32();
  if (!nameUnits || *nameUnits > static_cast<std::uint32_t>(kMaxFileNameUnits)) return std::nullopt;
  const auto name = reader.take(2 * static_cast<qsizetype>(*nameUnits));
  if (!name) return std::nullopt;
  snapshot.fileName.resize(static_cast<qsizetype>(*nameUnits));
  for (qsizetype i = 0; i < snapshot.fileName.size(); ++i)
    snapshot.fileName[i] = QChar(qFromLittleEndian<quint16>(name->data() + 2 * i));

  const auto projectSize = reader.u32();
  if (!projectSize || *projectSize != static_cast<std::uint32_t>(kProjectSize)) return std::nullopt;
  const auto project = reader.take(kProjectSize);
  if (!project) return std::nullopt;
  snapshot.projectBytes = project->toByteArray();

  const auto draftSize = reader.u32();
  if (!draftSize || *draftSize > static_cast<std::uint32_t>(kMaxDraftBytes)) return std::nullopt;
  const auto draft = reader.take(static_cast<qsizetype>(*draftSize));
  if (!draft) return std::nullopt;
  snapshot.draft = draft->toByteArray();

  if (reader.position() != body.size() || !isValidSnapshot(snapshot)) return std::nullopt;
  return snapshot;
}

QString defaultRecoveryFolder() {
  // Not the application's own data folder: that one follows the application name, which the
  // editor sets to its translated title.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/r7b52k-editor/recovery");
}

// ---- RecoveryFile ----------------------------------------------------------------------------

std::unique_ptr<RecoveryFile> RecoveryFile::create(const QString& folder) {
  if (!QDir().mkpath(folder)) return nullptr;
  const std::string localFolder = localPath(folder);
  struct stat st {};
  if (::stat(localFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::chmod(localFolder.c_str(), 0700) != 0)
    return nullptr;
  const QDir dir(folder);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const QString base = QStringLiteral("editor-%1-%2")
                             .arg(static_cast<qint64>(::getpid()))
                             .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const QString dataPath = dir.filePath(base + QLatin1String(kDataSuffix));
    const QString lockPath = dir.filePath(base + QLatin1String(kLockSuffix));
    const std::string newLock = localPath(dir.filePath(base + QLatin1String(kNewLockSuffix)));
    const int fd = ::open(newLock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    struct stat existing {};
    const bool taken = ::lstat(localPath(lockPath).c_str(), &existing) == 0 ||
                       ::lstat(localPath(dataPath).c_str(), &existing) == 0;
    if (taken || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(newLock.c_str(), localPath(lockPath).c_str()) != 0) {
      ::unlink(newLock.c_str());
      ::close(fd);
      if (taken) continue;
      return nullptr;
    }
    return std::make_unique<RecoveryFile>(Key{}, dataPath, lockPath, fd);
  }
  return nullptr;
}

RecoveryFile::RecoveryFile(Key, QString dataPath, QString lockPath, int lockFd)
    : dataPath_(std::move(dataPath)), lockPath_(std::move(lockPath)), lockFd_(lockFd) {}

RecoveryFile::~RecoveryFile() {
  // Data first: whoever finds the lock gone then finds no data either. Kept data stays for the
  // next start, which finds its lock free.
  if (!keep_) ::unlink(localPath(dataPath_).c_str());
  ::unlink(localPath(lockPath_).c_str());
  ::close(lockFd_);
}

bool RecoveryFile::write(const RecoverySnapshot& snapshot) {
  const QByteArray bytes = encodeRecovery(snapshot);
  if (bytes.isEmpty()) return false;
  std::string error;
  const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
  return kpx::output::writeWholeFile(localPath(dataPath_), view, error, 0600);
}

void RecoveryFile::remove() { ::unlink(localPath(dataPath_).c_str()); }

// ---- RecoveryCandidate -----------------------------------------------------------------------

RecoveryCandidate::RecoveryCandidate(Key, QString dataPath, QString lockPath, int lockFd,
                                     std::optional<RecoverySnapshot> snapshot, QDateTime writtenAt)
    : dataPath_(std::move(dataPath)),
      lockPath_(std::move(lockPath)),
      lockFd_(lockFd),
      snapshot_(std::move(snapshot)),
      writtenAt_(std::move(writtenAt)) {}

RecoveryCandidate::~RecoveryCandidate() { release(); }

RecoveryCandidate::RecoveryCandidate(RecoveryCandidate&& other) noexcept
    : dataPath_(std::move(other.dataPath_)),
      lockPath_(std::move(other.lockPath_)),
      lockFd_(std::exchange(other.lockFd_, -1)),
      snapshot_(std::move(other.snapshot_)),
      writtenAt_(std::move(other.writtenAt_)) {}

RecoveryCandidate& RecoveryCandidate::operator=(RecoveryCandidate&& other) noexcept {
  if (this != &other) {
    release();
    dataPath_ = std::move(other.dataPath_);
    lockPath_ = std::move(other.lockPath_);
    lockFd_ = std::exchange(other.lockFd_, -1);
    snapshot_ = std::move(other.snapshot_);
    writtenAt_ = std::move(other.writtenAt_);
  }
  return *this;
}

void RecoveryCandidate::release() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

void RecoveryCandidate::discard() {
  if (lockFd_ < 0) return;
  ::unlink(localPath(dataPath_).c_str());
  ::unlink(localPath(lockPath_).c_str());
  release();
}

std::vector<RecoveryCandidate> findOrphans(const QString& folder) {
  static const QRegularExpression recoveryName(QStringLiteral("^(editor-[0-9]{1,10}-[0-9a-f]{16})(\\.recovery|\\.lock)$"));
  std::set<QString> bases;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
    const QRegularExpressionMatch match = recoveryName.match(name);
    if (match.hasMatch()) bases.insert(match.captured(1));
  }

  std::vector<RecoveryCandidate> found;
  for (const QString& base : bases) {
    const QString dataPath = dir.filePath(base + QLatin1String(kDataSuffix));
    const QString lockPath = dir.filePath(base + QLatin1String(kLockSuffix));
    struct stat st {};
    const bool hadData = ::lstat(localPath(dataPath).c_str(), &st) == 0;
    if (!hadData && ::lstat(localPath(lockPath).c_str(), &st) != 0) continue;
    const int fd = lockIfFree(lockPath);
    if (fd < 0) continue;  // a living editor's, or another editor is looking at it right now
    // Looked at again under the lock: the editor may have closed cleanly in between.
    if (::lstat(localPath(dataPath).c_str(), &st) != 0) {
      ::unlink(localPath(lockPath).c_str());
      ::close(fd);
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      continue;
    }
    struct stat readStat = st;
    std::optional<RecoverySnapshot> snapshot;
    if (const auto bytes = readSmallFile(dataPath, maxRecoveryFileSize(), readStat)) snapshot = decodeRecovery(*bytes);
    found.emplace_back(RecoveryCandidate::Key{}, dataPath, lockPath, fd, std::move(snapshot), modificationTime(readStat));
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const RecoveryCandidate& a, const RecoveryCandidate& b) { return a.writtenAt() < b.writtenAt(); });
  return found;
}

}  // namespace kpx::session
