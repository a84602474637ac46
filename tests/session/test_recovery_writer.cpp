// The recovery writer: when writes are due (on a fake clock), and the writer keeping the file in
// step with the unsaved work.
#include "session/recovery_writer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "document/project_file.h"

using namespace kpx::session;
using namespace std::chrono_literals;
using Time = RecoverySchedule::Time;

namespace {

RecoverySnapshot snapshotWithDraft(const QByteArray& draft) {
  RecoverySnapshot s;
  s.fileName = QStringLiteral("/tmp/door.kpx");
  s.untitled = false;
  s.projectBytes = QByteArray(static_cast<qsizetype>(kpx::project::kFileSize), '\x11');
  s.keyCount = 6;
  s.draftEntry = 4;
  s.draft = draft;
  return s;
}

std::optional<RecoverySnapshot> readBack(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return decodeRecovery(file.readAll());
}

}  // namespace

class TestRecoveryWriter : public QObject {
  Q_OBJECT

 private slots:
  void scheduleDueTimes();
  void steadyChangesNeverPostponeAWrite();
  void writesSoonAfterAChange();
  void flushWritesAtOnceAndNothingUnsavedRemovesTheFile();
  void failedWriteIsReported();
};

// Changes at the given times (fake clock, milliseconds) and the due time each one reports.
void TestRecoveryWriter::scheduleDueTimes() {
  RecoverySchedule schedule(2000ms);
  QCOMPARE(schedule.due(), std::nullopt);
  struct Step {
    Time change;
    Time due;
  };
  for (const Step& step : {Step{0ms, 2000ms}, Step{500ms, 2000ms}, Step{1999ms, 2000ms}})
    QCOMPARE(schedule.changed(step.change), step.due);
  QCOMPARE(schedule.due(), std::optional<Time>(2000ms));
  schedule.written();
  QCOMPARE(schedule.due(), std::nullopt);
  QCOMPARE(schedule.changed(2100ms), 4100ms);
  QCOMPARE(schedule.changed(4100ms), 4100ms);
}

// A change every 300 ms for a minute, written whenever due (looked at every 100 ms): every change
// reaches the disk no later than 2 s after it, the stream notwithstanding. The first change of each
// round comes at the next multiple of 300 after a write, so the writes fall at 2000 + 2100 k.
void TestRecoveryWriter::steadyChangesNeverPostponeAWrite() {
  RecoverySchedule schedule(2000ms);
  std::optional<Time> oldestUnwritten;
  QList<qint64> writes;
  for (Time now = 0ms; now <= 60000ms; now += 100ms) {
    if (schedule.due() && now >= *schedule.due()) {
      QVERIFY(oldestUnwritten);
      QVERIFY2(now - *oldestUnwritten <= 2000ms, qPrintable(QString::number(now.count())));
      schedule.written();
      oldestUnwritten.reset();
      writes.append(now.count());
    }
    if (now.count() % 300 == 0) {
      const Time due = schedule.changed(now);
      QVERIFY(due - now <= 2000ms);
      if (!oldestUnwritten) oldestUnwritten = now;
    }
  }
  QCOMPARE(writes.size(), 28);
  QCOMPARE(writes.mid(0, 3), (QList<qint64>{2000, 4100, 6200}));
  QCOMPARE(writes.last(), 58700);
}

void TestRecoveryWriter::writesSoonAfterAChange() {
  QTemporaryDir temp;
  auto file = RecoveryFile::create(temp.path());
  QVERIFY(file);
  QByteArray draft = "first";
  RecoveryWriter writer([&] { return std::optional(snapshotWithDraft(draft)); }, *file, 20ms);
  QVERIFY(!writer.writePending());
  writer.noteChange();
  QVERIFY(writer.writePending());
  QTRY_COMPARE_WITH_TIMEOUT(readBack(file->dataPath()), std::optional(snapshotWithDraft("first")), 10000);
  QVERIFY(!writer.writePending());
  // The next change is written with what the provider says at writing time.
  draft = "second";
  writer.noteChange();
  draft = "third";
  writer.noteChange();
  QTRY_COMPARE_WITH_TIMEOUT(readBack(file->dataPath()), std::optional(snapshotWithDraft("third")), 10000);
}

void TestRecoveryWriter::flushWritesAtOnceAndNothingUnsavedRemovesTheFile() {
  QTemporaryDir temp;
  auto file = RecoveryFile::create(temp.path());
  QVERIFY(file);
  bool unsaved = true;
  RecoveryWriter writer(
      [&]() -> std::optional<RecoverySnapshot> {
        if (!unsaved) return std::nullopt;
        return snapshotWithDraft("typing");
      },
      *file);  // the real delay: nothing is written before flush() in this test
  writer.noteChange();
  QVERIFY(writer.writePending());
  QVERIFY(!QFile::exists(file->dataPath()));
  QVERIFY(writer.flush());
  QVERIFY(!writer.writePending());
  QCOMPARE(readBack(file->dataPath()), std::optional(snapshotWithDraft("typing")));

  unsaved = false;  // saved
  writer.noteChange();
  QVERIFY(writer.flush());
  QVERIFY(!QFile::exists(file->dataPath()));
  QVERIFY(QFile::exists(file->lockPath()));
}

void TestRecoveryWriter::failedWriteIsReported() {
  QTemporaryDir temp;
  const QString folder = temp.filePath(QStringLiteral("recovery"));
  auto file = RecoveryFile::create(folder);
  QVERIFY(file);
  RecoveryWriter writer([] { return std::optional(snapshotWithDraft("x")); }, *file);
  QSignalSpy failed(&writer, &RecoveryWriter::writeFailed);
  // The folder vanished under the editor (root ignores permissions, so no read-only folder here).
  QVERIFY(QDir(folder).removeRecursively());
  QVERIFY(!writer.flush());
  QCOMPARE(failed.count(), 1);
}

QTEST_GUILESS_MAIN(TestRecoveryWriter)
#include "test_recovery_writer.moc"
