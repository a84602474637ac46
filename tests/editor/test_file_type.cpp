// The installed file type of project files: recognised by the name's extension and, without it, by
// the model tag at offset 13728, as a file manager sees them through the shared MIME database.
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include "file_bytes.h"

namespace {

const QString kProjectType = QStringLiteral("application/x-r7b52k-project");

using kpx::test::writeAll;

// 13728 bytes of table and settings, then the tag.
QByteArray fileWithTag(const QByteArray& tag) { return QByteArray(13728, '\xFF') + tag; }

}  // namespace

class TestFileType : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void recognised_data();
  void recognised();

 private:
  QTemporaryDir data_;
};

void TestFileType::initTestCase() {
  // A data folder holding only the package's MIME description, searched before the system's.
  QVERIFY(QDir(data_.path()).mkpath(QStringLiteral("mime/packages")));
  QVERIFY(QFile::copy(QStringLiteral(KPX_MIME_XML), data_.filePath(QStringLiteral("mime/packages/r7b52k-editor.xml"))));
  qputenv("XDG_DATA_DIRS", (data_.path() + QStringLiteral(":/usr/local/share:/usr/share")).toLocal8Bit());
  QVERIFY(QMimeDatabase().mimeTypeForName(kProjectType).isValid());
}

void TestFileType::recognised_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("project");
  QTest::newRow("by extension") << "door.kpx" << QByteArray("anything") << true;
  QTest::newRow("upper-case extension") << "DOOR.KPX" << QByteArray("anything") << true;
  QTest::newRow("by tag, no extension") << "door" << fileWithTag("7B52") << true;
  QTest::newRow("longer file, tag at 13728") << "door" << fileWithTag("7B52") + QByteArray(100, '\0') << true;
  QTest::newRow("other model's tag") << "door" << fileWithTag("7B53") << false;
  QTest::newRow("tag one byte late") << "door" << QByteArray(13729, '\xFF') + "7B52" << false;
  QTest::newRow("short file") << "door" << QByteArray("7B52") << false;
}

void TestFileType::recognised() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(bool, project);
  QTemporaryDir dir;
  const QString path = dir.filePath(name);
  QVERIFY(writeAll(path, bytes));
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
  QCOMPARE(type.name() == kProjectType, project);
}

QTEST_GUILESS_MAIN(TestFileType)
#include "test_file_type.moc"
