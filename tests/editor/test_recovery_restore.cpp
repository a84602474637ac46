// Recovery: the unsaved work of an editor that ended without saving, the entry being typed
// included, comes back in the next editor with its file name and its unsaved state.
#include <QtTest>
#include <QPushButton>

#include "app/startup.h"
#include "session/recovery_file.h"
#include "ui_fixture.h"

namespace {

constexpr int kEntry = 6;

}  // namespace

class TestRecoveryRestore : public QObject {
  Q_OBJECT

 private slots:
  void leftWorkComesBackWithItsDraft();
  void nothingUnsavedGivesNoSnapshot();
  void restoreKeepsCellsEditedAndTheFilesFingerprint_data();
  void restoreKeepsCellsEditedAndTheFilesFingerprint();
  void valueTypingIsUnsavedWorkAndComesBack();
  void aDamagedFileIsNamedAndMayBeOpened_data();
  void aDamagedFileIsNamedAndMayBeOpened();
  void aDamagedFileWithoutAProjectIsNamedAndMovedAside();
  void theLeftFileStaysUntilTheNewOneIsWritten_data();
  void theLeftFileStaysUntilTheNewOneIsWritten();
};

namespace {

const QString kLeftName = QStringLiteral("editor-77-00000000000000aa.recovery");

// The work of an editor that stored 01 41 into entry 7 of a project named door.kpx and was killed.
kpx::session::RecoverySnapshot leftWork() {
  kpx::test::EditorFixture before;
  before.newProject();
  before.select(kEntry);
  before.type(0, QStringLiteral("1"));
  before.type(1, QStringLiteral("41"));
  before.store();
  std::optional<kpx::session::RecoverySnapshot> snapshot = before.form->recoverySnapshot();
  snapshot->fileName = QStringLiteral("/home/user/door.kpx");
  snapshot->untitled = false;
  return *snapshot;
}

// Where entry 7's cell 1 lies in the recovery file of leftWork(): 28 header bytes, the name's
// length and its 19 UTF-16 units, the project's length, then the project from its first byte.
constexpr qsizetype kCell1InFile = 28 + 4 + 2 * 19 + 4 + qsizetype(kEntry * kpx::kRecordSize) + 9;

void putFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

}  // namespace

void TestRecoveryRestore::leftWorkComesBackWithItsDraft() {
  QTemporaryDir folder;
  QVector<QByteArray> expected;
  {
    kpx::test::EditorFixture before;
    before.newProject();
    before.select(kEntry);
    before.type(0, QStringLiteral("1"));
    before.type(1, QStringLiteral("41"));
    before.store();
    // Typing not stored: the draft of entry 7 (index 6).
    before.type(0, QStringLiteral("2"));
    before.type(2, QStringLiteral("42"));
    QVERIFY(before.form->project().isModified());
    const std::optional<kpx::session::RecoverySnapshot> snapshot = before.form->recoverySnapshot();
    QVERIFY(snapshot);
    QCOMPARE(snapshot->draftEntry, kEntry);
    expected.push_back(snapshot->projectBytes);
    // The editor ends as a signal ends it: the file stays, its lock goes.
    std::unique_ptr<kpx::session::RecoveryFile> file = kpx::session::RecoveryFile::create(folder.path());
    QVERIFY(file);
    QVERIFY(file->write(*snapshot));
    file->keepForNextStart();
  }

  std::vector<kpx::session::RecoveryCandidate> left = kpx::session::findOrphans(folder.path());
  QCOMPARE(left.size(), std::size_t{1});
  QVERIFY(left[0].readable());
  kpx::test::EditorFixture after;
  QVERIFY(after.form->restoreRecovery(*left[0].snapshot()));
  left[0].discard();
  QVERIFY(kpx::session::findOrphans(folder.path()).empty());

  // The stored entry as the store wrote it, and the whole project as it was.
  const auto record = after.form->project().record(kEntry);
  QCOMPARE(int(record[kpx::rec::kInUse]), 1);
  QCOMPARE(int(record[kpx::cell::byteOffset(0)]), 0x01);
  QCOMPARE(int(record[kpx::cell::byteOffset(1)]), 0x41);
  const std::vector<std::uint8_t> bytes = after.form->project().fileBytes();
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), expected[0]);
  QVERIFY(after.form->windowTitle().startsWith(QLatin1Char('*')));
  QVERIFY(after.form->windowTitle().endsWith(QStringLiteral("NU.kpx")));
  // The typing comes back as a draft, still to be stored.
  QCOMPARE(after.form->session().currentIndex(), kEntry);
  QCOMPARE(after.cell(0)->text(), QStringLiteral("2"));
  QCOMPARE(after.cell(2)->text(), QStringLiteral("42"));
  QVERIFY(after.form->session().draftPending());
  after.prompts.threeWayAnswers = {kpx::Answer::Cancel};
  after.select(kEntry + 1);
  QCOMPARE(after.prompts.threeWayQuestions.size(), std::size_t{1});
  QCOMPARE(after.prompts.threeWayQuestions.front().text, QStringLiteral("按鍵 7 尚未儲存，是否儲存?"));
  QCOMPARE(after.form->session().currentIndex(), kEntry);
}

void TestRecoveryRestore::nothingUnsavedGivesNoSnapshot() {
  kpx::test::EditorFixture f;
  f.newProject();
  f.select(kEntry);  // preparing an entry is no unsaved work
  QVERIFY(!f.form->recoverySnapshot());
}

void TestRecoveryRestore::restoreKeepsCellsEditedAndTheFilesFingerprint_data() {
  QTest::addColumn<bool>("changedMeanwhile");  // another program rewrote the file after the crash
  QTest::newRow("file unchanged") << false;
  QTest::newRow("file rewritten") << true;
}

// After a crash the recovered entry behaves as before it: "清除" asks about the typing, and the
// project's own file, unchanged, is saved over without a word about another program.
void TestRecoveryRestore::restoreKeepsCellsEditedAndTheFilesFingerprint() {
  QFETCH(bool, changedMeanwhile);
  QTemporaryDir folder;
  const QString target = folder.filePath(QStringLiteral("door.kpx"));
  std::optional<kpx::session::RecoverySnapshot> snapshot;
  {
    kpx::test::EditorFixture before;
    before.newProject();
    before.select(kEntry);
    before.type(0, QStringLiteral("1"));
    before.type(1, QStringLiteral("41"));
    before.store();
    before.prompts.saveNames = {target};
    QVERIFY(before.form->files().save());
    before.type(1, QStringLiteral("42"));
    QVERIFY(before.form->session().cellsEdited());
    snapshot = before.form->recoverySnapshot();
    QVERIFY(snapshot);
    QVERIFY(snapshot->cellsEdited);
    QVERIFY(snapshot->fileOnDisk.exists);
    QCOMPARE(snapshot->fileOnDisk.size, qint64(13732));
  }
  // Written and read back as the next start reads it.
  const std::optional<kpx::session::RecoverySnapshot> read = kpx::session::decodeRecovery(kpx::session::encodeRecovery(*snapshot));
  QVERIFY(read);
  if (changedMeanwhile) {
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(100));
    QCOMPARE(file.write("\x7E", 1), qint64(1));
  }

  kpx::test::EditorFixture after;
  QVERIFY(after.form->restoreRecovery(*read));
  QVERIFY(after.form->session().cellsEdited());
  QCOMPARE(after.cell(1)->text(), QStringLiteral("42"));
  // "清除" with the recovered typing asks first; No keeps the entry.
  after.prompts.answers = {false};
  QTest::mouseClick(after.control<QPushButton>("Button2"), Qt::LeftButton);
  QCOMPARE(after.prompts.asked, std::vector<QString>{QStringLiteral("確定要清除按鍵資料?")});
  QCOMPARE(int(after.form->project().record(kEntry)[kpx::rec::kInUse]), 1);

  // Store the recovered typing, then save over the project's own file.
  after.store();
  after.prompts.asked.clear();
  after.prompts.answers = {true};
  after.prompts.saveNames = {target};
  QVERIFY(after.form->files().save());
  QCOMPARE(after.prompts.asked, changedMeanwhile
                                    ? std::vector<QString>{QStringLiteral("檔案「%1」已被其他程式修改，是否覆蓋?").arg(target)}
                                    : std::vector<QString>{});
  QFile saved(target);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  QCOMPARE(bytes.size(), qsizetype(13732));
  QCOMPARE(int(std::uint8_t(bytes[qsizetype(kEntry * kpx::kRecordSize + kpx::cell::byteOffset(1))])), 0x42);
}

// Typing in "OFF" not yet left: the title's "*", the recovery snapshot, and the field again after restore.
void TestRecoveryRestore::valueTypingIsUnsavedWorkAndComesBack() {
  std::optional<kpx::session::RecoverySnapshot> snapshot;
  {
    kpx::test::EditorFixture before;
    before.newProject();
    QVERIFY(!before.form->windowTitle().startsWith(QLatin1Char('*')));
    auto* off = before.control<QLineEdit>("Edit184");
    QVERIFY(off);
    off->setFocus();
    off->selectAll();
    QTest::keyClicks(off, QStringLiteral("12"));
    QVERIFY(off->hasFocus());
    QVERIFY(before.form->project().isModified());
    QVERIFY(before.form->windowTitle().startsWith(QLatin1Char('*')));
    snapshot = before.form->recoverySnapshot();
    QVERIFY(snapshot);
    QCOMPARE(snapshot->valueTyping[1], std::optional<QString>(QStringLiteral("12")));
    QCOMPARE(snapshot->valueTyping[0], std::optional<QString>());
  }
  kpx::test::EditorFixture after;
  QVERIFY(after.form->restoreRecovery(*snapshot));
  QCOMPARE(after.control<QLineEdit>("Edit184")->text(), QStringLiteral("12"));
  QVERIFY(after.form->session().valueTypingPending());
  QVERIFY(after.form->windowTitle().startsWith(QLatin1Char('*')));
}

void TestRecoveryRestore::aDamagedFileIsNamedAndMayBeOpened_data() {
  QTest::addColumn<QString>("damage");
  QTest::addColumn<bool>("open");
  QTest::newRow("byte flipped, opened") << "flipped" << true;
  QTest::newRow("byte flipped, moved aside") << "flipped" << false;
  QTest::newRow("truncated, opened") << "truncated" << true;
  QTest::newRow("truncated, moved aside") << "truncated" << false;
}

void TestRecoveryRestore::aDamagedFileIsNamedAndMayBeOpened() {
  QFETCH(QString, damage);
  QFETCH(bool, open);
  QTemporaryDir folder;
  QByteArray bytes = kpx::session::encodeRecovery(leftWork());
  QCOMPARE(int(std::uint8_t(bytes[kCell1InFile])), 0x41);
  if (damage == "flipped") bytes[kCell1InFile] = char(0x43);
  else bytes.chop(50);  // the checksum and part of what follows the project
  putFile(QDir(folder.path()).filePath(kLeftName), bytes);

  kpx::test::EditorFixture after;
  after.newProject();
  after.prompts.answers = {open};
  int writes = 0;
  kpx::app::offerRecovery(folder.path(), after.prompts,
                          {[&after](const kpx::session::RecoverySnapshot& s) { return after.form->restoreRecovery(s); },
                           [&writes] { return ++writes, true; }});
  QCOMPARE(after.prompts.asked.size(), std::size_t{1});
  const QString asked = after.prompts.asked.front();
  QVERIFY2(asked.startsWith(QStringLiteral("發現損毀的復原檔「%1」").arg(kLeftName)), qPrintable(asked));
  QVERIFY2(asked.contains(QStringLiteral("專案檔案: /home/user/door.kpx")), qPrintable(asked));
  QVERIFY2(asked.contains(QStringLiteral("大小: %1 位元組").arg(bytes.size())), qPrintable(asked));
  // Moved aside in both cases, under a name no start offers again.
  QCOMPARE(filesIn(folder.path()), QStringList{kLeftName + QStringLiteral(".damaged")});
  QVERIFY(kpx::session::findOrphans(folder.path()).empty());

  const kpx::session::Project& project = after.form->project();
  if (!open) {
    QVERIFY(!project.isModified());
    QCOMPARE(int(project.record(kEntry)[kpx::rec::kInUse]), 0);
    QCOMPARE(writes, 0);
    return;
  }
  // What the file held, byte for byte as read, as an untitled project marked unverified.
  QCOMPARE(int(project.record(kEntry)[kpx::rec::kInUse]), 1);
  QCOMPARE(int(project.record(kEntry)[kpx::cell::byteOffset(1)]), damage == "flipped" ? 0x43 : 0x41);
  QVERIFY(project.untitled());
  QVERIFY(project.isModified());
  QCOMPARE(project.fileName(), QStringLiteral("door.kpx (未驗證)"));
  QVERIFY(after.form->windowTitle().endsWith(QStringLiteral("door.kpx (未驗證)")));
  QCOMPARE(writes, 1);
}

void TestRecoveryRestore::aDamagedFileWithoutAProjectIsNamedAndMovedAside() {
  QTemporaryDir folder;
  const QByteArray bytes = kpx::session::encodeRecovery(leftWork()).first(60);  // cut in the name
  putFile(QDir(folder.path()).filePath(kLeftName), bytes);
  kpx::test::EditorFixture after;
  after.newProject();
  kpx::app::offerRecovery(folder.path(), after.prompts,
                          {[&after](const kpx::session::RecoverySnapshot& s) { return after.form->restoreRecovery(s); },
                           [] { return true; }});
  QVERIFY(after.prompts.asked.empty());
  QCOMPARE(after.prompts.messages.size(), std::size_t{1});
  const QString told = after.prompts.messages.front().text;
  QVERIFY2(told.startsWith(QStringLiteral("發現損毀的復原檔「%1」").arg(kLeftName)), qPrintable(told));
  QVERIFY2(told.contains(QStringLiteral("大小: 60 位元組")), qPrintable(told));
  QVERIFY2(!told.contains(QStringLiteral("專案檔案")), qPrintable(told));
  QCOMPARE(filesIn(folder.path()), QStringList{kLeftName + QStringLiteral(".damaged")});
}

void TestRecoveryRestore::theLeftFileStaysUntilTheNewOneIsWritten_data() {
  QTest::addColumn<bool>("written");
  QTest::newRow("new file written") << true;
  QTest::newRow("new file not written") << false;
}

// 恢復: the left file is deleted only once this editor's own file holds the work.
void TestRecoveryRestore::theLeftFileStaysUntilTheNewOneIsWritten() {
  QFETCH(bool, written);
  QTemporaryDir folder;
  putFile(QDir(folder.path()).filePath(kLeftName), kpx::session::encodeRecovery(leftWork()));
  kpx::test::EditorFixture after;
  after.newProject();
  after.prompts.answers = {true};
  bool leftPresentAtWrite = false;
  kpx::app::offerRecovery(folder.path(), after.prompts,
                          {[&after](const kpx::session::RecoverySnapshot& s) { return after.form->restoreRecovery(s); },
                           [&] {
                             leftPresentAtWrite = QFileInfo::exists(QDir(folder.path()).filePath(kLeftName));
                             return written;
                           }});
  QCOMPARE(after.prompts.asked,
           std::vector<QString>{QStringLiteral("發現未儲存的專案「/home/user/door.kpx」，是否恢復?")});
  QCOMPARE(int(after.form->project().record(kEntry)[kpx::cell::byteOffset(1)]), 0x41);
  QVERIFY(leftPresentAtWrite);
  QCOMPARE(filesIn(folder.path()).contains(kLeftName), !written);
  // Not written: the next start offers it again.
  QCOMPARE(kpx::session::findOrphans(folder.path()).size(), std::size_t(written ? 0 : 1));
}

QTEST_MAIN(TestRecoveryRestore)
#include "test_recovery_restore.moc"
