// Recovery: the unsaved work of an editor that ended without saving, the entry being typed
// included, comes back in the next editor with its file name and its unsaved state.
#include <QtTest>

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

QTEST_MAIN(TestRecoveryRestore)
#include "test_recovery_restore.moc"
