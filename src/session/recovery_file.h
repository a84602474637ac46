// The recovery file: what an editor with unsaved work keeps on disk so that a killed or crashed
// editor loses nothing, its binary format, and finding what a dead editor left behind.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "session/file_fingerprint.h"

namespace kpx::session {

// Everything needed to bring back an editor's unsaved work.
struct RecoverySnapshot {
  QString fileName;          // the project's file, or the name shown for an untitled one
  bool untitled = true;
  QByteArray projectBytes;   // exactly the bytes a save would write (kpx::project::kFileSize)
  qint32 keyCount = 0;       // 0 (none chosen), 3, 6, 8, 9 or 12
  qint32 asciiMode = 0;      // 0 or 1
  bool advancedFileOpen = false;
  qint32 draftEntry = -1;    // the entry the draft belongs to, 0..62; -1 when there is no draft
  QByteArray draft;          // the edit session's unstored typing, opaque here
  bool cellsEdited = false;  // the user typed into a cell: "清除" asks first
  // The value fields "1 ON", "OFF", "2 ON" as typed and not yet left; nullopt: the project's value.
  std::array<std::optional<QString>, 3> valueTyping;
  // The project's file on disk as it was when the work began; a save over it that is unchanged
  // does not count as overwriting another program's change.
  FileFingerprint fileOnDisk;

  bool operator==(const RecoverySnapshot&) const = default;
};

// Limits a snapshot must keep to be written or read back.
inline constexpr qsizetype kMaxFileNameUnits = 32768;  // UTF-16 code units of fileName
inline constexpr qsizetype kMaxDraftBytes = 1024 * 1024;
inline constexpr qint32 kMaxDraftEntry = 62;
inline constexpr qsizetype kMaxValueTypingUnits = 64;  // UTF-16 code units of one value field's text

// The file's layout, all integers little-endian:
//   0  magic "KPXRECOV" (8 bytes)
//   8  u32 format version (2; version 1 files are still read)
//  12  u32 flags: bit 0 untitled, bit 1 advanced file open, bit 2 cells edited (version 2), bit 3
//      the file on disk existed (version 2); other bits 0
//  16  i32 key count, i32 ASCII mode, i32 draft entry
//  28  u32 file name length in UTF-16 code units, then the name as UTF-16LE
//      u32 project length (always 13732), then the project bytes
//      u32 draft length (at most 1 MiB), then the draft bytes
//      version 2 only:
//      3 x (u32 value text length in UTF-16 code units, FFFFFFFF for none; the text as UTF-16LE)
//      i64 file size, i64 modification time in ns, u32 content hash length (0 or 32), the hash
//      SHA-256 (32 bytes) of every byte before it; nothing follows
inline constexpr char kRecoveryMagic[8] = {'K', 'P', 'X', 'R', 'E', 'C', 'O', 'V'};
inline constexpr std::uint32_t kRecoveryFormatVersion = 2;
inline constexpr std::uint32_t kFlagUntitled = 1u << 0;
inline constexpr std::uint32_t kFlagAdvancedFileOpen = 1u << 1;
inline constexpr std::uint32_t kFlagCellsEdited = 1u << 2;
inline constexpr std::uint32_t kFlagFileOnDisk = 1u << 3;
inline constexpr std::uint32_t kNoValueTyping = 0xFFFFFFFFu;
inline constexpr qsizetype kRecoveryChecksumSize = 32;

// True when every field is within the limits above.
bool isValidSnapshot(const RecoverySnapshot& snapshot);
// The file's bytes; empty when the snapshot is not valid.
QByteArray encodeRecovery(const RecoverySnapshot& snapshot);
// The snapshot, or nullopt for anything that is not exactly one valid, intact recovery file.
std::optional<RecoverySnapshot> decodeRecovery(QByteArrayView bytes);
// The largest file decodeRecovery can accept; reading a file stops there.
qsizetype maxRecoveryFileSize();

// What can still be read of a damaged or truncated recovery file: its fields front to back up to
// the first one that is cut or impossible, without trusting the checksum.
struct SalvagedRecovery {
  bool recoveryFile = false;               // it starts as a recovery file does (magic and version)
  std::optional<QString> fileName;         // the project's file name, when read whole
  std::optional<QByteArray> projectBytes;  // the 13732 bytes a save writes, when read whole
  std::optional<qint32> keyCount;          // when read and one of 0, 3, 6, 8, 9, 12
  std::optional<qint32> asciiMode;         // when read and 0 or 1
};
SalvagedRecovery salvageRecovery(QByteArrayView bytes);

// Where the editors keep their recovery files.
QString defaultRecoveryFolder();

// The recovery file of one running editor. A lock file beside it stays locked (flock) for the
// object's life: that lock tells other editors this one is alive, and the kernel frees it when
// the process dies however it dies.
class RecoveryFile {
  struct Key {};

 public:
  // Makes the folder (mode 0700) and a name of this editor's own; nullptr when the folder or the
  // lock file cannot be made.
  static std::unique_ptr<RecoveryFile> create(const QString& folder);

  RecoveryFile(Key, QString dataPath, QString lockPath, int lockFd);
  // A clean close: the data file and the lock file go.
  ~RecoveryFile();
  RecoveryFile(const RecoveryFile&) = delete;
  RecoveryFile& operator=(const RecoveryFile&) = delete;

  // Replaces the data file as a whole (temporary file, fsync, rename; mode 0600). False when the
  // snapshot is not valid or the file could not be written; the previous file then stays.
  bool write(const RecoverySnapshot& snapshot);
  // Deletes the data file (nothing unsaved any more); the lock stays held.
  void remove();
  // The editor ends with unsaved work it was told not to ask about (a signal, a logout): the data
  // file outlives this object and the next start offers it.
  void keepForNextStart() { keep_ = true; }

  const QString& dataPath() const { return dataPath_; }
  const QString& lockPath() const { return lockPath_; }

 private:
  QString dataPath_;
  QString lockPath_;
  int lockFd_ = -1;
  bool keep_ = false;
};

// A recovery file left by an editor that is gone. While the object lives it holds that file's
// lock, so no other editor offers or takes the same file.
class RecoveryCandidate {
  struct Key {};

 public:
  RecoveryCandidate(Key, QString dataPath, QString lockPath, int lockFd,
                    std::optional<RecoverySnapshot> snapshot, QDateTime writtenAt);
  // Releases the lock; the files stay for a later start.
  ~RecoveryCandidate();
  RecoveryCandidate(RecoveryCandidate&& other) noexcept;
  RecoveryCandidate& operator=(RecoveryCandidate&& other) noexcept;
  RecoveryCandidate(const RecoveryCandidate&) = delete;
  RecoveryCandidate& operator=(const RecoveryCandidate&) = delete;

  const QString& dataPath() const { return dataPath_; }
  // When the file was last written.
  const QDateTime& writtenAt() const { return writtenAt_; }
  // False when the file is damaged or not a recovery file of this format.
  bool readable() const { return snapshot_.has_value(); }
  // The unsaved work, when readable.
  const std::optional<RecoverySnapshot>& snapshot() const { return snapshot_; }
  // The file's size in bytes when it was looked at.
  qint64 fileSize() const { return fileSize_; }
  // What can be read of a file that is not readable (nullopt for a readable one).
  const std::optional<SalvagedRecovery>& salvaged() const { return salvaged_; }
  // Deletes the data file and the lock file (after restoring, or when the user declines it).
  void discard();
  // Renames the data file to `dataPath() + ".damaged"` (a name no editor offers again, kept for
  // the user to look at) and deletes the lock file; the new name, or nullopt when the rename failed
  // (the files then stay as they were).
  std::optional<QString> moveAside();

 private:
  friend std::vector<RecoveryCandidate> findOrphans(const QString& folder);
  void release();

  QString dataPath_;
  QString lockPath_;
  int lockFd_ = -1;
  std::optional<RecoverySnapshot> snapshot_;
  QDateTime writtenAt_;
  qint64 fileSize_ = 0;
  std::optional<SalvagedRecovery> salvaged_;
};

// The recovery files in `folder` whose editors are gone, oldest first. Files of running editors
// are never returned; names that are not recovery files are left alone. Lock files that dead
// editors left without data are deleted on the way.
std::vector<RecoveryCandidate> findOrphans(const QString& folder);

}  // namespace kpx::session
