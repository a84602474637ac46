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

// Keeps an editor's unsaved work in a checksummed file and finds the files of editors that ended
// without removing theirs. Each running editor holds a flock on a lock file beside its data file;
// the kernel drops the lock when the process ends, so findOrphans takes a lock it can get as the
// sign of a dead editor. encodeRecovery and decodeRecovery must agree on the order of fields, and
// isValidSnapshot guards both. A file that does not decode goes to salvageRecovery for what can
// still be read. A candidate owns its lock until it is released, discarded, moved aside or
// destroyed.
constexpr qsizetype kMagicSize = sizeof(kRecoveryMagic);
constexpr qsizetype kProjectSize = static_cast<qsizetype>(kpx::project::kFileSize);
// Magic, version, flags, key count, ASCII mode, draft entry.
constexpr qsizetype kFixedHeaderSize = kMagicSize + 4 * 5;
// The flags each version may carry. decodeRecovery refuses any other bit, so a new flag needs a
// new version and mask.
constexpr std::uint32_t kVersion1Flags = kFlagUntitled | kFlagAdvancedFileOpen;
constexpr std::uint32_t kVersion2Flags = kVersion1Flags | kFlagCellsEdited | kFlagFileOnDisk;
constexpr qsizetype kHashSize = 32;
// 0 is a project to which no layout has been applied.
constexpr std::array<qint32, 6> kKeyCounts = {0, 3, 6, 8, 9, 12};

constexpr char kDataSuffix[] = ".recovery";
constexpr char kLockSuffix[] = ".lock";
// A lock file is made under this name, locked, then renamed into place: a lock file under its
// final name is therefore always either locked or left by an editor that is gone.
constexpr char kNewLockSuffix[] = ".lock.new";

// Numbers are little-endian whatever the machine, so the file does not depend on the host's byte
// order.
void appendU32(QByteArray& out, std::uint32_t value) {
  std::array<char, 4> bytes{};
  qToLittleEndian<quint32>(value, bytes.data());
  out.append(bytes.data(), 4);
}

// The sign survives the cast: -1 is written as FF FF FF FF, and FieldReader::i32 turns it back
// into -1.
void appendI32(QByteArray& out, qint32 value) { appendU32(out, static_cast<std::uint32_t>(value)); }

void appendI64(QByteArray& out, qint64 value) {
  std::array<char, 8> bytes{};
  qToLittleEndian<qint64>(value, bytes.data());
  out.append(bytes.data(), 8);
}

// UTF-16 keeps any text exactly, even one that is not valid Unicode.
void appendUtf16(QByteArray& out, const QString& text) {
  for (const QChar unit : text) {
    std::array<char, 2> bytes{};
    qToLittleEndian<quint16>(unit.unicode(), bytes.data());
    out.append(bytes.data(), 2);
  }
}

// Two bytes make one unit, and an odd last byte would be dropped; FieldReader::utf16 passes an
// even count.
QString utf16Of(QByteArrayView bytes) {
  QString text(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) text[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i));
  return text;
}

// Reads fields front to back and never past the end of its bytes.
class FieldReader {
 public:
  // Only a view is kept, so the bytes must outlive the reader and the views it hands out.
  explicit FieldReader(QByteArrayView bytes) : bytes_(bytes) {}

  std::optional<QByteArrayView> take(qsizetype count) {
    // Compared with what is left rather than by adding to the position, which a huge count could
    // overflow. A refused read does not move on: asking for 4 bytes with 3 left gives nullopt and
    // the 3 stay unread.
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
  std::optional<qint64> i64() {
    const auto part = take(8);
    if (!part) return std::nullopt;
    return qFromLittleEndian<qint64>(part->data());
  }
  // A UTF-16LE text of `units` code units.
  std::optional<QString> utf16(std::uint32_t units) {
    // Widened before doubling, since a 32-bit product would wrap: 0x80000000 units would become 0
    // bytes.
    const auto part = take(2 * static_cast<qsizetype>(units));
    if (!part) return std::nullopt;
    return utf16Of(*part);
  }
  qsizetype position() const { return position_; }

 private:
  QByteArrayView bytes_;
  qsizetype position_ = 0;
};

QByteArray sha256(QByteArrayView bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// An inode number is unique only within one file system, so the device must match as well.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens and locks `lockPath` when no living editor holds it; -1 otherwise. The lock file is made
// when it is missing. Only a lock on the file that is still under that name counts: one that was
// deleted or replaced meanwhile belonged to an editor that has just closed.
int lockIfFree(const QString& lockPath) {
  const std::string path = localPath(lockPath);
  // O_CREAT serves data whose lock file is missing. O_CLOEXEC keeps child programs from inheriting
  // the descriptor, since an inherited copy would keep the lock held after this process closes its
  // own.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  struct stat held {};
  struct stat named {};
  // The lock must come before the comparison. The owner may delete the file between our open and
  // our flock; the lock then succeeds on a file without a name, and only lstat, run afterwards,
  // shows that the name is gone or belongs to another file. LOCK_NB gives up at once instead of
  // waiting for a running editor.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) ||
      ::lstat(path.c_str(), &named) != 0 || !sameFile(held, named)) {
    ::close(fd);
    return -1;
  }
  // The caller now owns the descriptor; closing it gives up the lock.
  return fd;
}

// The whole file when it is a regular file of at most `limit` bytes.
std::optional<QByteArray> readSmallFile(const QString& path, qsizetype limit, struct stat& st) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; the regular-file
  // test then refuses it.
  const int fd = ::open(localPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // The size is checked before a buffer of that size is made. `st` is already filled when the file
  // is refused here, so the caller can still show its size and time.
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
      // A signal interrupted the read before any byte came; this is not a failure, so it is tried
      // again.
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    got += n;
  }
  ::close(fd);
  // For a file of 100 bytes the buffer holds 101. Getting 100 is right, 99 means the file shrank
  // and 101 that it grew, and both are refused.
  if (got != expected) return std::nullopt;
  bytes.truncate(got);
  return bytes;
}

QDateTime modificationTime(const struct stat& st) {
  // Whole milliseconds: 5 s and 250000000 ns give 5250.
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

}  // namespace

// Asked before writing and after reading, so a snapshot that the decoder would refuse is never
// written.
bool isValidSnapshot(const RecoverySnapshot& snapshot) {
  for (const std::optional<QString>& typing : snapshot.valueTyping)
    if (typing && typing->size() > kMaxValueTypingUnits) return false;
  const FileFingerprint& disk = snapshot.fileOnDisk;
  // Without a file on disk the rest of the fingerprint must be at its defaults. Version 1 files
  // pass, as decoding leaves their fingerprint untouched.
  if (!disk.exists && !(disk == FileFingerprint{})) return false;
  // An empty hash is allowed; otherwise it has the full 32 bytes of a SHA-256.
  if (!disk.sha256.isEmpty() && disk.sha256.size() != kHashSize) return false;
  return snapshot.fileName.size() <= kMaxFileNameUnits && snapshot.projectBytes.size() == kProjectSize &&
         std::find(kKeyCounts.begin(), kKeyCounts.end(), snapshot.keyCount) != kKeyCounts.end() &&
         (snapshot.asciiMode == 0 || snapshot.asciiMode == 1) && snapshot.draftEntry >= -1 &&
         snapshot.draftEntry <= kMaxDraftEntry && snapshot.draft.size() <= kMaxDraftBytes;
}

qsizetype maxRecoveryFileSize() {
  // The terms follow the order of the fields, each variable one at its limit with its 4-byte
  // length before it. A field added to encodeRecovery needs a term here, or the largest files are
  // refused when read.
  return kFixedHeaderSize + 4 + 2 * kMaxFileNameUnits + 4 + kProjectSize + 4 + kMaxDraftBytes +
         3 * (4 + 2 * kMaxValueTypingUnits) + 8 + 8 + 4 + kHashSize + kRecoveryChecksumSize;
}

QByteArray encodeRecovery(const RecoverySnapshot& snapshot) {
  // An empty result means refusal; RecoveryFile::write turns it into false.
  if (!isValidSnapshot(snapshot)) return {};
  QByteArray out;
  out.reserve(kFixedHeaderSize + 12 + 2 * snapshot.fileName.size() + kProjectSize + snapshot.draft.size() +
              kRecoveryChecksumSize);
  out.append(kRecoveryMagic, kMagicSize);
  appendU32(out, kRecoveryFormatVersion);
  appendU32(out, (snapshot.untitled ? kFlagUntitled : 0u) | (snapshot.advancedFileOpen ? kFlagAdvancedFileOpen : 0u) |
                     (snapshot.cellsEdited ? kFlagCellsEdited : 0u) | (snapshot.fileOnDisk.exists ? kFlagFileOnDisk : 0u));
  appendI32(out, snapshot.keyCount);
  appendI32(out, snapshot.asciiMode);
  appendI32(out, snapshot.draftEntry);
  // Counted in UTF-16 units, not bytes: a name of 3 units is written as 3 and then 6 bytes.
  appendU32(out, static_cast<std::uint32_t>(snapshot.fileName.size()));
  appendUtf16(out, snapshot.fileName);
  appendU32(out, static_cast<std::uint32_t>(snapshot.projectBytes.size()));
  out.append(snapshot.projectBytes);
  appendU32(out, static_cast<std::uint32_t>(snapshot.draft.size()));
  out.append(snapshot.draft);
  for (const std::optional<QString>& typing : snapshot.valueTyping) {
    // The marker keeps "no typing" apart from an empty text, which is written as length 0.
    appendU32(out, typing ? static_cast<std::uint32_t>(typing->size()) : kNoValueTyping);
    if (typing) appendUtf16(out, *typing);
  }
  appendI64(out, snapshot.fileOnDisk.size);
  appendI64(out, snapshot.fileOnDisk.mtimeNs);
  appendU32(out, static_cast<std::uint32_t>(snapshot.fileOnDisk.sha256.size()));
  out.append(snapshot.fileOnDisk.sha256);
  // The hash is computed before append changes `out`, so it covers everything from the magic on.
  // Nothing may be added after it, because the decoder takes the last bytes as the checksum.
  out.append(sha256(out));
  return out;
}

std::optional<RecoverySnapshot> decodeRecovery(QByteArrayView bytes) {
  // The lower limit must hold before the body and the checksum are cut off below, as those cuts
  // need that many bytes.
  if (bytes.size() < kFixedHeaderSize + kRecoveryChecksumSize || bytes.size() > maxRecoveryFileSize())
    return std::nullopt;
  const QByteArrayView body = bytes.first(bytes.size() - kRecoveryChecksumSize);
  // Checked before any field is read, so damage anywhere in the body refuses the whole file and no
  // field is believed on its own.
  if (QByteArrayView(sha256(body)) != bytes.last(kRecoveryChecksumSize)) return std::nullopt;

  FieldReader reader(body);
  const auto magic = reader.take(kMagicSize);
  if (!magic || *magic != QByteArrayView(kRecoveryMagic, kMagicSize)) return std::nullopt;
  const auto version = reader.u32();
  if (!version || (*version != 1 && *version != kRecoveryFormatVersion)) return std::nullopt;
  const auto flags = reader.u32();
  // A bit the version does not know refuses the file: kFlagCellsEdited in a version 1 file, for
  // example.
  if (!flags || (*flags & ~(*version == 1 ? kVersion1Flags : kVersion2Flags)) != 0) return std::nullopt;

  RecoverySnapshot snapshot;
  snapshot.untitled = (*flags & kFlagUntitled) != 0;
  snapshot.advancedFileOpen = (*flags & kFlagAdvancedFileOpen) != 0;
  snapshot.cellsEdited = (*flags & kFlagCellsEdited) != 0;
  const auto keyCount = reader.i32();
  const auto asciiMode = reader.i32();
  const auto draftEntry = reader.i32();
  if (!keyCount || !asciiMode || !draftEntry) return std::nullopt;
  snapshot.keyCount = *keyCount;
  snapshot.asciiMode = *asciiMode;
  snapshot.draftEntry = *draftEntry;

  const auto nameUnits = reader.u32();
  if (!nameUnits || *nameUnits > static_cast<std::uint32_t>(kMaxFileNameUnits)) return std::nullopt;
  const auto name = reader.utf16(*nameUnits);
  if (!name) return std::nullopt;
  snapshot.fileName = *name;

  const auto projectSize = reader.u32();
  // The size is stored but not free: anything but the one project size is refused.
  if (!projectSize || *projectSize != static_cast<std::uint32_t>(kProjectSize)) return std::nullopt;
  const auto project = reader.take(kProjectSize);
  if (!project) return std::nullopt;
  // Copied out of the view, so the snapshot does not depend on the caller's bytes. The draft and
  // the hash are treated likewise.
  snapshot.projectBytes = project->toByteArray();

  const auto draftSize = reader.u32();
  if (!draftSize || *draftSize > static_cast<std::uint32_t>(kMaxDraftBytes)) return std::nullopt;
  const auto draft = reader.take(static_cast<qsizetype>(*draftSize));
  if (!draft) return std::nullopt;
  snapshot.draft = draft->toByteArray();

  // A version 1 body ends with the draft; the value typings and the fingerprint then keep their
  // defaults.
  if (*version >= 2) {
    for (std::optional<QString>& typing : snapshot.valueTyping) {
      const auto units = reader.u32();
      if (!units) return std::nullopt;
      // The marker is no length, so it is tested before the limit, and the entry stays nullopt.
      if (*units == kNoValueTyping) continue;
      if (*units > static_cast<std::uint32_t>(kMaxValueTypingUnits)) return std::nullopt;
      typing = reader.utf16(*units);
      if (!typing) return std::nullopt;
    }
    const auto size = reader.i64();
    const auto mtime = reader.i64();
    const auto hashSize = reader.u32();
    if (!size || !mtime || !hashSize || (*hashSize != 0 && *hashSize != static_cast<std::uint32_t>(kHashSize)))
      return std::nullopt;
    const auto hash = reader.take(static_cast<qsizetype>(*hashSize));
    if (!hash) return std::nullopt;
    // Whether the file existed is kept in the flags, not beside the size and time.
    snapshot.fileOnDisk.exists = (*flags & kFlagFileOnDisk) != 0;
    snapshot.fileOnDisk.size = *size;
    snapshot.fileOnDisk.mtimeNs = *mtime;
    snapshot.fileOnDisk.sha256 = hash->toByteArray();
  }

  // Bytes left over mean the fields and the body do not agree, so the file is refused even though
  // its checksum was right.
  if (reader.position() != body.size() || !isValidSnapshot(snapshot)) return std::nullopt;
  return snapshot;
}

// Reads the same leading fields as decodeRecovery but without the checksum. Each early return
// hands back what was read up to then, so the caller must look at each field on its own.
SalvagedRecovery salvageRecovery(QByteArrayView bytes) {
  SalvagedRecovery salvaged;
  FieldReader reader(bytes);
  const auto magic = reader.take(kMagicSize);
  if (!magic || *magic != QByteArrayView(kRecoveryMagic, kMagicSize)) return salvaged;
  const auto version = reader.u32();
  if (!version || *version < 1 || *version > kRecoveryFormatVersion) return salvaged;
  // Set once the magic and a known version are read; it stays true however little can be read
  // after them.
  salvaged.recoveryFile = true;
  const auto flags = reader.u32();
  const auto keyCount = reader.i32();
  const auto asciiMode = reader.i32();
  const auto draftEntry = reader.i32();
  if (!flags || !keyCount || !asciiMode || !draftEntry) return salvaged;
  // A wrong value here is just left out: these fields have a fixed size, so the next one is still
  // found. A wrong length further down ends the reading, because the place of everything after it
  // is unknown.
  if (std::find(kKeyCounts.begin(), kKeyCounts.end(), *keyCount) != kKeyCounts.end()) salvaged.keyCount = *keyCount;
  if (*asciiMode == 0 || *asciiMode == 1) salvaged.asciiMode = *asciiMode;
  const auto nameUnits = reader.u32();
  if (!nameUnits || *nameUnits > static_cast<std::uint32_t>(kMaxFileNameUnits)) return salvaged;
  salvaged.fileName = reader.utf16(*nameUnits);
  if (!salvaged.fileName) return salvaged;
  const auto projectSize = reader.u32();
  if (!projectSize || *projectSize != static_cast<std::uint32_t>(kProjectSize)) return salvaged;
  // The project is taken whole or not at all. The draft after it is not salvaged.
  if (const auto project = reader.take(kProjectSize)) salvaged.projectBytes = project->toByteArray();
  return salvaged;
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
  // The mode is set on every start, so a folder that already existed is also closed to other
  // users. If that fails, no recovery file is made.
  if (::stat(localFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::chmod(localFolder.c_str(), 0700) != 0)
    return nullptr;
  const QDir dir(folder);
  for (int attempt = 0; attempt < 8; ++attempt) {
    // The process number in decimal and 16 hexadecimal digits, padded with zeros: process 4711
    // with the number 0x2a gives editor-4711-000000000000002a. findOrphans recognises exactly this
    // form, so both must change together.
    const QString base = QStringLiteral("editor-%1-%2")
                             .arg(static_cast<qint64>(::getpid()))
                             .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const QString dataPath = dir.filePath(base + QLatin1String(kDataSuffix));
    const QString lockPath = dir.filePath(base + QLatin1String(kLockSuffix));
    const std::string newLock = localPath(dir.filePath(base + QLatin1String(kNewLockSuffix)));
    const int fd = ::open(newLock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      // O_EXCL found the name in use, so another random one is tried; any other error would not go
      // away with a new name.
      if (errno == EEXIST) continue;
      return nullptr;
    }
    struct stat existing {};
    // rename() would silently replace a lock file already there, and data already under this name
    // belongs to another editor, so either one makes the name taken.
    const bool taken = ::lstat(localPath(lockPath).c_str(), &existing) == 0 ||
                       ::lstat(localPath(dataPath).c_str(), &existing) == 0;
    // Locked first and renamed after; the lock belongs to the open file, not to its name, and so
    // survives the rename. The other order would show other editors an unlocked lock file for a
    // moment. When the name is taken, neither step runs.
    if (taken || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(newLock.c_str(), localPath(lockPath).c_str()) != 0) {
      ::unlink(newLock.c_str());
      ::close(fd);
      if (taken) continue;
      return nullptr;
    }
    // The descriptor passes to the object, which holds the lock until its destructor closes it.
    return std::make_unique<RecoveryFile>(Key{}, dataPath, lockPath, fd);
  }
  return nullptr;
}

RecoveryFile::RecoveryFile(Key, QString dataPath, QString lockPath, int lockFd)
    : dataPath_(std::move(dataPath)), lockPath_(std::move(lockPath)), lockFd_(lockFd) {}

// The descriptor is closed last, so the lock file loses its name while still locked. An editor
// that had already opened it can then lock only a nameless file, which lockIfFree refuses.
RecoveryFile::~RecoveryFile() {
  // Data first: whoever finds the lock gone then finds no data either. Kept data stays for the
  // next start, which finds its lock free.
  if (!keep_) ::unlink(localPath(dataPath_).c_str());
  ::unlink(localPath(lockPath_).c_str());
  ::close(lockFd_);
}

bool RecoveryFile::write(const RecoverySnapshot& snapshot) {
  const QByteArray bytes = encodeRecovery(snapshot);
  // An invalid snapshot ends here, before the earlier recovery data is touched.
  if (bytes.isEmpty()) return false;
  std::string error;
  const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
  return kpx::output::writeWholeFile(localPath(dataPath_), view, error, 0600);
}

// Only the data goes. The lock stays held, so a later write() can use the same name again.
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

// The source is left with -1 and so closes nothing when destroyed. This matters when the vector in
// findOrphans grows or is sorted, which moves candidates about.
RecoveryCandidate::RecoveryCandidate(RecoveryCandidate&& other) noexcept
    : dataPath_(std::move(other.dataPath_)),
      lockPath_(std::move(other.lockPath_)),
      lockFd_(std::exchange(other.lockFd_, -1)),
      snapshot_(std::move(other.snapshot_)),
      writtenAt_(std::move(other.writtenAt_)),
      fileSize_(other.fileSize_),
      salvaged_(std::move(other.salvaged_)) {}

RecoveryCandidate& RecoveryCandidate::operator=(RecoveryCandidate&& other) noexcept {
  if (this != &other) {
    // This candidate's own lock is given up first; overwriting the descriptor would leave it open
    // and its files locked.
    release();
    dataPath_ = std::move(other.dataPath_);
    lockPath_ = std::move(other.lockPath_);
    lockFd_ = std::exchange(other.lockFd_, -1);
    snapshot_ = std::move(other.snapshot_);
    writtenAt_ = std::move(other.writtenAt_);
    fileSize_ = other.fileSize_;
    salvaged_ = std::move(other.salvaged_);
  }
  return *this;
}

// Closing gives up the lock but leaves both files, so a later search finds them again. The -1
// makes a second call harmless.
void RecoveryCandidate::release() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

void RecoveryCandidate::discard() {
  // Without the lock the files may already be in another editor's hands, so nothing is deleted.
  if (lockFd_ < 0) return;
  ::unlink(localPath(dataPath_).c_str());
  ::unlink(localPath(lockPath_).c_str());
  release();
}

std::optional<QString> RecoveryCandidate::moveAside() {
  if (lockFd_ < 0) return std::nullopt;
  // The added ending no longer fits the name pattern in findOrphans, so the file is kept but not
  // offered again.
  const QString aside = dataPath_ + QStringLiteral(".damaged");
  // If the rename fails, the lock and both files stay as they were, and the candidate can still be
  // discarded or tried again.
  if (::rename(localPath(dataPath_).c_str(), localPath(aside).c_str()) != 0) return std::nullopt;
  ::unlink(localPath(lockPath_).c_str());
  release();
  return aside;
}

std::vector<RecoveryCandidate> findOrphans(const QString& folder) {
  // Both endings lead to the same captured base. The anchors keep out unfinished ".lock.new" files
  // and those moved aside as ".damaged".
  static const QRegularExpression recoveryName(QStringLiteral("^(editor-[0-9]{1,10}-[0-9a-f]{16})(\\.recovery|\\.lock)$"));
  // A set, so an editor's data file and lock file count once; it also gives the bases a fixed
  // order.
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
    // Both files have gone since the folder was listed. Going on would make lockIfFree create a
    // new lock file for nothing.
    if (!hadData && ::lstat(localPath(lockPath).c_str(), &st) != 0) continue;
    const int fd = lockIfFree(lockPath);
    if (fd < 0) continue;  // a living editor's, or another editor is looking at it right now
    // Looked at again under the lock: the editor may have closed cleanly in between.
    if (::lstat(localPath(dataPath).c_str(), &st) != 0) {
      ::unlink(localPath(lockPath).c_str());
      ::close(fd);
      // A lock file without data holds nothing to recover, so it was removed above rather than
      // reported.
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      continue;
    }
    // Starts from the lstat above because readSmallFile leaves it untouched when the file cannot
    // be opened; the candidate then still has a size and a time.
    struct stat readStat = st;
    std::optional<RecoverySnapshot> snapshot;
    std::optional<SalvagedRecovery> salvaged;
    const std::optional<QByteArray> bytes = readSmallFile(dataPath, maxRecoveryFileSize(), readStat);
    if (bytes) snapshot = decodeRecovery(*bytes);
    // A damaged file is named to the user with what can still be read of it, never passed over.
    if (!snapshot) salvaged = bytes ? salvageRecovery(*bytes) : SalvagedRecovery{};
    // The candidate takes over the descriptor, so the lock is held while the user decides and no
    // other editor can offer the same file. The reference is used only before the next
    // emplace_back, which may move the elements.
    RecoveryCandidate& candidate = found.emplace_back(RecoveryCandidate::Key{}, dataPath, lockPath, fd,
                                                      std::move(snapshot), modificationTime(readStat));
    candidate.fileSize_ = static_cast<qint64>(readStat.st_size);
    candidate.salvaged_ = std::move(salvaged);
  }
  // Oldest first; files with the same time keep the order of their bases.
  std::stable_sort(found.begin(), found.end(),
                   [](const RecoveryCandidate& a, const RecoveryCandidate& b) { return a.writtenAt() < b.writtenAt(); });
  return found;
}

}  // namespace kpx::session
