// The recovery file: its byte layout, what a read refuses, whole-file writes, and what a killed
// editor leaves for the next one (a child process killed with SIGKILL).
#include "session/recovery_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "document/project_file.h"

using namespace kpx::session;

namespace {

// Checks recovery files from two sides: as bytes, and as files in a folder that several editors
// share. Layout builds an image by hand without using the encoder, and the format tests compare
// encodeRecovery() and decodeRecovery() with it, then change one field or byte at a time and
// expect a refusal. The folder tests let RecoveryFile write and lock, and findOrphans() look for
// files no running editor holds. The kill tests need a real second process, because destroying a
// RecoveryFile cleans up after itself. The salvage tests cover what can be taken from files that
// decoding refuses.
constexpr qsizetype kProjectSize = static_cast<qsizetype>(kpx::project::kFileSize);

// Neighbouring bytes differ by 7 modulo 256, so a project read from a shifted position does not
// compare equal. With seed 3 the bytes start 3, 10, 17; index 36 gives 255 and index 37 wraps to
// 6.
QByteArray projectPattern(int seed) {
  QByteArray bytes(kProjectSize, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((7 * i + seed) & 0xFF);
  return bytes;
}

// Nearly every field is set to something other than its default, so that a field lost in encoding
// shows up in the comparison. It must stay in step with namedLayout(), which spells out the same
// values as bytes.
RecoverySnapshot namedSnapshot() {
  RecoverySnapshot s;
  s.fileName = QStringLiteral("/home/user/門禁.kpx");
  s.untitled = false;
  s.projectBytes = projectPattern(3);
  s.keyCount = 12;
  s.asciiMode = 1;
  s.advancedFileOpen = true;
  s.draftEntry = 62;
  // The explicit length of 10 keeps the zero byte inside the draft; without it the array would end
  // after "typing".
  s.draft = QByteArray("\x01\x02typing\x00\xFF", 10);
  s.cellsEdited = true;
  // Three different states: a typed text, no typing at all, and typing that is empty. The last two
  // must not become the same thing in the file.
  s.valueTyping = {QStringLiteral("12"), std::nullopt, QString()};
  s.fileOnDisk = {true, 13732, 1234567890123456789, QByteArray(32, '\xAB')};
  return s;
}

// Lowest byte first: 12 in 4 bytes becomes 0C 00 00 00. Signed values are cast by the caller, so
// -1 comes out as all FF bytes.
void appendLe(QByteArray& out, quint64 v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The file as the layout describes it, built field by field. Each field is kept raw so that a
// test can put any value into it.
struct Layout {
  // Lengths and contents are separate members and nothing ties them together. A test that wants a
  // well-formed field has to change both; a test that wants a lying length changes only one.
  QByteArray magic = QByteArrayLiteral("KPXRECOV");
  quint32 version = 2;
  quint32 flags = 0;
  qint32 keyCount = 0;
  qint32 asciiMode = 0;
  // -1 stands for no draft and is stored as FF FF FF FF.
  qint32 draftEntry = -1;
  quint32 nameUnits = 0;
  QByteArray nameUtf16;
  quint32 projectLength = kProjectSize;
  QByteArray project = projectPattern(0);
  quint32 draftLength = 0;
  QByteArray draft;
  // Version 2 on: the three value fields' typing, then the file on disk.
  std::array<quint32, 3> valueUnits{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  std::array<QByteArray, 3> valueUtf16;
  qint64 diskSize = 0;
  qint64 diskMtimeNs = 0;
  quint32 hashLength = 0;
  QByteArray hash;
  // A byte put here is hashed like the rest, so the checksum matches and only a check for leftover
  // data can refuse the file.
  QByteArray beforeChecksum;  // extra bytes the checksum still covers

  // Writes the members in file order and ends with the SHA-256 of everything before it. Because
  // the checksum is computed last, any field may hold a wrong value and the image still passes the
  // checksum test.
  QByteArray bytes() const {
    QByteArray out = magic;
    // The 8 magic bytes and the first five numbers make up the 28-byte header; the sixth number is
    // the length of the name that follows.
    for (quint32 v : {version, flags, static_cast<quint32>(keyCount), static_cast<quint32>(asciiMode),
                      static_cast<quint32>(draftEntry), nameUnits}) {
      for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((v >> shift) & 0xFF));
    }
    out.append(nameUtf16);
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((projectLength >> shift) & 0xFF));
    out.append(project);
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((draftLength >> shift) & 0xFF));
    out.append(draft);
    // Versions 0 and 1 end after the draft, so the members below are ignored for them even when
    // they are filled in.
    if (version >= 2) {
      for (std::size_t i = 0; i < 3; ++i) {
        appendLe(out, valueUnits[i], 4);
        out.append(valueUtf16[i]);
      }
      appendLe(out, static_cast<quint64>(diskSize), 8);
      appendLe(out, static_cast<quint64>(diskMtimeNs), 8);
      appendLe(out, hashLength, 4);
      out.append(hash);
    }
    out.append(beforeChecksum);
    // The hash is taken of the buffer as it stands before the append, so the checksum does not
    // cover itself.
    out.append(QCryptographicHash::hash(out, QCryptographicHash::Sha256));
    return out;
  }
};

// namedSnapshot() as the layout has it.
Layout namedLayout() {
  Layout l;
  // Bit 1 would mean untitled and is left clear. The sum is 14.
  l.flags = 2 | 4 | 8;  // advanced file open, not untitled, cells edited, the file existed
  l.keyCount = 12;
  l.asciiMode = 1;
  l.draftEntry = 62;
  const char16_t name[] = u"/home/user/門禁.kpx";
  // The array includes the closing zero, which is not part of the name: 18 elements give 17 units,
  // or 34 bytes.
  l.nameUnits = static_cast<quint32>(std::size(name) - 1);
  for (std::size_t i = 0; i + 1 < std::size(name); ++i) {
    // Low byte, then high byte of each unit, whatever the byte order of the machine running the
    // test.
    l.nameUtf16.append(static_cast<char>(name[i] & 0xFF));
    l.nameUtf16.append(static_cast<char>(name[i] >> 8));
  }
  l.project = projectPattern(3);
  l.draftLength = 10;
  l.draft = QByteArray("\x01\x02typing\x00\xFF", 10);
  l.valueUnits = {2, 0xFFFFFFFF, 0};
  // "12" as two UTF-16 units. The literal is split because "\02" in one piece would be read as a
  // single octal escape.
  l.valueUtf16[0] = QByteArray("1\0" "2\0", 4);
  l.diskSize = 13732;
  l.diskMtimeNs = 1234567890123456789;
  l.hashLength = 32;
  l.hash = QByteArray(32, '\xAB');
  return l;
}

// A file that cannot be opened gives an empty array, which decodeRecovery() refuses. Callers
// therefore see a missing file as a failed decode.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden and system entries are included so that a leftover of any such kind shows up in the
// comparison. Folders are not listed; sorting by name makes the result comparable with a fixed
// list.
QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

// ---- Format -------------------------------------------------------------------------------------

TEST(RecoveryFormat, EncodesTheLiteralLayout) {
  const QByteArray image = namedLayout().bytes();
  // 28 header bytes, the name's length and 17 UTF-16 units, the project's length and bytes, the
  // draft's length and bytes, the value typing ("12", none, empty), the file's size, time, hash
  // length and hash, SHA-256.
  ASSERT_EQ(image.size(), 28 + 4 + 2 * 17 + 4 + 13732 + 4 + 10 + (4 + 4) + 4 + 4 + 8 + 8 + 4 + 32 + 32);
  EXPECT_EQ(encodeRecovery(namedSnapshot()), image);
  EXPECT_EQ(decodeRecovery(image), namedSnapshot());

  // The other extreme: apart from the untitled flag and the project, everything stays at its
  // default. This holds the defaults of RecoverySnapshot to those of Layout, such as draft entry
  // -1 and no value typing.
  Layout untitled;
  untitled.flags = 1;
  RecoverySnapshot s;
  s.fileName.clear();
  s.untitled = true;
  s.projectBytes = projectPattern(0);
  EXPECT_EQ(encodeRecovery(s), untitled.bytes());
  EXPECT_EQ(decodeRecovery(untitled.bytes()), s);
}

// A file an earlier editor wrote: no value typing, no cells-edited flag, no file on disk.
TEST(RecoveryFormat, Version1FilesAreStillRead) {
  Layout l = namedLayout();
  l.version = 1;
  // Only the advanced flag stays, since the bits 4 and 8 belong to version 2.
  l.flags = 2;
  const QByteArray image = l.bytes();
  ASSERT_EQ(image.size(), 28 + 4 + 2 * 17 + 4 + 13732 + 4 + 10 + 32);
  // What version 1 cannot store has to come back as the defaults, not as leftovers or a refusal.
  RecoverySnapshot expected = namedSnapshot();
  expected.cellsEdited = false;
  expected.valueTyping = {};
  expected.fileOnDisk = {};
  EXPECT_EQ(decodeRecovery(image), expected);
  // Written again, it is a version 2 file.
  const QByteArray again = encodeRecovery(expected);
  // The version sits in bytes 8 to 11, right after the magic, so the image must have at least 12
  // bytes before it is looked at.
  ASSERT_GE(again.size(), 12);
  EXPECT_EQ(again.mid(8, 4), QByteArray("\x02\0\0\0", 4));
}

// Each case starts from a fresh namedSnapshot() and takes one value to the edge of what is
// allowed. Together with the next test it fixes the limits from both sides: a draft of 1 MiB
// passes and one byte more does not.
TEST(RecoveryFormat, RoundTripAtTheLimits) {
  struct Case {
    const char* what;
    std::function<void(RecoverySnapshot&)> change;
  };
  // The lone surrogate is not valid Unicode and would not survive a conversion through UTF-8; it
  // passes because the name is stored as raw UTF-16 units. In the last case the file exists with
  // its size and time but without a hash, so a hash may have 0 or 32 bytes.
  const Case cases[] = {
      {"largest draft", [](RecoverySnapshot& s) { s.draft = QByteArray(1024 * 1024, '\x5A'); }},
      {"longest name", [](RecoverySnapshot& s) { s.fileName = QString(32768, QChar(u'名')); }},
      {"lone surrogate kept as it is", [](RecoverySnapshot& s) { s.fileName = QString(QChar(0xD800)) + QStringLiteral("x"); }},
      {"no draft, no keypad", [](RecoverySnapshot& s) { s.draftEntry = -1; s.draft.clear(); s.keyCount = 0; }},
      {"entry 0, three keys, not advanced", [](RecoverySnapshot& s) { s.draftEntry = 0; s.keyCount = 3; s.advancedFileOpen = false; }},
      {"longest value texts", [](RecoverySnapshot& s) { s.valueTyping = {QString(64, u'9'), QString(64, u'0'), QString(64, u'x')}; }},
      {"no file on disk", [](RecoverySnapshot& s) { s.fileOnDisk = {}; }},
      {"file on disk not read", [](RecoverySnapshot& s) { s.fileOnDisk.sha256.clear(); }},
  };
  for (const Case& c : cases) {
    RecoverySnapshot s = namedSnapshot();
    c.change(s);
    const QByteArray bytes = encodeRecovery(s);
    // encodeRecovery() reports a refusal by returning an empty array, so this has to be settled
    // before the size and the content mean anything.
    ASSERT_FALSE(bytes.isEmpty()) << c.what;
    EXPECT_LE(bytes.size(), maxRecoveryFileSize()) << c.what;
    EXPECT_EQ(decodeRecovery(bytes), s) << c.what;
  }
}

// The encoder holds to the same ranges as the decoder, so it does not write a file that could not
// be read back.
TEST(RecoveryFormat, SnapshotsOutOfRangeAreNotWritten) {
  struct Case {
    const char* what;
    std::function<void(RecoverySnapshot&)> change;
  };
  // Just past each limit: 32769 name units, 65 units of value text, entry 63. The last case keeps
  // size, time and hash while saying that no file exists; without a file those must be empty as
  // well.
  const Case cases[] = {
      {"project one byte short", [](RecoverySnapshot& s) { s.projectBytes.chop(1); }},
      {"project one byte long", [](RecoverySnapshot& s) { s.projectBytes.append('\0'); }},
      {"no project", [](RecoverySnapshot& s) { s.projectBytes.clear(); }},
      {"key count 7", [](RecoverySnapshot& s) { s.keyCount = 7; }},
      {"key count -3", [](RecoverySnapshot& s) { s.keyCount = -3; }},
      {"ASCII mode 2", [](RecoverySnapshot& s) { s.asciiMode = 2; }},
      {"draft entry 63", [](RecoverySnapshot& s) { s.draftEntry = 63; }},
      {"draft entry -2", [](RecoverySnapshot& s) { s.draftEntry = -2; }},
      {"draft over 1 MiB", [](RecoverySnapshot& s) { s.draft = QByteArray(1024 * 1024 + 1, 'x'); }},
      {"name too long", [](RecoverySnapshot& s) { s.fileName = QString(32769, QChar(u'a')); }},
      {"value text too long", [](RecoverySnapshot& s) { s.valueTyping[1] = QString(65, u'1'); }},
      {"hash of 31 bytes", [](RecoverySnapshot& s) { s.fileOnDisk.sha256.chop(1); }},
      {"a size without a file", [](RecoverySnapshot& s) { s.fileOnDisk.exists = false; }},
  };
  for (const Case& c : cases) {
    RecoverySnapshot s = namedSnapshot();
    c.change(s);
    EXPECT_TRUE(encodeRecovery(s).isEmpty()) << c.what;
  }
}

// Every case must make decodeRecovery() return nothing. Field cases go through with(), which keeps
// the checksum right, and byte cases through damaged(), which leaves the old checksum in place.
// Mixing them up would let the checksum hide a missing field check.
TEST(RecoveryFormat, DamagedOrForeignFilesAreRefused) {
  struct Case {
    const char* what;
    std::function<QByteArray()> bytes;
  };
  // Changes a field of the named layout; the checksum is made to match, so the field check refuses.
  auto with = [](std::function<void(Layout&)> change) {
    // The change is copied into the returned lambda because it is run later, in the loop below,
    // when the parameter no longer exists.
    return [change] {
      Layout l = namedLayout();
      change(l);
      return l.bytes();
    };
  };
  // Changes the finished bytes; the checksum no longer matches.
  auto damaged = [](std::function<void(QByteArray&)> change) {
    return [change] {
      QByteArray b = namedLayout().bytes();
      change(b);
      return b;
    };
  };
  // Some lengths are picked for their arithmetic. 0x7FFFFFFF name units doubled to bytes give
  // 0xFFFFFFFE, which is -2 in signed 32 bits. A name length one too high swallows two bytes of
  // the project's length, and the next four bytes, 00 00 03 0A, then read as a length of
  // 0x0A030000.
  const Case cases[] = {
      {"nothing", [] { return QByteArray(); }},
      {"only the magic", [] { return QByteArrayLiteral("KPXRECOV"); }},
      {"wrong magic", with([](Layout& l) { l.magic = QByteArrayLiteral("KPXRECOW"); })},
      {"a project file instead", [] { return projectPattern(3); }},
      {"version 0", with([](Layout& l) { l.version = 0; })},
      {"version 3", with([](Layout& l) { l.version = 3; })},
      {"unknown flag", with([](Layout& l) { l.flags |= 16; })},
      {"version 1 with a version 2 flag", [] {
         // Flag 4 is fine in version 2, so this checks that the permitted flags depend on the
         // version.
         Layout l;
         l.version = 1;
         l.flags = 4;
         return l.bytes();
       }},
      {"value text over the limit", with([](Layout& l) {
         // 65 units and 130 bytes agree with each other, so it is the limit of 64 that refuses the
         // text and not a mismatch.
         l.valueUnits[1] = 65;
         l.valueUtf16[1] = QByteArray(130, 'a');
       })},
      {"value text longer than the file", with([](Layout& l) { l.valueUnits[2] = 0x7FFFFFFE; })},
      {"hash length 31", with([](Layout& l) {
         l.hashLength = 31;
         l.hash.chop(1);
       })},
      {"hash without a file", with([](Layout& l) { l.flags &= ~8u; })},
      {"key count 5", with([](Layout& l) { l.keyCount = 5; })},
      {"ASCII mode -1", with([](Layout& l) { l.asciiMode = -1; })},
      {"draft entry 63", with([](Layout& l) { l.draftEntry = 63; })},
      {"draft entry -2", with([](Layout& l) { l.draftEntry = -2; })},
      {"name longer than the file", with([](Layout& l) { l.nameUnits = 0x7FFFFFFF; })},
      {"name over the limit", with([](Layout& l) {
         // Again length and data match, leaving only the limit of 32768 units to object.
         l.nameUnits = 32769;
         l.nameUtf16 = QByteArray(2 * 32769, 'a');
       })},
      {"name length off by one", with([](Layout& l) { l.nameUnits += 1; })},
      {"project length 13731", with([](Layout& l) {
         // The stored length describes the data correctly; it is refused because a project has
         // exactly 13732 bytes.
         l.projectLength = 13731;
         l.project.chop(1);
       })},
      {"project length 13733", with([](Layout& l) {
         l.projectLength = 13733;
         l.project.append('\0');
       })},
      {"draft longer than the file", with([](Layout& l) { l.draftLength = 0xFFFFFFFF; })},
      {"draft over 1 MiB", with([](Layout& l) {
         // One byte past the largest draft, with all of its bytes present.
         l.draftLength = 1024 * 1024 + 1;
         l.draft = QByteArray(1024 * 1024 + 1, 'd');
       })},
      {"trailing byte under the checksum", with([](Layout& l) { l.beforeChecksum = QByteArrayLiteral("X"); })},
      {"trailing byte after the checksum", damaged([](QByteArray& b) { b.append('\0'); })},
      {"last byte missing", damaged([](QByteArray& b) { b.chop(1); })},
      {"checksum missing", damaged([](QByteArray& b) { b.chop(32); })},
      {"cut in the header", damaged([](QByteArray& b) { b.truncate(20); })},
      {"cut in the project", damaged([](QByteArray& b) { b.truncate(5000); })},
      {"project byte flipped", damaged([](QByteArray& b) { b[200] = static_cast<char>(b[200] ^ 0x01); })},
      {"checksum byte flipped", damaged([](QByteArray& b) { b[b.size() - 1] = static_cast<char>(b[b.size() - 1] ^ 0x80); })},
      {"larger than any recovery file", [] { return QByteArray(maxRecoveryFileSize() + 1, '\0'); }},
  };
  for (const Case& c : cases) EXPECT_FALSE(decodeRecovery(c.bytes()).has_value()) << c.what;
  // The unchanged layout itself is accepted, so each refusal above is the change's doing.
  EXPECT_TRUE(decodeRecovery(namedLayout().bytes()).has_value());
}

// Cuts the image at each length from 0 to 13915, which includes every field boundary, where the
// part that is left looks complete in itself. The view avoids copying the image for each length.
TEST(RecoveryFormat, EveryShorterPrefixIsRefused) {
  const QByteArray image = namedLayout().bytes();
  for (qsizetype length = 0; length < image.size(); ++length)
    ASSERT_FALSE(decodeRecovery(QByteArrayView(image).first(length)).has_value()) << length;
}

// ---- One editor's file --------------------------------------------------------------------------

TEST(RecoveryFileTest, WritesWholeFilesOwnerOnly) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  // Neither folder exists yet, so create() has to make the parent too.
  const QString folder = temp.filePath(QStringLiteral("nested/recovery"));
  auto file = RecoveryFile::create(folder);
  ASSERT_TRUE(file);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  RecoverySnapshot small = namedSnapshot();
  RecoverySnapshot large = namedSnapshot();
  // Half a mebibyte larger than the other snapshot, so a write in place would leave a cut or mixed
  // file for the reader to find.
  large.draft = QByteArray(512 * 1024, 'L');
  ASSERT_TRUE(file->write(small));
  ASSERT_EQ(::stat(QFile::encodeName(file->dataPath()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A reader beside the writer only ever sees a whole file, never a mix or a cut one.
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::atomic<int> broken{0};
  std::thread reader([&] {
    while (!done.load()) {
      const auto back = decodeRecovery(readAll(file->dataPath()));
      // A missing file counts as broken too, since readAll() then returns nothing. Replacing the
      // file must therefore leave no moment without one.
      if (!back || (*back != small && *back != large)) ++broken;
      ++reads;
    }
  });
  // Starts with the large snapshot at i = 0 and ends with the small one at i = 59, which is what
  // the checks after the loop expect.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(file->write(i % 2 ? small : large));
  done.store(true);
  reader.join();
  EXPECT_EQ(broken.load(), 0) << "of " << reads.load() << " reads";
  EXPECT_EQ(decodeRecovery(readAll(file->dataPath())), small);

  // A snapshot that cannot be written leaves the last one.
  RecoverySnapshot wrong = large;
  wrong.projectBytes.chop(1);
  EXPECT_FALSE(file->write(wrong));
  EXPECT_EQ(decodeRecovery(readAll(file->dataPath())), small);
  // Only the data file and the lock file are there.
  EXPECT_EQ(filesIn(folder).size(), 2);
}

// Two ways for the data file to go: remove() while the editor runs on, and the destructor when it
// closes.
TEST(RecoveryFileTest, RemoveKeepsTheLockAndACleanCloseLeavesNothing) {
  QTemporaryDir temp;
  auto file = RecoveryFile::create(temp.path());
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->write(namedSnapshot()));
  EXPECT_TRUE(QFile::exists(file->dataPath()));
  // The work has been saved, but the editor is still running. Its lock stays, and the same object
  // can write again.
  file->remove();
  EXPECT_FALSE(QFile::exists(file->dataPath()));
  EXPECT_TRUE(QFile::exists(file->lockPath()));
  ASSERT_TRUE(file->write(namedSnapshot()));  // unsaved work again
  // Two editors at once: two names of their own.
  auto second = RecoveryFile::create(temp.path());
  ASSERT_TRUE(second);
  EXPECT_NE(second->dataPath(), file->dataPath());
  EXPECT_NE(second->lockPath(), file->lockPath());
  // Destroying the object is the clean close. The first editor has a data file again at this point
  // and the second never wrote one; both must leave the folder empty.
  file.reset();
  second.reset();
  EXPECT_EQ(filesIn(temp.path()), QStringList());
}

// The holder and the search are in the same process here, so the lock has to count as taken even
// then. Looking twice shows that the first look neither released the lock nor removed the file.
TEST(RecoveryFileTest, ARunningEditorsFileIsNeverAnOrphan) {
  QTemporaryDir temp;
  auto file = RecoveryFile::create(temp.path());
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->write(namedSnapshot()));
  EXPECT_TRUE(findOrphans(temp.path()).empty());
  // Still there and still locked after the look.
  EXPECT_TRUE(QFile::exists(file->dataPath()));
  EXPECT_TRUE(findOrphans(temp.path()).empty());
}

// findOrphans() goes by the name first and the content second: a valid image under a wrong name is
// not offered, while nonsense under a right name is, as an unreadable candidate.
TEST(RecoveryFileTest, GarbageInTheFolderIsLeftAlone) {
  QTemporaryDir temp;
  const QDir dir(temp.path());
  // The accepted form is a decimal number and sixteen hex digits between "editor-" and
  // ".recovery"; "xyz" in a name below does not fit it.
  const QString base = QStringLiteral("editor-123-00000000000000ab");
  // The file closes when the lambda returns, so its bytes are on disk before the search starts.
  auto put = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  put(QStringLiteral("notes.txt"), "hello");
  put(QStringLiteral("editor-1-xyz.recovery"), namedLayout().bytes());       // not a name of ours
  put(QStringLiteral("editor-1-00000000000000ab.recovery.tmp"), "partial");  // not a name of ours
  put(base + QStringLiteral(".recovery"), "not a recovery file");            // ours, damaged
  {
    QFile huge(dir.filePath(QStringLiteral("editor-124-00000000000000ac.recovery")));  // ours, too large
    // resize() makes the file one byte too large without having to write the content.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(maxRecoveryFileSize() + 1));
  }
  put(QStringLiteral("editor-7-0000000000000007.lock"), "");                 // a dead editor's lock, no data
  ASSERT_TRUE(dir.mkdir(QStringLiteral("editor-8-0000000000000008.recovery")));  // a folder under our name
  // A link under a fitting name must be neither followed nor removed; otherwise discarding it
  // could touch a file that belongs to somebody else.
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("notes.txt")), dir.filePath(QStringLiteral("editor-9-0000000000000009.recovery"))));

  std::vector<RecoveryCandidate> found = findOrphans(temp.path());
  ASSERT_EQ(found.size(), 2u);
  QStringList offered;
  for (RecoveryCandidate& candidate : found) {
    offered << QFileInfo(candidate.dataPath()).fileName();
    EXPECT_FALSE(candidate.readable());
    EXPECT_FALSE(candidate.snapshot().has_value());
    // Discarding has to work for unreadable candidates as well, or a damaged file would be offered
    // at each start.
    candidate.discard();
  }
  // Sorted here so that the test does not depend on the order in which findOrphans() returns its
  // candidates.
  offered.sort();
  EXPECT_EQ(offered, (QStringList{base + QStringLiteral(".recovery"), QStringLiteral("editor-124-00000000000000ac.recovery")}));
  // The candidates are destroyed before the folder is listed, so the list shows what remains once
  // nobody holds any of them.
  found.clear();

  // The damaged files and the stale lock went; everything else is as it was.
  EXPECT_EQ(filesIn(temp.path()),
            (QStringList{QStringLiteral("editor-1-00000000000000ab.recovery.tmp"), QStringLiteral("editor-1-xyz.recovery"),
                         QStringLiteral("editor-9-0000000000000009.recovery"), QStringLiteral("notes.txt")}));
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("editor-8-0000000000000008.recovery"))).isDir());
  EXPECT_EQ(readAll(dir.filePath(QStringLiteral("notes.txt"))), "hello");
  // A folder that is not there has nothing in it.
  EXPECT_TRUE(findOrphans(temp.filePath(QStringLiteral("missing"))).empty());
}

// ---- A killed editor ----------------------------------------------------------------------------

namespace {

// A child process that plays an editor: makes its recovery file, writes the snapshot, says so on
// the pipe, and waits to be killed.
pid_t startEditorChild(const QString& folder, const RecoverySnapshot& snapshot, int& readyFd) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    // The object stays in scope for as long as the child lives, so the lock is held until the
    // kill.
    auto file = RecoveryFile::create(folder);
    // One byte for the outcome: W only if the file was both created and written, F otherwise. It
    // is sent after the write, so a parent that has read it knows the data file is complete.
    const char status = file && file->write(snapshot) ? 'W' : 'F';
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &status, 1);
    // The child must not return into the test code, and no destructor may run, as that would clean
    // up the files the test is about.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  // The parent has closed its own write end, so a child that dies early ends the read with 0 bytes
  // instead of leaving the parent waiting.
  readyFd = ready[0];
  return pid;
}

// Waits for the child's byte and starts again when a signal interrupts the read. End of file and
// errors both give '\0', which is neither W nor F, so callers treat them as failure.
char readStatus(int fd) {
  char status = 0;
  ssize_t n;
  do n = ::read(fd, &status, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 ? status : '\0';
}

}  // namespace

TEST(RecoveryAfterKill, AKilledEditorsWorkIsFoundOnceAndDiscarded) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const RecoverySnapshot snapshot = namedSnapshot();
  int readyFd = -1;
  const pid_t child = startEditorChild(temp.path(), snapshot, readyFd);
  ASSERT_GT(child, 0);
  const char status = readStatus(readyFd);
  ::close(readyFd);
  // FAIL() returns from the test, so the child has to be killed and reaped first or it would stay
  // paused.
  if (status != 'W') {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    FAIL() << "the child could not write its recovery file";
  }
  // Alive: its file is not offered.
  EXPECT_TRUE(findOrphans(temp.path()).empty());
  EXPECT_EQ(filesIn(temp.path()).size(), 2);

  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int wstatus = 0;
  // Once the child is reaped, the kernel has closed its files and its lock is gone. Searching
  // straight after kill() could still find the lock held.
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  ASSERT_TRUE(WIFSIGNALED(wstatus));

  std::vector<RecoveryCandidate> found = findOrphans(temp.path());
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(found[0].readable());
  EXPECT_EQ(*found[0].snapshot(), snapshot);
  EXPECT_TRUE(found[0].writtenAt().isValid());
  // While this editor holds it, a second one starting now does not get it too.
  EXPECT_TRUE(findOrphans(temp.path()).empty());

  // Removes the data file and the lock file while the candidate object still exists; the folder is
  // already empty on the next line.
  found[0].discard();
  EXPECT_EQ(filesIn(temp.path()), QStringList());
  EXPECT_TRUE(findOrphans(temp.path()).empty());
}

// The counterpart of the test above: a candidate dropped without discard() must leave its data
// file and give up its claim.
TEST(RecoveryAfterKill, ACandidateNotTakenIsOfferedAgainLater) {
  QTemporaryDir temp;
  int readyFd = -1;
  const pid_t child = startEditorChild(temp.path(), namedSnapshot(), readyFd);
  ASSERT_GT(child, 0);
  // Reading the byte before the kill makes sure the data file is finished when the child dies.
  const char status = readStatus(readyFd);
  ::close(readyFd);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Checked only after the child is reaped, so a failure here leaves no process behind.
  ASSERT_EQ(status, 'W');

  // Let go without a decision (the user closed the question): the next start sees it again.
  EXPECT_EQ(findOrphans(temp.path()).size(), 1u);
  std::vector<RecoveryCandidate> again = findOrphans(temp.path());
  ASSERT_EQ(again.size(), 1u);
  // Moving a candidate moves its lock: still nobody else gets it.
  RecoveryCandidate moved = std::move(again[0]);
  // Destroys the object that was moved from. It must not release the lock or delete anything,
  // since both now belong to the new one.
  again.clear();
  EXPECT_TRUE(findOrphans(temp.path()).empty());
  moved.discard();
  EXPECT_EQ(filesIn(temp.path()), QStringList());
}

// ---- A damaged file: what can still be read, and moving it aside --------------------------------

TEST(RecoverySalvage, WhatADamagedFileStillHolds) {
  const QByteArray image = namedLayout().bytes();
  // The project starts after 28 header bytes, the name's length and its 34 bytes, and the
  // project's length.
  constexpr qsizetype kProjectAt = 28 + 4 + 34 + 4;
  struct Case {
    const char* what;
    QByteArray bytes;
    bool recoveryFile;
    bool name;
    bool project;
  };
  QByteArray flippedProject = image;
  flippedProject[kProjectAt + 200] = static_cast<char>(flippedProject[kProjectAt + 200] ^ 0x01);
  QByteArray flippedChecksum = image;
  flippedChecksum[image.size() - 1] = static_cast<char>(flippedChecksum[image.size() - 1] ^ 0x80);
  QByteArray flippedMagic = image;
  flippedMagic[0] = 'X';
  // The cuts stand on either side of a boundary: 13802 bytes hold the whole project, 13801 do not.
  // Likewise 65 bytes stop one short of the name's end, and no partial name is given. Twenty bytes
  // still hold the magic, which is enough to be recognised as a recovery file.
  const Case cases[] = {
      {"project byte flipped", flippedProject, true, true, true},
      {"checksum byte flipped", flippedChecksum, true, true, true},
      {"cut after the project", image.first(kProjectAt + 13732), true, true, true},
      {"cut one byte into the project's end", image.first(kProjectAt + 13731), true, true, false},
      {"cut in the name", image.first(28 + 4 + 33), true, false, false},
      {"cut in the header", image.first(20), true, false, false},
      {"magic flipped", flippedMagic, false, false, false},
      {"nothing", QByteArray(), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(decodeRecovery(c.bytes).has_value());
    const SalvagedRecovery salvaged = salvageRecovery(c.bytes);
    EXPECT_EQ(salvaged.recoveryFile, c.recoveryFile);
    EXPECT_EQ(salvaged.fileName, c.name ? std::optional<QString>(QStringLiteral("/home/user/門禁.kpx")) : std::nullopt);
    QByteArray project = projectPattern(3);
    // What is read is what the file holds, the flipped byte included.
    if (c.bytes == flippedProject) project[200] = static_cast<char>(project[200] ^ 0x01);
    EXPECT_EQ(salvaged.projectBytes, c.project ? std::optional<QByteArray>(project) : std::nullopt);
  }
  // The key count is read from the header when it is whole.
  EXPECT_EQ(salvageRecovery(image.first(kProjectAt)).keyCount, std::optional<qint32>(12));
}

TEST(RecoverySalvage, ADamagedFileIsFoundNamedAndMovedAside) {
  QTemporaryDir temp;
  const QDir dir(temp.path());
  const QString base = QStringLiteral("editor-321-00000000000000cd");
  QByteArray truncated = namedLayout().bytes();
  // 13816 bytes remain, which is exactly the end of the draft. The version 2 fields and the
  // checksum are lost, while name and project are whole.
  truncated.chop(100);
  {
    QFile f(dir.filePath(base + QStringLiteral(".recovery")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(truncated), truncated.size());
  }
  // There is no lock file beside the data, and the file is offered all the same.
  std::vector<RecoveryCandidate> found = findOrphans(temp.path());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_FALSE(found[0].readable());
  EXPECT_EQ(found[0].fileSize(), truncated.size());
  ASSERT_TRUE(found[0].salvaged().has_value());
  EXPECT_EQ(found[0].salvaged()->fileName, QStringLiteral("/home/user/門禁.kpx"));
  EXPECT_EQ(found[0].salvaged()->projectBytes, projectPattern(3));

  // Renames instead of deleting, so the user keeps the damaged bytes. The new ending no longer
  // fits the names findOrphans() looks for.
  const std::optional<QString> aside = found[0].moveAside();
  ASSERT_TRUE(aside.has_value());
  EXPECT_EQ(*aside, dir.filePath(base + QStringLiteral(".recovery.damaged")));
  EXPECT_EQ(readAll(*aside), truncated);
  // Letting the candidate go must also leave no lock file, as the listing below shows.
  found.clear();
  // Kept for the user, never offered again.
  EXPECT_EQ(filesIn(temp.path()), QStringList{base + QStringLiteral(".recovery.damaged")});
  EXPECT_TRUE(findOrphans(temp.path()).empty());
}

// When the file decodes, snapshot() has everything and salvaged() stays empty, so a caller can
// tell the two situations apart.
TEST(RecoverySalvage, AReadableFileHasNothingToSalvage) {
  QTemporaryDir temp;
  {
    // The inner block closes the file, which flushes it to disk before the search reads it.
    QFile f(QDir(temp.path()).filePath(QStringLiteral("editor-5-0000000000000005.recovery")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(namedLayout().bytes());
  }
  std::vector<RecoveryCandidate> found = findOrphans(temp.path());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].readable());
  EXPECT_FALSE(found[0].salvaged().has_value());
  EXPECT_EQ(found[0].snapshot(), namedSnapshot());
}
