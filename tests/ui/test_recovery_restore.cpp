// Recovery: the unsaved work of an editor that ended without saving, the entry being typed
// included, comes back in the next editor with its file name and its unsaved state.
#include <QtTest>
#include <QPushButton>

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
};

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
    QVERIFY(before.form->saveToChosenFile());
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
  QVERIFY(after.form->saveToChosenFile());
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

QTEST_MAIN(TestRecoveryRestore)
#include "test_recovery_restore.moc"
