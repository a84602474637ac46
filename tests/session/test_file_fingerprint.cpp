// The file fingerprint: which changes by another program it notices before a save overwrites them.
#include "session/file_fingerprint.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace kpx::session;

namespace {

// True only when every byte was accepted. The file is closed on return, which flushes buffered
// bytes, so a modification time set afterwards is not overwritten by a late write.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Puts the file's modification time back to `mtime` (nanoseconds kept).
bool setModificationTime(const QString& path, const struct timespec& mtime) {
  // The first element is the access time, which UTIME_OMIT leaves as it is; the second is the
  // modification time.
  const struct timespec times[2] = {{0, UTIME_OMIT}, mtime};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

struct timespec modificationTime(const QString& path) {
  // Zeroed first, so a path that stat fails on gives time 0.
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mtim;
}

// Another program writing the file and putting its modification time back.
bool rewriteKeepingTime(const QString& path, const QByteArray& bytes) {
  // Read before the write, because writing moves the modification time to now.
  const struct timespec before = modificationTime(path);
  return writeFile(path, bytes) && setModificationTime(path, before);
}

}  // namespace

TEST(FileFingerprint, DescribesTheFile) {
  QTemporaryDir temp;
  const QString path = temp.filePath(QStringLiteral("door.kpx"));
  ASSERT_TRUE(writeFile(path, "abc"));
  const struct timespec mtime = {1700000000, 123456789};
  ASSERT_TRUE(setModificationTime(path, mtime));
  const FileFingerprint print = fingerprintOf(path);
  EXPECT_TRUE(print.exists);
  EXPECT_EQ(print.size, 3);
  // 1700000000 s * 10^9 + 123456789 ns; the nonzero nanoseconds show that the fraction of a second
  // is kept.
  EXPECT_EQ(print.mtimeNs, 1700000000123456789LL);
  // SHA-256 of "abc" (FIPS 180-2, appendix B.1).
  EXPECT_EQ(print.sha256.toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  // A missing file is no error: it gives the default fingerprint.
  EXPECT_EQ(fingerprintOf(temp.filePath(QStringLiteral("none.kpx"))), FileFingerprint{});
}

TEST(FileFingerprint, ChangesByAnotherProgram) {
  struct Case {
    const char* what;
    bool existedBefore;
    std::function<bool(const QString&)> change;  // false when the change itself failed
    bool changed;
  };
  // Every existing file starts as the ten bytes 0123456789. The row ending in 8 keeps size and
  // time, so only the hash can tell it apart; the row with + has 11 bytes. A new time alone counts
  // as a change, even with equal content.
  const Case cases[] = {
      {"untouched", true, [](const QString&) { return true; }, false},
      {"rewritten with the same bytes and time", true, [](const QString& p) { return rewriteKeepingTime(p, "0123456789"); }, false},
      {"same size and time, other content", true, [](const QString& p) { return rewriteKeepingTime(p, "0123456788"); }, true},
      {"longer, time put back", true, [](const QString& p) { return rewriteKeepingTime(p, "0123456789+"); }, true},
      {"only the time", true,
       [](const QString& p) {
         // A whole second, so that file systems with coarse timestamps show it too.
         struct timespec later = modificationTime(p);
         later.tv_sec += 1;
         return setModificationTime(p, later);
       },
       true},
      {"deleted", true, [](const QString& p) { return QFile::remove(p); }, true},
      {"still missing", false, [](const QString&) { return true; }, false},
      {"appeared", false, [](const QString& p) { return writeFile(p, "new"); }, true},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so no file left by an earlier one exists where a case expects
    // none.
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("door.kpx"));
    if (c.existedBefore) {
      ASSERT_TRUE(writeFile(path, "0123456789")) << c.what;
    }
    const FileFingerprint known = fingerprintOf(path);
    ASSERT_EQ(known.exists, c.existedBefore) << c.what;
    // A change that failed would leave the file as it was and make the comparison below
    // meaningless.
    ASSERT_TRUE(c.change(path)) << c.what;
    EXPECT_EQ(changedOnDisk(known, path), c.changed) << c.what;
  }
}
